/*
 * Prints runs as the console reporter does and files their times, in seconds, and their counters
 * under the benchmark's name for the summaries. Aggregates computed by the library take
 * precedence; single runs are the fallback when there are none, as with one repetition. Figures
 * are there to query only once the benchmarks have run.
 */
#include "RatioReporter.h"

#include <algorithm>

benchmark::internal::Benchmark* withMinimum(benchmark::internal::Benchmark* benchmark)
{
    return benchmark->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", [](const std::vector<double>& values) {
        // The least element of an empty range cannot be dereferenced, hence the 0.0.
        return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
    });
}

RatioReporter::RatioReporter(OutputOptions options)
    : ConsoleReporter(options)
{
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        const std::string name = run.run_name.str();
        // The adjusted time is in the run's own unit, and the multiplier is that unit's count per
        // second: 250 us / 1e6 gives 0.00025 s.
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                m_medians[name] = seconds;
                m_counters[name] = run.counters;
            } else if (run.aggregate_name == "min") {
                m_minimums[name] = seconds;
            }
            // Means, deviations and other aggregates must not reach m_seconds, where they would
            // pass for repetitions.
            continue;
        }
        m_seconds[name].push_back(seconds);
        m_counters[name] = run.counters;
    }
}

double RatioReporter::medianSeconds(const std::string& name) const
{
    if (const auto median = m_medians.find(name); median != m_medians.end())
        return median->second;
    const auto found = m_seconds.find(name);
    if (found == m_seconds.end() || found->second.empty())
        return 0;
    // Sorts a copy, as the method is const and the stored runs keep their order.
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    // An even count takes the mean of the middle two: 1, 2, 4 and 9 give 3.
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double RatioReporter::minimumSeconds(const std::string& name) const
{
    if (const auto minimum = m_minimums.find(name); minimum != m_minimums.end())
        return minimum->second;
    const auto found = m_seconds.find(name);
    if (found == m_seconds.end() || found->second.empty())
        return 0;
    return *std::min_element(found->second.begin(), found->second.end());
}

double RatioReporter::counter(const std::string& name, const std::string& counterName) const
{
    const auto found = m_counters.find(name);
    if (found == m_counters.end())
        return 0;
    const auto value = found->second.find(counterName);
    return value == found->second.end() ? 0 : static_cast<double>(value->second);
}
