/*
 * Times fitting the memory model to generated answer histories of two sizes and prints the median
 * of each. The histories come from a model with altered weights and are built before the timed
 * loop, so only the fit is measured. The summary finds its results by run name, so registration
 * and printing have to agree.
 */
#include "FitBenchmarks.h"

#include "RatioReporter.h"
#include "RecordGenerator.h"
#include "practice/FsrsFit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A candidate who forgets faster than the defaults say, so that the fit has
// somewhere to go.
Fsrs::Model candidate()
{
    FsrsFit::Weights w = Fsrs::DefaultWeights;
    w[2] = 1.0;
    w[8] = 1.2;
    w[20] = 0.6;
    return Fsrs::Model(w);
}

struct Size
{
    const char* name;
    RecordGenerator::Plan plan;
};

// About 10,000 and 100,000 answers.
const Size Sizes[] = {
    {"FitMemoryModel/10k", {.questions = 900, .days = 90, .seed = 1}},
    {"FitMemoryModel/100k", {.questions = 7000, .days = 180, .seed = 2}},
};

} // namespace

void registerFitBenchmarks()
{
    for (const Size& size : Sizes) {
        benchmark::RegisterBenchmark(size.name, [plan = size.plan](benchmark::State& state) {
            const auto record = RecordGenerator::histories(candidate(), plan);
            bool fitted = false;
            for (auto _ : state)
                fitted = FsrsFit::fit(record).fitted;
            // A fit that keeps the defaults is reported as an error, so its time does not pass for
            // that of a real fit.
            if (!fitted)
                state.SkipWithError("the fit kept the defaults");
            state.counters["answers"] = double(RecordGenerator::answerCount(record));
        })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    }
}

// The suffix in each name repeats the Iterations(1) and Repetitions(3) set at registration;
// changing either there means changing it here too.
void printFitSummary(const RatioReporter& reporter)
{
    std::printf("\nThe memory model fitted in its thread: median real time in ms\n");
    std::printf("  %-44s %12.1f\n", "about 10,000 answers (<= 5,000)",
                reporter.medianSeconds(std::string(Sizes[0].name) + "/iterations:1/repeats:3") * 1e3);
    std::printf("  %-44s %12.1f\n", "about 100,000 answers (<= 60,000)",
                reporter.medianSeconds(std::string(Sizes[1].name) + "/iterations:1/repeats:3") * 1e3);
}
