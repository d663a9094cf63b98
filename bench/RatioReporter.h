#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Sets the time unit of a benchmark and adds the "min" statistic, which a
// busy machine disturbs least.
benchmark::internal::Benchmark* withMinimum(benchmark::internal::Benchmark* benchmark);

// The console reporter that also keeps the median and least real time of
// every benchmark, so that figures can be printed as ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options);

    void ReportRuns(const std::vector<Run>& runs) override;

    // Median seconds per iteration of the benchmark `name`; 0 when it did not run.
    double medianSeconds(const std::string& name) const;
    // Least seconds per iteration over the repetitions; 0 when it did not run.
    double minimumSeconds(const std::string& name) const;
    // A counter of the median, or else of the last run, of `name`; 0 when missing.
    double counter(const std::string& name, const std::string& counterName) const;

private:
    std::map<std::string, std::vector<double>> m_seconds;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_minimums;
    std::map<std::string, benchmark::UserCounters> m_counters;
};
