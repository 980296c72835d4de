// Peak memory with the scale project open and 20 editor windows. Measured in a child
// process of its own, so that what the other benchmarks held does not count, beside the
// peak of the bare Qt program (an application and a shown main window).
#include "BenchHost.h"
#include "Child.h"
#include "Results.h"
#include "ScaleProject.h"
#include "Shared.h"
#include "generators.h"

#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

constexpr int kEditors = 20;

// The child's work: prints "base peak current editors" (bytes, bytes, bytes, count).
int RunMemoryProbe(const std::string& projectPath)
{
    BenchHost host;
    host.Lists = EngineWordLists();
    host.BaseLists = EngineWordLists();
    const long long base = CurrentResidentBytes();
    ReadProjectFile(host, projectPath, true);
    // The main file is open; 19 modules more.
    for (size_t i = 1; i < host.Model.Texts.size() && host.WorkspaceWindows().size() < kEditors; ++i) {
        OpenText(host, host.Model.Texts[i].Name);
        DrainEvents();
    }
    DrainEvents();
    std::printf("%lld %lld %lld %d\n", base, PeakResidentBytes(), CurrentResidentBytes(),
                int(host.WorkspaceWindows().size()));
    std::fflush(stdout);
    return 0;
}

namespace {
void Memory_ScaleProject20Editors(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    long long base = 0, peak = 0, current = 0, barePeak = 0;
    int editors = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--memory-probe"), QString::fromStdString(project.ProjectPath)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the memory probe failed");
            return;
        }
        const QByteArray out = child.readAllStandardOutput();
        if (std::sscanf(out.constData(), "%lld %lld %lld %d", &base, &peak, &current, &editors) != 4) {
            state.SkipWithError("the memory probe printed nothing usable");
            return;
        }
        const ChildRun bare = RunChild(BareQtProgram(), {});
        if (!bare.Ok || std::sscanf(bare.Out.c_str(), "%lld", &barePeak) != 1) {
            state.SkipWithError("the bare Qt program failed");
            return;
        }
    }
    if (editors != kEditors)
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
