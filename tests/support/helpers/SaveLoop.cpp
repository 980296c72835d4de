// A save process to be killed at any moment: opens the project file named on its command
// line and saves the project over and over, each time with the other version of every
// text and of the title. Says "ready" on its output once the project is open.
#include "SaveLoopContent.h"

#include "app/MainWindow.h"
#include "project/ProjectFile.h"
#include "project/Registry.h"
#include "commands/ProjectSave.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zide_save_loop <project file>\n");
        return 2;
    }
    const std::string path = argv[1];
    // Never shown, so never activated: no session is read or written.
    TForm1 form(nullptr, QStringLiteral("/nonexistent/last.xml"));
    ReadProjectFile(form, path);
    std::printf("ready\n");
    std::fflush(stdout);

    Registry& reg = form.Reg();
    for (unsigned round = 1;; ++round) {
        const int version = int(round % 2);
        reg.Current()->Title = SaveLoopTitle(version);
        for (memtext& text : reg.Texts)
            text.Lines = SaveLoopLines(text.Name, version);
        WriteProjectFile(form, path);
    }
}
