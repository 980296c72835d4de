// A session file (last.xml) left by another run, another version or a broken disk,
// restored the way the program restores one: a fresh main window (TForm1) at its first
// activation, which runs LoadState on the file. A real project lies on disk at a fixed
// folder, so a file that names it reopens it with its windows (the seeds do).
//
// Errors are allowed (the status bar says why). Besides crashes, it checks:
// - the main window ends up visible and its first activation is over, whatever the file;
// - every project reopened has its root node in the tree, and the current one exists.
// Each input gets a fresh main window, so nothing of one input reaches the next.
#include "gui/FuzzApplication.h"

#include "app/MainWindow.h"
#include "project/Registry.h"
#include "support/ModelText.h"
#include "support/QuietDialogs.h"
#include "support/Settle.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTreeWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "state_file: %s\n", what);
    std::abort();
}

// Fixed, so the seeds can name the project in it.
const char* const ProjectFolder = "/tmp/zide-fuzz-state-file/";
QString StatePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzApplication(argc, argv);
    const std::string dir = ProjectFolder;
    const QString folder = QString::fromUtf8(ProjectFolder);
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder + QStringLiteral("lib")))
        Broken("cannot make the project folder");
    // The session file is apart from the project, one per process. The word lists are
    // looked for in the current folder and beside the executable, as at a real start.
    const QString own = QDir::temp().filePath(
        QStringLiteral("zide-fuzz-state-file-%1").arg(QCoreApplication::applicationPid()));
    QDir(own).removeRecursively();
    if (!QDir().mkpath(own))
        Broken("cannot make the session folder");
    StatePath = own + QStringLiteral("/last.xml");

    WriteLines(DiskPath(dir + W1251("остров.xml")),
               {"<project title=\"" + W1251("Остров") + "\" author=\"-\" created=\"01.02.2010\">",
                "<file flag=\"main\">main.pua</file>", "<file flag=\"module\">rooms.pua</file>",
                "<file flag=\"module\">lib/" + W1251("утилиты.pua") + "</file>",
                "<file flag=\"media\">title.png</file>", "</project>"});
    WriteLines(DiskPath(dir + "main.pua"), Numbered("main", 14));
    WriteLines(DiskPath(dir + "rooms.pua"), {"<room id=\"hall\">", W1251("Зал"), "</room>"});
    WriteLines(DiskPath(dir + "lib/" + W1251("утилиты.pua")), {"<lua>", "x = 1", "</lua>"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteBytes(QStringToWin1251(StatePath), data, size);
    QuietDialogs ask; // Cancel at every question
    {
        auto form = std::make_unique<TForm1>(&ask, StatePath);
        if (!form->FirstActivation)
            Broken("a new main window is past its first activation");
        form->FormActivate(); // LoadState(StatePath), as at the first activation
        Settle(8);
        if (form->FirstActivation)
            Broken("the first activation did not finish");
        if (!form->isVisible())
            Broken("the main window is not visible after the session restore");
        Registry& reg = form->Reg();
        for (const project& p : reg.Projects)
            if (!p.RootNode || p.RootNode->treeWidget() != form->RzTreeView1)
                Broken("a reopened project has no root node in the tree");
        if (!reg.Projects.empty() && reg.FindProject(reg.CurrentProject) < 0)
            Broken("the current project is not open");
    }
    Settle(8);
    return 0;
}
