/*
 * Sorts the runs the benchmark library reports into errors, medians and single runs, each under a
 * key made from the benchmark's name, and looks a figure up in that order. It also holds the stack
 * of clean-up functions and turns figures into text.
 */
#include "Results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
std::string KeyOf(const benchmark::BenchmarkReporter::Run& run)
{
    const auto& n = run.run_name;
    // Only these two parts of the name are used, so suffixes the library adds for settings such as
    // repetitions stay out of the key: Family with argument 2000 gives "Family/2000".
    return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
}

Measured FromRun(const benchmark::BenchmarkReporter::Run& run)
{
    Measured m;
    m.Iterations = run.iterations;
    // The library reports the total over all iterations: 0.5 s for 1000 iterations gives 0.0005.
    m.Seconds = run.iterations > 0 ? run.real_accumulated_time / double(run.iterations) : 0;
    for (const auto& [name, counter] : run.counters)
        m.Counters[name] = counter.value;
    return m;
}

std::vector<std::function<void()>>& ExitHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        const std::string key = KeyOf(run);
        if (run.error_occurred) {
            Errors[key] = run.error_message;
            continue;
        }
        // Other aggregates, such as the mean, are not kept, but the console still gets them below.
        if (run.run_type == Run::RT_Aggregate) {
            // The repetitions run the same iteration count; the median keeps it.
            if (run.aggregate_name == "median")
                Medians[key] = FromRun(run);
            continue;
        }
        Iterations[key].push_back(FromRun(run));
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<Measured> CollectingReporter::Get(const std::string& name) const
{
    // One failed repetition is enough to withhold the figure, even if others were measured.
    if (Errors.count(name))
        return std::nullopt;
    if (auto m = Medians.find(name); m != Medians.end())
        return m->second;
    auto it = Iterations.find(name);
    if (it == Iterations.end() || it->second.empty())
        return std::nullopt;
    // Without repetitions there is one run; with them and no median, the middle one.
    std::vector<Measured> runs = it->second;
    std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) { return a.Seconds < b.Seconds; });
    // Of three runs this is the second fastest; of four, the slower of the middle two.
    return runs[runs.size() / 2];
}

void AtBenchExit(std::function<void()> release)
{
    ExitHooks().push_back(std::move(release));
}

void RunBenchExitHooks()
{
    auto& hooks = ExitHooks();
    while (!hooks.empty()) {
        auto hook = std::move(hooks.back());
        // Taken off the stack before it is called, so a hook may register another one, which then
        // runs next.
        hooks.pop_back();
        hook();
    }
}

std::string FormatSeconds(double seconds)
{
    const double a = std::fabs(seconds);
    double value = seconds;
    const char* unit = "s";
    if (a < 1e-3) {
        value = seconds * 1e6;
        unit = "us";
    } else if (a < 1) {
        value = seconds * 1e3;
        unit = "ms";
    }
    const double av = std::fabs(value);
    // 0.01234 s becomes "12.3 ms", and 0.0004567 s becomes "457 us". Unit and decimals follow the
    // magnitude, so a negative value is written like its positive one.
    const int decimals = av >= 100 ? 0 : av >= 10 ? 1 : 2;
    return FormatNumber(value, decimals) + " " + unit;
}

std::string FormatNumber(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}
