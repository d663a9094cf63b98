/*
 * Times reading a question bank in full, finding one block in it, and stepping through it in a
 * practice session. Counting the file's line feeds serves as a figure to compare the full read
 * with. Names come from one helper, so code that looks up a result can rebuild them from the same
 * BenchBank. The lambdas copy the bank's description and open the file when they run, so the file
 * must still exist then.
 */
#include "ReaderBenchmarks.h"

#include "AllocationCounter.h"
#include "practice/AnswerShuffler.h"
#include "BankGenerator.h"
#include "FloorRead.h"
#include "practice/PracticeSession.h"
#include "bank/QuestionBank.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

namespace {

// A bank of 1400 questions without a label gives "floor/1400"; a label takes the place of the
// number.
std::string named(const char* what, const BenchBank& bank)
{
    return std::string(what) + "/" + (bank.label.empty() ? std::to_string(bank.questions) : bank.label);
}

// Reads one block and hands back the bytes of its values, so that nothing of
// the read can be optimised away.
qsizetype readBlock(const QuestionBank& bank, const QByteArray& entry)
{
    qsizetype bytes = 0;
    bank.ReadQuestionBlock(entry, [&](QByteArrayView, QByteArrayView value) { bytes += value.size(); });
    return bytes;
}

// Times one block read after checking that the entry is present or absent as inBank says.
// Otherwise a wrong entry would quietly measure the other case.
void benchmarkBlock(benchmark::State& state, const BenchBank& bank, const QByteArray& entry, bool inBank)
{
    const QuestionBank questions(bank.path);
    // Value bytes above 0 count as found, so the entry asked for needs at least one value that is
    // not empty.
    if ((readBlock(questions, entry) > 0) != inBank) {
        state.SkipWithError(inBank ? "the entry is not in the bank" : "the entry is in the bank");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readBlock(questions, entry));
    // Counts the whole bank for each read, whatever the block's size, so the rate tells how fast
    // the bank is searched and compares with the full read's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);

    // The heap is measured over one extra read after the timed loop, which keeps the counting out
    // of the times and makes the counters figures for a single read.
    AllocationCounter::start();
    benchmark::DoNotOptimize(readBlock(questions, entry));
    const AllocationCounter::Figures heap = AllocationCounter::stop();
    state.counters["peak_B"] = static_cast<double>(heap.peakBytes);
    state.counters["alloc_B"] = static_cast<double>(heap.totalBytes);
    state.counters["allocs"] = static_cast<double>(heap.allocations);
}

} // namespace

std::string floorName(const BenchBank& bank)
{
    return named("floor", bank);
}
std::string allListName(const BenchBank& bank)
{
    return named("ReadAllList", bank);
}
std::string lastBlockName(const BenchBank& bank)
{
    return named("ReadQuestionBlock(last)", bank);
}
std::string missingBlockName(const BenchBank& bank)
{
    return named("ReadQuestionBlock(missing)", bank);
}
std::string nextClickName(const BenchBank& bank)
{
    return named("StepQuestion(next)", bank);
}

void registerAllListBenchmarks(const BenchBank& bank)
{
    withMinimum(benchmark::RegisterBenchmark(floorName(bank).c_str(), [bank](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(countLineFeeds(bank.path));
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);
    }));

    withMinimum(benchmark::RegisterBenchmark(allListName(bank).c_str(), [bank](benchmark::State& state) {
        const QuestionBank questions(bank.path);
        for (auto _ : state) {
            // A new list for each iteration, so no read profits from memory an earlier one has
            // reserved.
            QList<QByteArray> allList;
            questions.ReadAllList(allList);
            benchmark::DoNotOptimize(allList.size());
            // Freeing the list is its owner's cost, not the reader's.
            state.PauseTiming();
            allList = {};
            state.ResumeTiming();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);
    }));
}

void registerReaderBenchmarks(const BenchBank& bank)
{
    // Already includes the floor and the full list. Calling both functions for one bank would
    // register the same names twice.
    registerAllListBenchmarks(bank);
    withMinimum(benchmark::RegisterBenchmark(lastBlockName(bank).c_str(), [bank](benchmark::State& state) {
        // The question count doubles as the number of the last question, whose entry must be
        // found.
        benchmarkBlock(state, bank, BankGenerator::questionEntry(bank.questions), true);
    }));

    withMinimum(benchmark::RegisterBenchmark(missingBlockName(bank).c_str(), [bank](benchmark::State& state) {
        benchmarkBlock(state, bank, QByteArray(MissingEntry), false);
    }));
}

void registerNextClickBenchmark(const BenchBank& bank)
{
    // One click on "下一题" after another, through the whole bank; at its end
    // practice starts again, outside the timing. So the figure is the mean
    // over all positions in the bank.
    withMinimum(benchmark::RegisterBenchmark(nextClickName(bank).c_str(), [bank](benchmark::State& state) {
        PracticeSession session(bank.dataFolder, AnswerShuffler(1));
        session.practise();
        for (auto _ : state) {
            // Checked before the step, so that the timed call has a next question to go to and
            // does not measure a click at the end.
            if (session.currentNumber() == session.allList().size()) {
                state.PauseTiming();
                session.practise();
                state.ResumeTiming();
            }
            session.stepQuestion(true);
        }
        // Uses the session's final state, so that the steps before it count as needed.
        benchmark::DoNotOptimize(session.questionCode().size());
    }));
}
