#include "BankBenchmarks.h"

#include "AllocationCounter.h"
#include "FloorRead.h"
#include "RatioReporter.h"
#include "bank/Bank.h"
#include "exam/ExamPool.h"
#include "practice/AnswerShuffler.h"
#include "practice/PracticeSession.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

std::string named(const char* what, const BenchBank& bank)
{
    return std::string(what) + "/" + bank.label();
}

} // namespace

std::string floorName(const BenchBank& bank)
{
    return named("floor", bank);
}

std::string bankReadName(const BenchBank& bank)
{
    return named("BankRead", bank);
}

std::string stepName(const BenchBank& bank)
{
    return named("Step", bank);
}

std::string examDrawName(const BenchBank& bank)
{
    return named("ExamDraw", bank);
}

void registerReadBenchmarks(const BenchBank& bank)
{
    withMinimum(benchmark::RegisterBenchmark(floorName(bank).c_str(), [bank](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(countLineFeeds(bank.path));
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);
    }));

    // The bank read into memory, as at a start or a click on "练习". Freeing
    // the previous bank is not timed.
    withMinimum(benchmark::RegisterBenchmark(bankReadName(bank).c_str(), [bank](benchmark::State& state) {
        for (auto _ : state) {
            std::optional<Bank> read(Bank::read(bank.path));
            benchmark::DoNotOptimize(read->lineCount());
            state.PauseTiming();
            read.reset();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bank.bytes);

        AllocationCounter::start();
        const Bank read = Bank::read(bank.path);
        const AllocationCounter::Figures heap = AllocationCounter::stop();
        state.counters["peak_B"] = static_cast<double>(heap.peakBytes);
        state.counters["held_B"] = static_cast<double>(read.heldBytes());
    }));
}

void registerDrillBenchmarks(const BenchBank& bank)
{
    // One click on "下一题" after another, in the core, through the whole bank;
    // at its end practice starts again, outside the timing. So the figure is
    // the mean over all positions in the bank.
    withMinimum(benchmark::RegisterBenchmark(stepName(bank).c_str(), [bank](benchmark::State& state) {
        PracticeSession session(bank.dataFolder, AnswerShuffler(1));
        session.practise();
        for (auto _ : state) {
            if (session.currentNumber() == session.allList().size()) {
                state.PauseTiming();
                session.practise();
                state.ResumeTiming();
            }
            session.stepQuestion(true);
        }
        benchmark::DoNotOptimize(session.questionCode().size());
    }));

    // A class C paper, the largest, from the bank in memory: what opening the
    // exam window and "开始考试" cost together.
    withMinimum(benchmark::RegisterBenchmark(examDrawName(bank).c_str(), [bank](benchmark::State& state) {
        const auto read = std::make_shared<const Bank>(Bank::read(bank.path));
        std::mt19937_64 random(1);
        qsizetype questions = 0;
        for (auto _ : state) {
            const ExamPool pool(read);
            const ExamPaper paper = pool.draw(pool.plan(ExamClass::C), random);
            // DoNotOptimize on the counter itself: GCC then read it uninitialised after the loop.
            benchmark::DoNotOptimize(paper.questions.constData());
            questions = paper.questions.size();
        }
        if (questions != ExamRules::of(ExamClass::C).questions)
            state.SkipWithError("the paper is not whole");
    }));
}

void registerHostileBankBenchmarks(const QString& workFolder)
{
    const QString folder = workFolder + QStringLiteral("/million-codes");
    QDir().mkpath(folder);
    QFile bank(folder + QStringLiteral("/data.txt"));
    if (bank.open(QIODevice::WriteOnly)) {
        QByteArray lines;
        for (int i = 0; i < 1000 * 1000; ++i)
            lines += "[I]" + QByteArray::number(i) + "\r\n";
        bank.write(lines);
        bank.close();
    }
    withMinimum(benchmark::RegisterBenchmark("MillionCodeLinesPractised", [folder](benchmark::State& state) {
        for (auto _ : state) {
            PracticeSession session(folder, AnswerShuffler(1));
            session.practise();
            session.stepQuestion(true);
            benchmark::DoNotOptimize(session.questionCode());
        }
    }))->Unit(benchmark::kMillisecond);
}
