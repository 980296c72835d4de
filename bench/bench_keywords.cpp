// Adding distinct room names to the highlighter's keyword list, as an outline does.
#include "Timing.h"
#include "generators.h"

#include "editor/core/KeywordList.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
void KeywordList_Add(benchmark::State& state)
{
    const std::vector<std::string> names = gen::DistinctRoomNames(size_t(state.range(0)), 31);
    size_t count = 0;
    for (auto _ : state) {
        auto list = std::make_unique<KeywordList>();
        state.SetIterationTime(TimeOf([&] {
            for (const std::string& name : names)
                list->Add(name);
        }));
        count = list->Count();
        // freed outside the timing
    }
    if (count != names.size())
        state.SkipWithError("names were lost or merged");
    state.counters["words"] = double(count);
}
} // namespace

BENCHMARK(KeywordList_Add)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
