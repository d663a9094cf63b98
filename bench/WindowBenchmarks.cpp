#include "WindowBenchmarks.h"

#include "UserDialogs.h"
#include "uMain.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

std::string startName(const char* what)
{
    return std::string("window start/") + what;
}

// Answers no box; a box that the start shows makes the benchmark fail.
class SilentDialogs : public UserDialogs
{
public:
    void showMessage(const QString& text) override { m_shown = text; }
    void showError(const QString& text) override { m_shown = text; }
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }

    const QString& shown() const { return m_shown; }

private:
    QString m_shown;
};

// Creates the window and runs its first show, which reads the hard list,
// starts practice and shows the first question.
void benchmarkStart(benchmark::State& state, const QString& dataFolder)
{
    SilentDialogs dialogs;
    for (auto _ : state) {
        auto window = std::make_unique<TfrmMain>(dataFolder, dialogs, AnswerShuffler(1));
        window->show();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!dialogs.shown().isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("a box was shown: ") + dialogs.shown()));
}

} // namespace

void registerWindowBenchmarks(const BenchBank& bank, const QString& emptyDataFolder)
{
    QDir().mkpath(emptyDataFolder);
    withMinimum(benchmark::RegisterBenchmark(startName("no bank").c_str(), [emptyDataFolder](benchmark::State& state) {
        benchmarkStart(state, emptyDataFolder);
    }));
    withMinimum(benchmark::RegisterBenchmark(startName(std::to_string(bank.questions).c_str()).c_str(),
                                 [bank](benchmark::State& state) { benchmarkStart(state, bank.dataFolder); })
        );
}

void printWindowSummary(const RatioReporter& reporter, const BenchBank& bank)
{
    const std::string without = startName("no bank");
    const std::string with = startName(std::to_string(bank.questions).c_str());
    if (reporter.medianSeconds(without) <= 0 || reporter.medianSeconds(with) <= 0)
        return;
    std::printf("\nWindow start (TfrmMain created and first shown, offscreen)\n");
    std::printf("  %-36s %11s %11s\n", "", "median us", "least us");
    std::printf("  %-36s %11.1f %11.1f\n", "no bank", reporter.medianSeconds(without) * 1e6,
                reporter.minimumSeconds(without) * 1e6);
    std::printf("  %-36s %11.1f %11.1f\n", (std::to_string(bank.questions) + "-question bank").c_str(),
                reporter.medianSeconds(with) * 1e6, reporter.minimumSeconds(with) * 1e6);
    std::printf("  the bank adds %.1f %% (medians), %.1f %% (least times)\n",
                (reporter.medianSeconds(with) / reporter.medianSeconds(without) - 1) * 100,
                (reporter.minimumSeconds(with) / reporter.minimumSeconds(without) - 1) * 100);
}
