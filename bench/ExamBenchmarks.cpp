/*
 * Times reading the bank from its data folder, planning a class C paper and drawing it, all within
 * each iteration, so the byte rate covers the whole bank file each time.
 */
#include "ExamBenchmarks.h"

#include "exam/ExamBank.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <random>

std::string examDrawName(const BenchBank& bank)
{
    return "ExamDraw/" + std::to_string(bank.questions);
}

void registerExamBenchmarks(const BenchBank& bank)
{
    // A class C paper, the largest: what "开始考试" costs.
    withMinimum(benchmark::RegisterBenchmark(examDrawName(bank).c_str(), [bank](benchmark::State& state) {
        // The fixed seed repeats the same sequence of draws in every run, while successive
        // iterations draw with an advancing generator.
        std::mt19937_64 random(1);
        qsizetype questions = 0;
        for (auto _ : state) {
            const ExamBank exam = ExamBank::read(bank.dataFolder, random);
            const ExamPaper paper = exam.draw(exam.plan(ExamClass::C), random);
            questions = paper.questions.size();
            benchmark::DoNotOptimize(questions);
        }
        // Checks the last paper drawn, outside the timing.
        if (questions != ExamRules::of(ExamClass::C).questions)
            state.SkipWithError("the paper is not whole");
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);
    }));
}
