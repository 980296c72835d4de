#include "project/ScriptReader.h"

#include "text/TextFile.h"

#include <algorithm>

namespace {
// How many files may wait read but not yet taken: enough to keep the workers busy,
// few enough that their outlines do not pile up in memory.
constexpr size_t kAhead = 8;
} // namespace

ScriptReader::ScriptReader(std::vector<QString> paths) : Paths(std::move(paths)), Slots(Paths.size())
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min(cores, Paths.size());
    for (size_t i = 0; i < workers; ++i)
        Workers.emplace_back([this] { Work(); });
}

ScriptReader::~ScriptReader()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    for (std::thread& worker : Workers)
        worker.join();
}

void ScriptReader::Work()
{
    for (;;) {
        size_t i = 0;
        {
            std::unique_lock<std::mutex> guard(Lock);
            Changed.wait(guard, [this] {
                return Stopping || NextToRead >= Paths.size() || NextToRead < Taken + kAhead;
            });
            if (Stopping || NextToRead >= Paths.size())
                return;
            i = NextToRead++;
        }
        Script script;
        std::exception_ptr error;
        try {
            script.Lines = ReadLines(Paths[i]);
            script.Steps = ScanOutline(script.Lines);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> guard(Lock);
            Slots[i].Result = std::move(script);
            Slots[i].Error = error;
            Slots[i].Ready = true;
        }
        Changed.notify_all();
    }
}

ScriptReader::Script ScriptReader::Take(size_t i)
{
    std::unique_lock<std::mutex> guard(Lock);
    Changed.wait(guard, [&] { return Slots[i].Ready; });
    Taken = std::max(Taken, i + 1);
    Script script = std::move(Slots[i].Result);
    const std::exception_ptr error = Slots[i].Error;
    guard.unlock();
    Changed.notify_all();
    if (error)
        std::rethrow_exception(error);
    return script;
}
