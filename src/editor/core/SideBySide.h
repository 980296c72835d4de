#pragma once
// Independent jobs run side by side: job(0) .. job(count - 1), each once, on the caller's
// thread and as many threads beside it as there are cores to spare; returns when all are
// done. The first exception a job raised is raised again here, once every job has ended.
#include <cstddef>
#include <functional>

void RunSideBySide(size_t count, const std::function<void(size_t)>& job);
