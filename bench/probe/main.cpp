// The probe program: the child process the start-up and memory rows measure. It holds
// the IDE's code (zgui) and Qt, and only as much of the benchmarks as a probe uses.
//   zide_probe --startup-probe last.xml
//   zide_probe --memory-probe scale.xml
//   zide_probe --huge-file-probe script.pua
#include "BenchApp.h"
#include "Probes.h"

#include "app/AppStyle.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const bool memory = argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0;
    const bool startup = argc == 3 && std::strcmp(argv[1], "--startup-probe") == 0;
    const bool huge = argc == 3 && std::strcmp(argv[1], "--huge-file-probe") == 0;
    if (!memory && !startup && !huge) {
        std::fprintf(stderr, "usage: %s --startup-probe STATE.xml | --memory-probe PROJECT.xml | --huge-file-probe SCRIPT\n", argv[0]);
        return 2;
    }
    const std::string path = argv[2];
    PrepareOffscreenApplication();
    QApplication app(argc, argv);
    InstallAppStyle(); // as the IDE does
    if (huge)
        return RunHugeFileProbe(path);
    return memory ? RunMemoryProbe(path) : RunStartupProbe(path);
}
