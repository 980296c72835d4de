#pragma once
// One thread that runs the room maps' layouts, one at a time (Graphviz takes no two at once),
// away from the user-interface thread. A job waiting for its turn gives way to a newer one
// of the same owner: only the latest state of a map is worth laying out. Toolkit-free.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class LayoutWorker {
public:
    using Job = std::function<void()>;
    LayoutWorker();
    ~LayoutWorker(); // the job running ends first; those waiting are dropped

    // owner tells whose job it is; a job of the same owner still waiting is replaced.
    void Post(const void* owner, Job job);
    // Drops the owner's waiting job.
    void Forget(const void* owner);

    // The program's worker.
    static LayoutWorker& Shared();

private:
    void Run();

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<std::pair<const void*, Job>> Waiting;
    bool Stopping = false;
    std::thread Thread;
};
