// The open probe: the scale project read in a process that has done nothing else (the
// first open after start-up), and beside it the raw read of the same files in a process
// of its own, so that both meet the same conditions (cores allowed, caches).
#include "BenchHost.h"
#include "EngineWords.h"
#include "Probes.h"

#include "editor/ProjectRooms.h"
#include "project/ProjectFile.h"
#include "commands/ProjectCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int RunOpenProbe(const std::string& projectPath)
{
    BenchHost host;
    host.Lists = EngineWordLists();
    host.BaseLists = EngineWordLists();
    ProjectRooms rooms(host); // as the main window has it: the reading threads scan for it
    const auto start = std::chrono::steady_clock::now();
    ReadProjectShowingMain(host, projectPath);
    const size_t indexed = rooms.Index().FilesOf(host.Model.CurrentProject).size();
    const double seconds = SecondsSince(start);
    std::printf("%.9f %zu\n", seconds, std::min(indexed, host.Model.Texts.size()));
    std::fflush(stdout);
    return 0;
}

int RunReadProbe(const std::vector<std::string>& files)
{
    const auto start = std::chrono::steady_clock::now();
    size_t total = 0;
    for (const std::string& file : files) {
        std::string bytes;
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0)
            return 1;
        char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, size_t(n));
        ::close(fd);
        total += bytes.size();
    }
    const double seconds = SecondsSince(start);
    std::printf("%.9f %zu\n", seconds, total);
    std::fflush(stdout);
    return 0;
}
