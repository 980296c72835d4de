/*
 * Runs posted jobs one after another on a thread of its own, taking them from a queue that Post,
 * Forget and the destructor change under the same lock.
 */
#include "editor/core/LayoutWorker.h"

LayoutWorker::LayoutWorker() : Thread([this] { Run(); }) {}

LayoutWorker::~LayoutWorker()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
        Waiting.clear();
    }
    Wake.notify_all();
    Thread.join();
}

void LayoutWorker::Post(const void* owner, Job job)
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        for (auto& waiting : Waiting)
            if (waiting.first == owner) {
                // The new job takes the old one's place in the queue, which was not empty, so no
                // wake is needed.
                waiting.second = std::move(job);
                return;
            }
        Waiting.emplace_back(owner, std::move(job));
    }
    Wake.notify_one();
}

// A job already taken by Run is neither stopped nor waited for.
void LayoutWorker::Forget(const void* owner)
{
    std::lock_guard<std::mutex> hold(Lock);
    for (auto it = Waiting.begin(); it != Waiting.end(); ++it)
        if (it->first == owner) {
            Waiting.erase(it);
            return;
        }
}

LayoutWorker& LayoutWorker::Shared()
{
    static LayoutWorker worker;
    return worker;
}

void LayoutWorker::Run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Wake.wait(hold, [this] { return Stopping || !Waiting.empty(); });
            if (Stopping)
                return;
            job = std::move(Waiting.front().second);
            Waiting.pop_front();
        }
        // Called with the lock released, so that Post and Forget need not wait for a layout to
        // end.
        job();
    }
}
