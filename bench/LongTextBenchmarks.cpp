/*
 * Measures how two window operations scale with text length: stepping to a question and handing in
 * a paper, each at two sizes. Registration writes the step bank to disk and parses the paper's
 * bank straight away, while the lambdas run later and so hold the folder or the shared bank by
 * value. The summary finds its figures through the same name functions used at registration, then
 * divides the larger size's median by the smaller one's.
 */
#include "LongTextBenchmarks.h"
#include "ScriptedDialogs.h"

#include "app/UserDialogs.h"
#include "app/uExam.h"
#include "app/MainWindow.h"
#include "bank/Bank.h"
#include "files/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// The second size is twice the first, which is why a ratio near 2 means linear growth. The
// summary's column headings spell out both numbers and have to change with them.
constexpr int Sizes[] = {100000, 200000};

std::string stepName(int size)
{
    return "step with a long question/" + std::to_string(size);
}

std::string handInName(int size)
{
    return "hand-in with long values/" + std::to_string(size);
}

// Three questions whose question line, or section line, is one run of `size` letters.
QByteArray longBank(int size, bool longSections)
{
    const QByteArray run(size, 'x');
    QByteArray bank;
    for (int q = 1; q <= 3; ++q) {
        bank += "[P]" + (longSections ? run : QByteArray("1.1")) + "\r\n[I]Q" + QByteArray::number(q) + "\r\n[Q]"
            + (longSections ? QByteArray("q") : run) + "\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n";
    }
    return bank;
}

} // namespace

void registerLongTextBenchmarks(const QString& folder)
{
    for (const int size : Sizes) {
        const QString dataFolder = folder + QStringLiteral("/long-%1").arg(size);
        QDir().mkpath(dataFolder);
        QFile bank(DataFolder::bankFile(dataFolder));
        if (bank.open(QIODevice::WriteOnly))
            bank.write(longBank(size, false));
        bank.close();

        // "下一题" at the end of the bank shows the last question again.
        withMinimum(benchmark::RegisterBenchmark(stepName(size).c_str(), [dataFolder](benchmark::State& state) {
            ScriptedDialogs dialogs({.answerYes = true});
            MainWindow window(dataFolder, dialogs, AnswerShuffler(1));
            window.show();
            auto* next = window.findChild<QPushButton*>(QStringLiteral("btNext"));
            // Two clicks lead from the first of the three questions to the third, so the timed
            // clicks all show the same question.
            next->click();
            next->click();
            for (auto _ : state) {
                next->click();
                // Runs the repaint the click has queued, so that painting the long text counts
                // too.
                QCoreApplication::processEvents();
            }
        }));

        // The text holds six blocks: three with a long section, then three with a long question.
        // The shared pointer lets copies of the lambda use one parsed bank.
        const auto paperBank
            = std::make_shared<const Bank>(Bank::fromContent(longBank(size, true) + longBank(size, false)));
        withMinimum(benchmark::RegisterBenchmark(handInName(size).c_str(), [paperBank](benchmark::State& state) {
            ScriptedDialogs dialogs({.answerYes = true});
            for (auto _ : state) {
                // Building, showing and starting a fresh exam stay out of the figure. The exam's
                // destruction at the end of the loop body falls inside it.
                state.PauseTiming();
                TfrmExam exam(paperBank, QString(), dialogs, ExamSources{[] { return qint64(0); }, 1},
                              [](const QList<Entry>& entries) { return entries.size(); });
                exam.show();
                exam.findChild<QPushButton*>(QStringLiteral("btStartExam"))->click();
                QCoreApplication::processEvents();
                state.ResumeTiming();
                exam.btHandInClick();
                QCoreApplication::processEvents();
            }
        }));
    }
}

void printLongTextSummary(const RatioReporter& reporter)
{
    std::printf("\nLong values at two sizes (offscreen); linear growth doubles the time\n");
    std::printf("  %-36s %11s %11s %11s\n", "", "100,000 ms", "200,000 ms", "ratio");
    for (const auto& [label, name] :
         {std::pair{"step with a long question", &stepName}, std::pair{"hand-in with long values", &handInName}}) {
        const double small = reporter.medianSeconds(name(Sizes[0]));
        const double large = reporter.medianSeconds(name(Sizes[1]));
        // A median of 0 means the benchmark did not run, for instance under a filter; the row is
        // left out and no division by zero occurs.
        if (small <= 0 || large <= 0)
            continue;
        // Medians of 0.012 s and 0.025 s print as 12.0, 25.0 and 2.08.
        std::printf("  %-36s %11.1f %11.1f %11.2f\n", label, small * 1e3, large * 1e3, large / small);
    }
}
