// The probe program: the child process the start-up and memory rows measure. It holds
// the IDE's code (zgui) and Qt, and only as much of the benchmarks as a probe uses.
//   zide_probe --startup-probe last.xml
//   zide_probe --shown-startup-probe last.xml
//   zide_probe --memory-probe scale.xml
//   zide_probe --huge-file-probe script.pua
//   zide_probe --open-probe scale.xml
//   zide_probe --read-probe FILE...
#include "BenchApp.h"
#include "Probes.h"

#include "app/AllocatorTuning.h"
#include "app/AppStyle.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The raw read is the reference, not the program: with the allocator tuned (which
    // fixes its mapping threshold) its buffer of each file was mapped and unmapped anew,
    // and the reference took twice as long.
    if (argc >= 2 && std::strcmp(argv[1], "--read-probe") == 0)
        return RunReadProbe(std::vector<std::string>(argv + 2, argv + argc));
    TuneAllocator(); // as the program does
    if (argc == 3 && std::strcmp(argv[1], "--shown-startup-probe") == 0)
        return RunShownStartupProbe(argc, argv, argv[2]);
    const bool memory = argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0;
    const bool startup = argc == 3 && std::strcmp(argv[1], "--startup-probe") == 0;
    const bool huge = argc == 3 && std::strcmp(argv[1], "--huge-file-probe") == 0;
    const bool open = argc == 3 && std::strcmp(argv[1], "--open-probe") == 0;
    if (!memory && !startup && !huge && !open) {
        std::fprintf(stderr, "usage: %s --startup-probe STATE.xml | --shown-startup-probe STATE.xml | --memory-probe PROJECT.xml | --huge-file-probe SCRIPT | --open-probe PROJECT.xml | --read-probe FILE...\n", argv[0]);
        return 2;
    }
    const std::string path = argv[2];
    PrepareOffscreenApplication();
    QApplication app(argc, argv);
    InstallAppStyle(); // as the IDE does
    if (huge)
        return RunHugeFileProbe(path);
    if (open)
        return RunOpenProbe(path);
    return memory ? RunMemoryProbe(path) : RunStartupProbe(path);
}
