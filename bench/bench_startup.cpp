// Start-up restoring a session of 10 projects of 50 modules and 20 editor windows through
// last.xml: a child process (zide_probe) whose main window's first activation reads the
// state file, reopens the projects with their outlines and re-creates the windows, timed
// from spawn to exit beside the same for a bare Qt program that shows a main window. The
// probe ends before its window is first exposed, so nothing is painted there: the bare
// program ends likewise at the window shown. Beside them runs the floor: the bare program
// that also shows the session's 20 files in plain editor windows, and nothing else.
#include "BenchHost.h"
#include "Child.h"
#include "Results.h"
#include "Timing.h"
#include "generators.h"

#include "app/MainWindow.h"
#include "app/StateFile.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"
#include "commands/ProjectCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
constexpr int kProjects = 10;
constexpr int kModules = 50;         // and a main file
constexpr size_t kLinesPerFile = 1000; // 510,000 lines in all, keeping a run to a few seconds

// The projects on disk and a last.xml written by a real session that had them open
// with two editors each (the main file and the first module).
struct Session {
    std::vector<std::unique_ptr<gen::ScaleProject>> Projects;
    QString StatePath;
    size_t Lines = 0;
    QStringList WindowFiles; // the files of the session's editor windows, as disk paths
};

const Session& SharedSession()
{
    static Session* session = nullptr;
    if (session)
        return *session;
    session = new Session;
    AtBenchExit([] {
        delete session;
        session = nullptr;
    });
    for (int i = 0; i < kProjects; ++i) {
        session->Projects.push_back(std::make_unique<gen::ScaleProject>(kModules, kLinesPerFile, 100 + uint64_t(i)));
        session->Lines += session->Projects.back()->TotalLines;
    }
    session->StatePath = QString::fromStdString(session->Projects.front()->Folder) + "last.xml";
    SilentDialogs ask;
    {
        TForm1 form(&ask, session->StatePath + ".unused");
        form.show();
        form.FormActivate();
        for (const auto& p : session->Projects) {
            ReadProjectShowingMain(form, p->ProjectPath);
            const std::string last = form.Reg().Texts.back().Name;
            OpenText(form, last);
            Settle();
            // The windows are the main file's and the last module's: the project file's
            // first and last scripts.
            const std::string& lastFile = p->Files.back();
            if (lastFile.size() < last.size() || lastFile.compare(lastFile.size() - last.size(), last.size(), last) != 0)
                throw std::logic_error("the last module's window is not the project's last file");
            session->WindowFiles << QString::fromStdString(p->Files[1]) << QString::fromStdString(lastFile);
        }
        SaveState(form, session->StatePath);
    }
    Settle();
    return *session;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Startup_RestoreSession(benchmark::State& state)
{
    const Session& session = SharedSession();
    int projects = 0, windows = 0, floorWindows = 0;
    std::vector<double> ours, bare, floor;
    for (auto _ : state) {
        const ChildRun run = RunChild(ProbeProgram(), {QStringLiteral("--startup-probe"), session.StatePath});
        const ChildRun reference = RunChild(BareQtProgram(), {});
        const ChildRun editors = RunChild(BareEditorsProgram(), session.WindowFiles);
        if (!run.Ok || !reference.Ok || !editors.Ok || std::sscanf(run.Out.c_str(), "%d %d", &projects, &windows) != 2
            || std::sscanf(editors.Out.c_str(), "%d", &floorWindows) != 1) {
            state.SkipWithError("a start-up child failed");
            return;
        }
        state.SetIterationTime(run.Seconds);
        ours.push_back(run.Seconds);
        bare.push_back(reference.Seconds);
        floor.push_back(editors.Seconds);
    }
    if (projects != kProjects || windows != 2 * kProjects || floorWindows != windows)
        state.SkipWithError("the session did not come back whole");
    state.counters["projects"] = double(projects);
    state.counters["windows"] = double(windows);
    state.counters["lines"] = double(session.Lines);
    state.counters["zide_s"] = Median(ours);
    state.counters["bare_qt_s"] = Median(bare);
    state.counters["bare_editors_s"] = Median(floor);
}
} // namespace

BENCHMARK(Startup_RestoreSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
