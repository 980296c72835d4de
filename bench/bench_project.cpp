// Opening the scale project (200 modules of 2,000 lines and the main file) through the
// project file reader, outline and main editor included, beside reading its files' bytes.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "project/ProjectFile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "ScaleProject.h"

const gen::ScaleProject& SharedScaleProject()
{
    static gen::ScaleProject* project = nullptr;
    if (!project) {
        project = new gen::ScaleProject(200, 2000, 61);
        AtBenchExit([] {
            delete project;
            project = nullptr;
        });
    }
    return *project;
}

namespace {
std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return bytes;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size_t(n));
    ::close(fd);
    return bytes;
}

void ScaleProject_ReadBytes(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const std::string& file : project.Files)
            total += ReadWhole(file).size();
    }
    if (total != project.TotalBytes)
        state.SkipWithError("the files on disk are not what was written");
    state.counters["files"] = double(project.Files.size());
    state.counters["MB"] = double(total) / (1 << 20);
}

void ScaleProject_ReadProjectFile(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    BenchHost& host = SharedHost();
    size_t texts = 0, items = 0;
    for (auto _ : state) {
        host.Reset();
        host.Lists = EngineWordLists();
        const size_t before = host.Lists.ItemList.size();
        state.SetIterationTime(TimeOf([&] { ReadProjectFile(host, project.ProjectPath, true); }));
        texts = host.Model.Texts.size();
        items = host.Lists.ItemList.size() - before;
        DrainEvents();
    }
    if (texts != project.Files.size() - 1)
        state.SkipWithError("not every script was read");
    state.counters["texts"] = double(texts);
    state.counters["outline_entries"] = double(items);
    host.Reset();
}
// Saving the open scale project: its 201 scripts and the project file written back, each
// replaced atomically (temporary file, sync, rename), into the folder it came from.
void ScaleProject_Save(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    ReadProjectFile(host, project.ProjectPath, false);
    DrainEvents();
    for (auto _ : state)
        state.SetIterationTime(TimeOf([&] { WriteProjectFile(host, project.ProjectPath); }));
    size_t total = 0;
    for (const std::string& file : project.Files)
        total += ReadWhole(file).size();
    if (total != project.TotalBytes)
        state.SkipWithError("the saved files are not what was read");
    host.Reset();
}
} // namespace

BENCHMARK(ScaleProject_ReadBytes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ScaleProject_ReadProjectFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(ScaleProject_Save)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
