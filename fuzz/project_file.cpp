// A project file received from somebody else, opened the way "Открыть проект" opens one:
// ReadProjectFile with its main file opened, against a real (offscreen) main window with
// a workspace and a project tree. Beside the fuzzed file lie a main file and two modules,
// so entries that name them resolve and open.
//
// Reading errors (std::exception) are allowed. Besides crashes, it checks:
// - a read that returns leaves exactly one project, current, with a root node in the
//   tree, and its Number is the one returned;
// - every left-out entry is reported with a non-empty notice.
// Each input gets a fresh host, so nothing of one input reaches the next.
#include "gui/FuzzApplication.h"

#include "commands/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/Registry.h"
#include "support/ModelText.h"
#include "support/WidgetHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTreeWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "project_file: %s\n", what);
    std::abort();
}

std::string Folder; // Windows-1251, ends with '/'

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzApplication(argc, argv);
    // One folder per process, so runs side by side do not share files.
    const QString folder = QDir::temp().filePath(QStringLiteral("zide-fuzz-project-file-%1")
                                                     .arg(QCoreApplication::applicationPid()));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder + QStringLiteral("/lib")))
        Broken("cannot make the project folder");
    Folder = QStringToWin1251(folder) + "/";
    WriteLines(DiskPath(Folder + "main.pua"),
               {"<html>", "<h1>" + W1251("Остров") + "</h1>", "<lua>", "function start()", "  go('hall')",
                "end", "</lua>", "</html>"});
    WriteLines(DiskPath(Folder + "rooms.pua"), {"<room id=\"hall\">", W1251("Зал"), "</room>"});
    WriteLines(DiskPath(Folder + "lib/" + W1251("утилиты.pua")), {"<lua>", "x = 1", "</lua>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Folder + W1251("остров.xml");
    WriteBytes(path, data, size);
    {
        WidgetHost host; // Cancel at every question
        try {
            const ProjectReadResult result = ReadProjectShowingMain(host, path);
            Registry& reg = host.Model;
            if (reg.Projects.size() > 1)
                Broken("one read added more than one project");
            if (reg.Projects.size() == 1) {
                if (reg.Projects[0].Number != result.Number)
                    Broken("the project's Number is not the one returned");
                if (reg.CurrentProject != result.Number)
                    Broken("the project read is not the current one");
                if (!reg.Projects[0].RootNode || host.Tree->topLevelItemCount() != 1)
                    Broken("the project has no root node in the tree");
            }
            if (!result.SkippedEntries.empty() && SkippedEntriesMessage(result.SkippedEntries).isEmpty())
                Broken("left-out entries with an empty notice");
            ReportSkippedEntries(host.Ask(), result);
        } catch (const std::exception&) {
            // a file that cannot be read: allowed
        }
        Settle(8);
    }
    Settle(8);
    return 0;
}
