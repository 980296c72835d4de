// Peak memory with the scale project open and 20 editor windows. Measured in a child
// process of its own (zide_probe), so that what the other benchmarks held does not
// count, beside the peak of the bare Qt program (an application and a shown main window,
// once painted: the probe's windows are painted too).
#include "Child.h"
#include "Probes.h"
#include "Results.h"
#include "generators.h"

#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// The scale project's shape with each file's room names its own, as in a real project: a
// hundred names repeated in every module would keep the word lists and the room index
// small.
const gen::ScaleProject& MemoryProject()
{
    static gen::ScaleProject* project = nullptr;
    if (!project) {
        project = new gen::ScaleProject(200, 2000, 61, true);
        AtBenchExit([] {
            delete project;
            project = nullptr;
        });
    }
    return *project;
}

void Memory_ScaleProject20Editors(benchmark::State& state)
{
    const gen::ScaleProject& project = MemoryProject();
    long long base = 0, peak = 0, current = 0, barePeak = 0;
    int editors = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(ProbeProgram(), {QStringLiteral("--memory-probe"), QString::fromStdString(project.ProjectPath)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the memory probe failed");
            return;
        }
        const QByteArray out = child.readAllStandardOutput();
        if (std::sscanf(out.constData(), "%lld %lld %lld %d", &base, &peak, &current, &editors) != 4) {
            state.SkipWithError("the memory probe printed nothing usable");
            return;
        }
        const ChildRun bare = RunChild(BareQtProgram(), {QStringLiteral("--painted")});
        if (!bare.Ok || std::sscanf(bare.Out.c_str(), "%lld", &barePeak) != 1) {
            state.SkipWithError("the bare Qt program failed");
            return;
        }
    }
    if (editors != kProbeEditors)
        state.SkipWithError("not every editor opened");
    state.counters["peak_MB"] = double(peak) / (1 << 20);
    state.counters["open_MB"] = double(current) / (1 << 20);
    state.counters["before_MB"] = double(base) / (1 << 20);
    state.counters["editors"] = editors;
    state.counters["bare_qt_peak_MB"] = double(barePeak) / (1 << 20);
    state.counters["project_MB"] = double(project.TotalBytes) / (1 << 20);
}
} // namespace

BENCHMARK(Memory_ScaleProject20Editors)->Iterations(1)->Unit(benchmark::kMillisecond);
