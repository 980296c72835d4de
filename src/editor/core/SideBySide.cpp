/*
 * Shares jobs out through one atomic counter: the caller and its helpers each take the next index
 * until it reaches count, so a slow job holds up only its own thread. The helpers use this
 * function's locals by reference, so they are joined before it returns or rethrows.
 */
#include "editor/core/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void RunSideBySide(size_t count, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(errorLock);
                if (!error)
                    error = std::current_exception();
            }
        }
    };
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // The caller works too: 8 cores and 3 jobs give 2 helpers, and 0 or 1 job gives none.
    const size_t helpers = std::min(cores, count) - std::min<size_t>(1, count);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
}
