#pragma once
// What a run measured, kept by benchmark name for the table printed after it, and
// the clean-up of widgets that must go before the application object.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct Measured {
    double Seconds = 0;  // per iteration: the median of the repetitions, or the one run
    long long Iterations = 0;
    std::map<std::string, double> Counters;
};

// Passes every run on to the console and keeps it.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The measurement of a benchmark named "Family" or "Family/arg"; none when it did
    // not run (filtered out) or failed.
    std::optional<Measured> Get(const std::string& name) const;
    std::map<std::string, std::string> Errors;

private:
    std::map<std::string, std::vector<Measured>> Iterations;
    std::map<std::string, Measured> Medians;
};

// Widgets and documents the benchmarks keep between runs: released before the
// application object goes, last registered first.
void AtBenchExit(std::function<void()> release);
void RunBenchExitHooks();

// The text of a figure: seconds as s, ms or us with three significant digits.
std::string FormatSeconds(double seconds);
std::string FormatNumber(double value, int decimals);
