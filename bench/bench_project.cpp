// Opening the scale project (200 modules of 2,000 lines and the main file) through the
// project file reader, outline and main editor included, beside reading its files' bytes.
#include "BenchHost.h"
#include "Child.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/ProjectRooms.h"
#include "project/ProjectFile.h"

#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "ScaleProject.h"
#include "commands/ProjectCommands.h"
#include "commands/ProjectSave.h"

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

BenchHost& HostWithScaleProject()
{
    const gen::ScaleProject& project = SharedScaleProject();
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    ReadProjectFile(host, project.ProjectPath);
    Settle();
    return host;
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
    // The program's room index, which the reading threads scan the texts for and which
    // takes their facts in once the texts are in the registry.
    auto rooms = std::make_unique<ProjectRooms>(host);
    size_t texts = 0, items = 0, roomFiles = 0;
    for (auto _ : state) {
        host.Reset();
        host.Lists = EngineWordLists();
        const size_t before = host.Lists.ItemList.size();
        state.SetIterationTime(TimeOf([&] {
            ReadProjectShowingMain(host, project.ProjectPath);
            roomFiles = rooms->Index().FilesOf(host.Model.CurrentProject).size();
        }));
        texts = host.Model.Texts.size();
        items = host.Lists.ItemList.size() - before;
        Settle();
    }
    if (texts != project.Files.size() - 1 || roomFiles != texts)
        state.SkipWithError("not every script was read and indexed");
    state.counters["texts"] = double(texts);
    state.counters["outline_entries"] = double(items);
    host.Reset();
    rooms.reset();
}
// The first open in a fresh process (zide_probe --open-probe), beside the raw read of the
// same files in a fresh process of its own (--read-probe); range(0) cores: 0 for all of
// them, 2 for a child run under taskset -c 0,1. Medians of the runs.
void ScaleProject_FirstOpen(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    const bool pinned = state.range(0) == 2;
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    if (pinned && taskset.isEmpty()) {
        state.SkipWithError("taskset is not installed");
        return;
    }
    auto run = [&](QStringList arguments, double& seconds, size_t& count) {
        QString program = ProbeProgram();
        if (pinned) {
            arguments.prepend(program);
            arguments = QStringList{QStringLiteral("-c"), QStringLiteral("0,1")} + arguments;
            program = taskset;
        }
        const ChildRun child = RunChild(program, arguments);
        return child.Ok && std::sscanf(child.Out.c_str(), "%lf %zu", &seconds, &count) == 2;
    };
    QStringList files{QStringLiteral("--read-probe")};
    for (const std::string& file : project.Files)
        files << QString::fromStdString(file);
    std::vector<double> opens, reads;
    size_t texts = 0, bytes = 0;
    for (auto _ : state) {
        double open = 0, read = 0;
        if (!run({QStringLiteral("--open-probe"), QString::fromStdString(project.ProjectPath)}, open, texts)
            || !run(files, read, bytes)) {
            state.SkipWithError("a probe failed");
            return;
        }
        state.SetIterationTime(open);
        opens.push_back(open);
        reads.push_back(read);
    }
    if (texts != project.Files.size() - 1 || bytes != project.TotalBytes)
        state.SkipWithError("not every script was read");
    std::sort(opens.begin(), opens.end());
    std::sort(reads.begin(), reads.end());
    state.counters["open_s"] = opens[opens.size() / 2];
    state.counters["read_s"] = reads[reads.size() / 2];
}

// Saving the open scale project: its 201 scripts and the project file written back, each
// replaced atomically (temporary file, sync, rename), into the folder it came from.
void ScaleProject_Save(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    BenchHost& host = HostWithScaleProject();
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
BENCHMARK(ScaleProject_FirstOpen)->Arg(0)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScaleProject_Save)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
