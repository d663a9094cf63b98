#include "LearningBenchmarks.h"

#include "RatioReporter.h"
#include "bank/Bank.h"
#include "bank/BankSearch.h"
#include "bank/QuestionDigest.h"
#include "files/DataFolder.h"
#include "practice/LearningMemory.h"
#include "practice/PracticeSession.h"
#include "practice/ProgressStore.h"
#include "practice/StudyDay.h"
#include "practice/StudyList.h"
#include "practice/TodayPlan.h"
#include "readiness/ExamDayPlan.h"
#include "readiness/PlanText.h"
#include "readiness/Readiness.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

std::string named(const char* what, const BenchBank& bank)
{
    return std::string(what) + "/" + bank.label();
}

QList<QString> codesOf(const Bank& bank)
{
    QList<QString> codes;
    for (qsizetype i = 0; i < bank.distinctCodeCount(); ++i) {
        const Question question = bank.examQuestion(i);
        codes.append(question.textOf(question.code));
    }
    return codes;
}

// A copy of the bank's data folder whose record holds `answers` answers
// spread over the last 60 days, four in five right, with their memory.
QString folderWithRecord(const BenchBank& bank, qsizetype answers, const QString& workFolder)
{
    const QString folder
        = QDir(workFolder).filePath(QString::fromStdString("record-" + bank.label() + "-" + std::to_string(answers)));
    if (QFileInfo::exists(QDir(folder).filePath(ProgressStore::fileName())))
        return folder;
    QDir().mkpath(folder);
    QFile::remove(DataFolder::bankFile(folder));
    QFile::copy(bank.path, DataFolder::bankFile(folder));
    const QList<QString> codes = codesOf(Bank::read(bank.path));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 span = 60 * StudyDay::DayMs;
    std::mt19937_64 random(2026);
    QList<AnswerRecord> records;
    records.reserve(answers);
    for (qsizetype i = 0; i < answers; ++i) {
        const QString& code = codes.at(qsizetype(random() % quint64(codes.size())));
        const qint64 at = now - span + qint64(random() % quint64(span));
        records.append(AnswerRecord{code, at, random() % 5 != 0, QStringLiteral("A"), 6000, AnswerMode::Review, 0});
    }
    ProgressStore store(folder);
    store.open();
    store.record(records, {});
    LearningMemory memory(folder, LearningMemory::systemClock());
    memory.open();
    memory.rebuildIfNeeded();
    return folder;
}

// Answers, or the readiness of the page (`page`), measured while the memory
// model of the record in `folder` is fitted in its thread.
void measureWhileFitting(benchmark::State& state, const QString& folder, bool page)
{
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    LearningMemory memory(folder, [&now] { return now; });
    memory.open();
    const ReadinessOutline outline(std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(folder))));
    memory.startFit();
    for (auto _ : state) {
        if (page) {
            benchmark::DoNotOptimize(readinessOf(outline, memory).classes);
        } else {
            ++now;
            memory.recordAnswer(QStringLiteral("BENCH"), true, QStringLiteral("A"), 5000, AnswerMode::Practice);
        }
    }
    if (!memory.fitIsRunning())
        state.SkipWithError("the fit was over before the measurement");
}

} // namespace

