#pragma once
// Timing helpers for benchmarks that time only part of each iteration.
#include <chrono>
#include <utility>

// Seconds spent in f.
template <class F>
double TimeOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    std::forward<F>(f)();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}
