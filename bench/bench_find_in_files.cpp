// Find in files over the scale project (200 modules of 2,000 lines and the main file), the
// search a user starts from the results panel: the texts copied as they stand, searched on
// the worker, every match put into the results tree. Beside it, grep -F -c -r over the same
// files, started as a process, as a user would run it in a terminal.
#include "BenchHost.h"
#include "ScaleProject.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/FindInFiles.h"
#include "project/ProjectFile.h"
#include "text/CodePage.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

namespace {

// A room-text word (one module in a few has it often) and a Lua call of every module.
const char* Pattern(int which) { return which == 0 ? "сокровище" : "goto_room"; }

void FindInFiles_Grep(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    const QByteArray pattern = QByteArray::fromStdString(Utf8ToWin1251(Pattern(int(state.range(0)))));
    long long lines = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProgram(grep);
        // The pattern's bytes exactly, whatever the locale: grep reads them from a file.
        p.setArguments({QStringLiteral("-F"), QStringLiteral("-c"), QStringLiteral("-r"), QStringLiteral("-f"),
                        QStringLiteral("/dev/stdin"), QString::fromStdString(project.Folder)});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.start();
        p.write(pattern + '\n');
        p.closeWriteChannel();
        p.waitForFinished(-1);
        lines = 0;
        for (const QByteArray& row : p.readAllStandardOutput().split('\n'))
            if (const int colon = row.lastIndexOf(':'); colon >= 0)
                lines += row.mid(colon + 1).toLongLong();
    }
    state.counters["lines"] = double(lines);
}

void FindInFiles_Panel(benchmark::State& state)
{
    BenchHost& host = HostWithScaleProject();
    FindInFilesPanel panel(host);
    FindInFilesRequest request;
    request.Query.Pattern = Utf8ToWin1251(Pattern(int(state.range(0))));
    request.Query.Options.MatchCase = true; // as grep -F
    double first = 0;
    size_t matches = 0, lines = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        double firstAt = -1;
        QMetaObject::Connection c = QObject::connect(&panel, &FindInFilesPanel::FirstResults, [&] {
            firstAt = double(clock.nsecsElapsed()) / 1e9;
        });
        clock.start();
        panel.Start(request);
        panel.WaitUntilDone();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QObject::disconnect(c);
        first = firstAt;
        matches = panel.MatchCount();
        lines = 0;
        for (const SearchedFile& f : panel.Files())
            for (size_t i = 0; i < f.Matches.size(); ++i)
                lines += i == 0 || f.Matches[i].Line != f.Matches[i - 1].Line;
    }
    state.counters["first_s"] = first;
    state.counters["matches"] = double(matches);
    state.counters["lines"] = double(lines);
    host.Reset();
}

} // namespace

BENCHMARK(FindInFiles_Grep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(FindInFiles_Panel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
