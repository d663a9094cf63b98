/*
 * Times the progress store at three tasks: writing one answer, reading all answers back and
 * opening a filled store. The write benchmark has a folder of its own, so its growing record
 * leaves the 100,000 answers of the other two untouched. That filled store is written once during
 * registration and shared by the read and open benchmarks through its folder path. The summary
 * then prints the median and least times by benchmark name.
 */
#include "ProgressBenchmarks.h"

#include "practice/ProgressStore.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int StoredAnswers = 100000;
const std::string RecordName = "ProgressRecord";
const std::string ReadName = "ProgressReadAnswers/100000";
const std::string OpenName = "ProgressOpen/100000";

// Derives each field from n alone, so the same n gives the same record. For n = 1403 the code is
// LK0003, the answer is B, correct, in Practice mode, and took 4403 ms.
AnswerRecord answer(qint64 n)
{
    AnswerRecord record;
    record.code = QStringLiteral("LK%1").arg(n % 1400, 4, 10, QLatin1Char('0'));
    record.answeredAtMs = 1'700'000'000'000 + n * 7000;
    record.correct = n % 4 != 0;
    record.chosen = n % 5 == 0 ? QStringLiteral("AC") : QStringLiteral("B");
    record.durationMs = 3000 + n % 5000;
    record.mode = n % 3 == 0 ? AnswerMode::Review : AnswerMode::Practice;
    return record;
}

// Takes its code from answer(n), so an answer and its memory concern the same question. The two
// day-like numbers stay 5 apart: n = 250 gives 20002 and 20007.
MemoryRecord memoryOf(qint64 n)
{
    return {answer(n).code, 3.2, 5.1, 20000 + n / 100, 20005 + n / 100, 3, 1};
}

QString filledStore(const QString& folder)
{
    const QString dataFolder = folder + QStringLiteral("/progress-100000");
    QDir().mkpath(dataFolder);
    ProgressStore store(dataFolder);
    QList<AnswerRecord> answers;
    for (qint64 n = 0; n < StoredAnswers; ++n)
        answers.append(answer(n));
    // One call stores the whole list, with no memories. The store is destroyed on return, and the
    // benchmarks open their own on the folder.
    store.record(answers, {});
    return dataFolder;
}

} // namespace

void registerProgressBenchmarks(const QString& folder)
{
    // One click's answer into a store that already holds some: the
    // transaction, its two statements and the commit to the -wal.
    withMinimum(benchmark::RegisterBenchmark(RecordName.c_str(), [folder](benchmark::State& state) {
        const QString dataFolder = folder + QStringLiteral("/progress-record");
        QDir().mkpath(dataFolder);
        ProgressStore store(dataFolder);
        store.open();
        // Static, because the library may call this lambda several times for one benchmark; the
        // numbering goes on instead of repeating earlier answers.
        static qint64 next = 0;
        for (auto _ : state) {
            store.record({answer(next)}, {memoryOf(next)});
            ++next;
        }
    }));

    const QString dataFolder = filledStore(folder);
    withMinimum(benchmark::RegisterBenchmark(ReadName.c_str(), [dataFolder](benchmark::State& state) {
        ProgressStore store(dataFolder);
        store.open();
        for (auto _ : state) {
            const QList<AnswerRecord> answers = store.answers();
            // A short read would look fast, so a wrong count turns the figure into an error.
            if (answers.size() != StoredAnswers)
                state.SkipWithError("the store lost answers");
            benchmark::DoNotOptimize(answers.data());
        }
    }));

    withMinimum(benchmark::RegisterBenchmark(OpenName.c_str(), [dataFolder](benchmark::State& state) {
        for (auto _ : state) {
            // The store lives for one iteration, so its destruction is timed along with the
            // opening.
            ProgressStore store(dataFolder);
            if (store.open() != StoreOpening::Opened)
                state.SkipWithError("the store did not open");
        }
    }));
}

void printProgressSummary(const RatioReporter& reporter)
{
    if (reporter.medianSeconds(RecordName) <= 0)
        return;
    std::printf("\nThe progress store (SQLite in WAL mode, synchronous=NORMAL)\n");
    std::printf("  %-36s %11s %11s\n", "", "median us", "least us");
    for (const auto& [label, name] :
         {std::pair{"one answer recorded", RecordName}, std::pair{"100,000 answers read", ReadName},
          std::pair{"store of 100,000 opened", OpenName}})
        std::printf("  %-36s %11.1f %11.1f\n", label, reporter.medianSeconds(name) * 1e6,
                    reporter.minimumSeconds(name) * 1e6);
}
