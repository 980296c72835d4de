// The structure window of a project of many modules with distinct room names: built
// from nothing, as the "Структура проекта" command and a session restore build it.
#include "BenchHost.h"
#include "Timing.h"
#include "generators.h"

#include "editor/StructureWindow.h"

#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// A project of modules × 2,000 lines; each module's rooms renamed after it, so that no
// two modules share a room name.
void FillProject(BenchHost& host, int modules)
{
    const int number = host.Model.NewProjectNumber();
    project& p = host.Model.Projects[size_t(host.Model.AddProject())];
    p.Number = number;
    p.Title = "structure bench";
    p.Dir = "/tmp/";
    host.Model.BuildProjectNodes(p);
    for (int m = 0; m < modules; ++m) {
        LineList lines = gen::Script(2000, 500 + uint64_t(m));
        for (std::string& line : lines)
            if (!line.empty() && line[0] == ':')
                line += "_m" + std::to_string(m);
        const std::string name = "module" + std::to_string(m) + ".pua";
        host.Model.AddNode(p.ModulesNode, name, imgFile);
        host.Model.AddText(std::move(lines), name, number);
    }
    host.Model.SelectProject(number);
}

void StructureWindow_Build(benchmark::State& state)
{
    BenchHost host;
    FillProject(host, int(state.range(0)));
    int nodes = 0;
    for (auto _ : state) {
        host.Lists = host.BaseLists; // the build adds every landmark to the lists
        TForm4* w = nullptr;
        state.SetIterationTime(TimeOf([&] { w = ShowStructure(host); }));
        nodes = w ? int(w->FlatNodes().size()) : 0;
        delete w; // closed outside the timing
        Settle();
    }
    if (nodes <= state.range(0))
        state.SkipWithError("the window shows no landmarks");
    state.counters["nodes"] = nodes;
    host.Reset();
}

} // namespace

BENCHMARK(StructureWindow_Build)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
