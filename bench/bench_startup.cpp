// Start-up restoring a session of 10 projects of 50 modules and 20 editor windows through
// last.xml, as the user sees it: on a real X server, from the spawn of the child process
// (zide_probe, which starts as the program does) until the screen shows the restored
// session and no longer changes. Beside it, timed the same way, a peer editor (Geany)
// started on the session's 20 files, and the floors: a bare Qt program that shows a main
// window, and the bare program that also shows the 20 files in plain editor windows.
#include "BenchHost.h"
#include "Child.h"
#include "Results.h"
#include "ScreenSettle.h"
#include "Timing.h"
#include "XServer.h"
#include "generators.h"

#include "app/MainWindow.h"
#include "app/StateFile.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"
#include "commands/ProjectCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Geany's own folder for the run: the scripts open as Lua, read as Windows-1251, in a
// window of the main window's size and place; its caret does not blink (GTK's setting).
// A first start writes its files there, so that the timed starts are not first starts.
struct PeerSetup {
    QString Program;
    QString Config;
    QProcessEnvironment Environment;
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

PeerSetup PreparePeer(const Session& session)
{
    PeerSetup peer;
    peer.Program = QStandardPaths::findExecutable(QStringLiteral("geany"));
    if (peer.Program.isEmpty())
        return peer;
    const QString root = QString::fromStdString(session.Projects.front()->Folder) + QStringLiteral("peer/");
    peer.Config = root + QStringLiteral("geany");
    const QString gtk = root + QStringLiteral("xdg/gtk-3.0");
    if (!QDir().mkpath(peer.Config) || !QDir().mkpath(gtk)
        || !WriteFile(peer.Config + QStringLiteral("/geany.conf"),
                      "[geany]\npref_editor_default_open_encoding=WINDOWS-1251\ngeometry=192;125;870;640;0;\n")
        || !WriteFile(peer.Config + QStringLiteral("/filetype_extensions.conf"), "[Extensions]\nLua=*.lua;*.pua;\n")
        || !WriteFile(gtk + QStringLiteral("/settings.ini"), "[Settings]\ngtk-cursor-blink=false\n")) {
        peer.Program.clear();
        return peer;
    }
    peer.Environment = QProcessEnvironment::systemEnvironment();
    peer.Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("xdg"));
    // No accessibility bus on the bench's server: GTK would wait for one.
    peer.Environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return peer;
}

QProcessEnvironment QtEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

struct Figures {
    std::vector<double> Seconds;
    double Median() const
    {
        std::vector<double> v = Seconds;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Least() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }
    double Most() const { return Seconds.empty() ? 0 : *std::max_element(Seconds.begin(), Seconds.end()); }
};

void KeepPicture(const Session& session, const SettledRun& run, const char* name)
{
    if (const char* keep = std::getenv("ZIDE_BENCH_KEEP"); keep && *keep == '1')
        run.Picture.save(QString::fromStdString(session.Projects.front()->Folder) + QStringLiteral("painted_%1.png").arg(QLatin1String(name)));
}

void Startup_RestoreSession(benchmark::State& state)
{
    const XServer& x = BenchXServer();
    if (x.Display.isEmpty()) {
        state.SkipWithError(x.Missing.toStdString().c_str());
        return;
    }
    const Session& session = SharedSession();
    const PeerSetup peer = PreparePeer(session);
    const QProcessEnvironment qt = QtEnvironment();
    const QStringList ourArguments{QStringLiteral("--shown-startup-probe"), session.StatePath};
    const QStringList floorArguments = QStringList{QStringLiteral("--shown")} + session.WindowFiles;
    const QStringList peerArguments = QStringList{QStringLiteral("-i"), QStringLiteral("-c"), peer.Config} + session.WindowFiles;
    int projects = 0, windows = 0, floorWindows = 0;
    Figures ours, geany, bare, floor;
    std::string failure;
    auto timed = [&](const QString& program, const QStringList& arguments, const QProcessEnvironment& env, Figures* into,
                     const char* name) {
        const SettledRun run = RunUntilSettled(x.Display, program, arguments, env);
        if (!run.Ok) {
            failure = run.Error.toStdString();
            return std::string();
        }
        if (into)
            into->Seconds.push_back(run.Seconds);
        KeepPicture(session, run, name);
        return run.Out;
    };
    // Once each before the timing: the files in the page cache, the peer's first start
    // (its configuration files written) behind it.
    bool first = true;
    for (auto _ : state) {
        for (int pass = first ? 0 : 1; pass < 2 && failure.empty(); ++pass) {
            const std::string out = timed(ProbeProgram(), ourArguments, qt, pass ? &ours : nullptr, "zide");
            if (failure.empty() && std::sscanf(out.c_str(), "%d %d", &projects, &windows) != 2)
                failure = "the start-up probe printed nothing usable";
            if (!peer.Program.isEmpty() && failure.empty())
                timed(peer.Program, peerArguments, peer.Environment, pass ? &geany : nullptr, "geany");
            if (failure.empty())
                timed(BareQtProgram(), {QStringLiteral("--shown")}, qt, pass ? &bare : nullptr, "bare_qt");
            if (failure.empty()) {
                const std::string shown = timed(BareEditorsProgram(), floorArguments, qt, pass ? &floor : nullptr, "bare_editors");
                if (failure.empty() && std::sscanf(shown.c_str(), "%d", &floorWindows) != 1)
                    failure = "the bare editors program printed nothing usable";
            }
        }
        first = false;
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(ours.Seconds.back());
    }
    if (projects != kProjects || windows != 2 * kProjects || floorWindows != windows) {
        state.SkipWithError("the session did not come back whole");
        return;
    }
    state.counters["projects"] = double(projects);
    state.counters["windows"] = double(windows);
    state.counters["lines"] = double(session.Lines);
    state.counters["zide_s"] = ours.Median();
    state.counters["zide_min_s"] = ours.Least();
    state.counters["zide_max_s"] = ours.Most();
    state.counters["bare_qt_s"] = bare.Median();
    state.counters["bare_editors_s"] = floor.Median();
    state.counters["window_manager"] = x.WindowManager ? 1 : 0;
    if (!geany.Seconds.empty()) {
        state.counters["geany_s"] = geany.Median();
        state.counters["geany_min_s"] = geany.Least();
        state.counters["geany_max_s"] = geany.Most();
    }
}
} // namespace

BENCHMARK(Startup_RestoreSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
