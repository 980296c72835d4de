// Start-up restoring a session of 10 projects and 20 editor windows through last.xml: a
// new main window, its first activation reading the state file, reopening the projects
// with their outlines and re-creating the windows.
#include "BenchHost.h"
#include "Results.h"
#include "Timing.h"
#include "generators.h"

#include "app/MainWindow.h"
#include "app/StateFile.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
constexpr int kProjects = 10;
constexpr int kModules = 9;          // and a main file: 10 scripts a project
constexpr size_t kLinesPerFile = 2000;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DrainEvents();
    }
}

// The projects on disk and a last.xml written by a real session that had them open
// with two editors each (the main file and the first module).
struct Session {
    std::vector<std::unique_ptr<gen::ScaleProject>> Projects;
    QString StatePath;
    size_t Lines = 0;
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
            ReadProjectFile(form, p->ProjectPath, true);
            OpenText(form, form.Reg().Texts.back().Name);
            Settle();
        }
        SaveState(form, session->StatePath);
    }
    Settle();
    return *session;
}

void Startup_RestoreSession(benchmark::State& state)
{
    const Session& session = SharedSession();
    SilentDialogs ask;
    size_t projects = 0, windows = 0;
    for (auto _ : state) {
        std::unique_ptr<TForm1> form;
        state.SetIterationTime(TimeOf([&] {
            form = std::make_unique<TForm1>(&ask, session.StatePath);
            form->show();
            form->FormActivate();
        }));
        projects = form->Reg().Projects.size();
        windows = size_t(form->WorkspaceWindows().size());
        form.reset();
        Settle();
    }
    if (projects != kProjects || windows != 2 * kProjects)
        state.SkipWithError("the session did not come back whole");
    state.counters["projects"] = double(projects);
    state.counters["windows"] = double(windows);
    state.counters["lines"] = double(session.Lines);
}
} // namespace

BENCHMARK(Startup_RestoreSession)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