void registerLearningBenchmarks(const BenchBank& bank, qsizetype storedAnswers, const QString& workFolder)
{
    const QString folder = folderWithRecord(bank, storedAnswers, workFolder);

    // What the progress page computes again after an answer: every question's
    // chance and coverage, each chapter, and the pass chance of every class.
    benchmark::RegisterBenchmark(named("Readiness", bank).c_str(), [folder](benchmark::State& state) {
        LearningMemory memory(folder, LearningMemory::systemClock());
        memory.open();
        const ReadinessOutline outline(std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(folder))));
        for (auto _ : state) {
            const Readiness readiness = readinessOf(outline, memory);
            benchmark::DoNotOptimize(readiness.classes);
        }
    });

    // A submitted answer, as "提交" records it: the store written and the
    // memory updated. The first write of a run also checks the whole file;
    // it is measured on its own below.
    benchmark::RegisterBenchmark(named("RecordAnswer", bank).c_str(), [folder](benchmark::State& state) {
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        LearningMemory memory(folder, [&now] { return now; });
        memory.open();
        memory.recordAnswer(QStringLiteral("BENCH"), true, QStringLiteral("A"), 5000, AnswerMode::Practice);
        for (auto _ : state) {
            ++now;
            memory.recordAnswer(QStringLiteral("BENCH"), now % 2 == 0, QStringLiteral("B"), 5000, AnswerMode::Practice);
        }
    })->Unit(benchmark::kMicrosecond);

    // A note kept, as a pause in typing keeps it: a changed text each time.
    benchmark::RegisterBenchmark(named("NoteSaved", bank).c_str(), [folder](benchmark::State& state) {
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        LearningMemory memory(folder, [&now] { return now; });
        memory.open();
        memory.setNote(QStringLiteral("BENCH"), QStringLiteral("开始"));
        qint64 typed = 0;
        for (auto _ : state) {
            ++now;
            memory.setNote(QStringLiteral("BENCH"), QStringLiteral("这道题的要点：单位是瓦，第 %1 次改").arg(++typed));
        }
    })->Unit(benchmark::kMicrosecond);

    // The versions of the bank's questions checked at a read of the bank, as
    // every practice start reads it: each question's digest, and the record's
    // versions compared with them (kept already: nothing changed).
    benchmark::RegisterBenchmark(named("DigestsChecked", bank).c_str(), [folder](benchmark::State& state) {
        LearningMemory memory(folder, LearningMemory::systemClock());
        memory.open();
        const Bank read = Bank::read(DataFolder::bankFile(folder));
        const auto digestsOf = [&read] {
            QHash<QString, qint64> digests;
            digests.reserve(read.distinctCodeCount());
            for (qsizetype i = 0; i < read.distinctCodeCount(); ++i) {
                const Question question = read.examQuestion(i);
                digests.insert(question.textOf(question.code), qint64(questionDigest(question)));
            }
            return digests;
        };
        memory.readBank(digestsOf());
        if (memory.questionVersions().byCode().size() < read.distinctCodeCount()) {
            state.SkipWithError("the record keeps no version of the bank's questions");
            return;
        }
        for (auto _ : state) {
            if (memory.readBank(digestsOf()) != 0) {
                state.SkipWithError("a question changed between two reads");
                return;
            }
        }
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark(named("FirstAnswerOfRun", bank).c_str(), [folder](benchmark::State& state) {
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (auto _ : state) {
            state.PauseTiming();
            auto memory = std::make_unique<LearningMemory>(folder, [&now] { return now; });
            memory->open();
            ++now;
            state.ResumeTiming();
            memory->recordAnswer(QStringLiteral("BENCH"), true, QStringLiteral("A"), 5000, AnswerMode::Practice);
            state.PauseTiming();
            memory.reset();
            state.ResumeTiming();
        }
    })->Unit(benchmark::kMillisecond);

    // The review's list: every question's recall today, then the list.
    benchmark::RegisterBenchmark(named("DueList", bank).c_str(), [folder, bank](benchmark::State& state) {
        LearningMemory memory(folder, LearningMemory::systemClock());
        memory.open();
        const Bank read = Bank::read(bank.path);
        std::mt19937_64 random(1);
        for (auto _ : state) {
            StudyContext context;
            context.recall = memory.recall();
            context.today = memory.today();
            benchmark::DoNotOptimize(studyList(read, StudyMode::Review, context, random).size());
        }
    })->Unit(benchmark::kMillisecond);

    // The start of the drill with the record, and without one beside the same bank.
    benchmark::RegisterBenchmark(named("StartWithRecord", bank).c_str(), [folder](benchmark::State& state) {
        for (auto _ : state) {
            PracticeSession session(folder, AnswerShuffler(1));
            session.startUp();
            benchmark::DoNotOptimize(session.currentNumber());
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(named("StartWithoutRecord", bank).c_str(), [bank](benchmark::State& state) {
        for (auto _ : state) {
            PracticeSession session(bank.dataFolder, AnswerShuffler(1));
            session.startUp();
            benchmark::DoNotOptimize(session.currentNumber());
        }
    })->Unit(benchmark::kMillisecond);

    // A keystroke in the search box: two characters typed, of a word found in
    // many questions and of one found in none.
    benchmark::RegisterBenchmark(named("SearchKeystroke", bank).c_str(), [bank](benchmark::State& state) {
        const BankSearch search(std::make_shared<const Bank>(Bank::read(bank.path)));
        const QString typed[] = {QStringLiteral("天线"), QStringLiteral("琴弦")};
        std::size_t i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(search.find(typed[i++ % 2]).more);
    })->Unit(benchmark::kMillisecond);
    // The same with the notes of 1,000 questions searched too.
    benchmark::RegisterBenchmark(named("SearchKeystrokeWithNotes", bank).c_str(), [bank](benchmark::State& state) {
        const auto read = std::make_shared<const Bank>(Bank::read(bank.path));
        const BankSearch search(read);
        QHash<QString, QString> notes;
        for (qsizetype i = 0; i < std::min<qsizetype>(1000, read->distinctCodeCount()); ++i) {
            const Question question = read->examQuestion(i);
            notes.insert(question.textOf(question.code),
                         QStringLiteral("第 %1 题：先看单位，再看题目问的是哪一个量；记住天线的长度和频率的关系").arg(i));
        }
        const QString typed[] = {QStringLiteral("天线"), QStringLiteral("琴弦")};
        std::size_t i = 0;
        for (auto _ : state) {
            const QString& text = typed[i++ % 2];
            benchmark::DoNotOptimize(search.find(text, BankSearch::notesHolding(text, notes)).more);
        }
    })->Unit(benchmark::kMillisecond);
    // The first keystroke also decodes the bank for the search.
    benchmark::RegisterBenchmark(named("SearchIndex", bank).c_str(), [bank](benchmark::State& state) {
        const auto read = std::make_shared<const Bank>(Bank::read(bank.path));
        for (auto _ : state) {
            const BankSearch search(read);
            benchmark::DoNotOptimize(search.find(QStringLiteral("天")).more);
        }
    })->Unit(benchmark::kMillisecond);
}

void registerRecordSizeBenchmarks(const BenchBank& national, const QList<qsizetype>& sizes, const QString& workFolder)
{
    for (const qsizetype answers : sizes) {
        const QString folder = folderWithRecord(national, answers, workFolder);
        const std::string size = "/" + std::to_string(answers);
        // The first showing of the page in a run: the record opened, the
        // readiness of every class, the mocks for the history chart.
        benchmark::RegisterBenchmark(("ReadinessFirstShow" + size).c_str(), [folder](benchmark::State& state) {
            const ReadinessOutline outline(std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(folder))));
            for (auto _ : state) {
                LearningMemory memory(folder, LearningMemory::systemClock());
                memory.open();
                const Readiness readiness = readinessOf(outline, memory);
                benchmark::DoNotOptimize(readiness.classes);
                benchmark::DoNotOptimize(mockHistory(memory.mocks()).size());
            }
        })->Unit(benchmark::kMillisecond);
        // "导入学习记录" of the whole record into a new one: checked, merged,
        // and the memory computed again from every answer.
        benchmark::RegisterBenchmark(
            ("ImportRecord" + size).c_str(),
            [folder, workFolder](benchmark::State& state) {
                const QString file = QDir(folder).filePath(ProgressStore::fileName());
                int run = 0;
                for (auto _ : state) {
                    state.PauseTiming();
                    const QString into = QDir(workFolder).filePath(QStringLiteral("import-%1").arg(++run));
                    QDir(into).removeRecursively();
                    QDir().mkpath(into);
                    auto memory = std::make_unique<LearningMemory>(into, LearningMemory::systemClock());
                    memory->open();
                    state.ResumeTiming();
                    const ProgressStore::Merged merged = memory->importFrom(file);
                    state.PauseTiming();
                    if (merged.answers <= 0)
                        state.SkipWithError("nothing was imported");
                    memory.reset();
                    QDir(into).removeRecursively();
                    state.ResumeTiming();
                }
            })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3);
    }

    // The plan to an exam 30 days out at the default 30 minutes a day and
    // both chances on its day, as the progress page draws them; and an exam
    // 10 days out that 10 minutes a day cannot prepare for, with the
    // searches for the minutes needed and for a later date.
    const QString planned = folderWithRecord(national, sizes.constFirst(), workFolder);
    for (const bool tooShort : {false, true}) {
        benchmark::RegisterBenchmark(
            tooShort ? "ExamDayPlanTooShort" : "ExamDayPlan",
            [planned, tooShort](benchmark::State& state) {
                const ReadinessOutline outline(std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(planned))));
                LearningMemory memory(planned, LearningMemory::systemClock());
                memory.open();
                const PlanSettings settings{
                    memory.today() + (tooShort ? 10 : 30), ExamClass::A,       tooShort ? 10 : 30,
                    memory.secondsPerQuestion(),           memory.retention(), memory.todayCounts()};
                for (auto _ : state) {
                    const ExamDayPlan plan = examDayPlanOf(outline, readinessRecordOf(memory), settings);
                    if (tooShort && plan.fits)
                        state.SkipWithError("ten minutes were enough");
                    benchmark::DoNotOptimize(plan.passKept);
                }
            })
            ->Unit(benchmark::kMillisecond);
    }
    // "今天：复习 …" after an answer: today's share of the plan and its line.
    benchmark::RegisterBenchmark("TodayLine", [planned](benchmark::State& state) {
        const QList<QString> codes = codesOf(Bank::read(DataFolder::bankFile(planned)));
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        LearningMemory memory(planned, [&now] { return now; });
        memory.open();
        memory.setSetting(Settings::ExamDate, QDate::fromJulianDay(memory.today() + 30).toString(Qt::ISODate));
        for (auto _ : state)
            benchmark::DoNotOptimize(todayLine(todayPlanOf(memory, codes)));
        memory.setSetting(Settings::ExamDate, QString());
    })->Unit(benchmark::kMillisecond);

    // An answer, and the readiness of the page, while the memory model is
    // fitted to the record of 100,000 answers in its thread: the window's
    // work shares the machine with it.
    const QString fitted = folderWithRecord(national, sizes.constFirst(), workFolder);
    for (const bool page : {false, true}) {
        benchmark::RegisterBenchmark(
            page ? "ReadinessWhileFitting" : "AnswerWhileFitting",
            [fitted, page](benchmark::State& state) { measureWhileFitting(state, fitted, page); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(page ? 20 : 200);
    }

    // An answer while another program holds the record's write lock: it
    // waits in memory after a moment rather than for the lock.
    const QString folder = folderWithRecord(national, sizes.constFirst(), workFolder);
    benchmark::RegisterBenchmark("AnswerWhileLocked", [folder](benchmark::State& state) {
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        LearningMemory memory(folder, [&now] { return now; });
        memory.open();
        std::promise<void> locked;
        std::promise<void> release;
        std::thread holder([&] {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(QDir(folder).filePath(ProgressStore::fileName())).constData(), &db);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked.set_value();
            release.get_future().wait();
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        locked.get_future().wait();
        for (auto _ : state) {
            ++now;
            memory.recordAnswer(QStringLiteral("BENCH"), true, QStringLiteral("A"), 5000, AnswerMode::Practice);
        }
        if (memory.waitingAnswers() == 0)
            state.SkipWithError("the answers were written through the lock");
        release.set_value();
        holder.join();
    })->Unit(benchmark::kMillisecond);
}

void printLearningSummary(const RatioReporter& reporter, const BenchBank& national, const BenchBank& large)
{
    std::printf("\nThe learning record: median real time in ms (bounds for the national bank with 100,000 answers)\n");
    std::printf("  %-44s %12s %12s\n", "", national.label().c_str(), large.label().c_str());
    const auto row = [&](const char* label, const char* name) {
        std::printf("  %-44s %12.3f %12.3f\n", label, reporter.medianSeconds(named(name, national)) * 1e3,
                    reporter.medianSeconds(named(name, large)) * 1e3);
    };
    row("answer recorded (<= 2 ms)", "RecordAnswer");
    row("first answer of a run (<= 20 ms)", "FirstAnswerOfRun");
    row("due list (<= 20 ms)", "DueList");
    row("start with the record", "StartWithRecord");
    row("start without one (<= 30 ms less)", "StartWithoutRecord");
    row("search, a keystroke (<= 20 ms)", "SearchKeystroke");
    row("search with 1,000 notes (<= 20 ms)", "SearchKeystrokeWithNotes");
    row("a note kept (<= 2 ms)", "NoteSaved");
    row("digests checked at a read of the bank (<= 5 ms)", "DigestsChecked");
    row("search, the first keystroke", "SearchIndex");
    row("readiness of all three classes (<= 30 ms)", "Readiness");
}

void printRecordSizeSummary(const RatioReporter& reporter, const QList<qsizetype>& sizes)
{
    std::printf("\nThe record's size, on the 1,400-question bank: median real time in ms\n");
    std::printf("  %-44s", "answers");
    for (const qsizetype size : sizes)
        std::printf(" %12lld", static_cast<long long>(size));
    std::printf("\n");
    const auto row = [&](const char* label, const std::string& name, const std::string& suffix = {}) {
        std::printf("  %-44s", label);
        for (const qsizetype size : sizes)
            std::printf(" %12.1f", reporter.medianSeconds(name + "/" + std::to_string(size) + suffix) * 1e3);
        std::printf("\n");
    };
    row("first showing of the progress page (<= 100)", "ReadinessFirstShow");
    row("import into a new record (<= 3,000 at 100,000)", "ImportRecord", "/repeats:3");
    std::printf("  %-44s %12.1f\n", "an answer while the record is locked (~100)",
                reporter.medianSeconds("AnswerWhileLocked") * 1e3);
    std::printf("  %-44s %12.1f\n", "an answer while the model is fitted (<= 2)",
                reporter.medianSeconds("AnswerWhileFitting/iterations:200") * 1e3);
    std::printf("  %-44s %12.1f\n", "readiness while the model is fitted (<= 30)",
                reporter.medianSeconds("ReadinessWhileFitting/iterations:20") * 1e3);
    std::printf("  %-44s %12.1f\n", "plan, 30 days out, both chances (<= 50)",
                reporter.medianSeconds("ExamDayPlan") * 1e3);
    std::printf("  %-44s %12.1f\n", "plan too short, with its searches",
                reporter.medianSeconds("ExamDayPlanTooShort") * 1e3);
    std::printf("  %-44s %12.3f\n", "today's line after an answer (<= 2)", reporter.medianSeconds("TodayLine") * 1e3);
}
