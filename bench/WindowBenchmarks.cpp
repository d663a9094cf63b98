/*
 * Times creating and first showing the main window, once with an empty data folder and once with a
 * bank, and each of these up to two end points. An event filter tells when the window has painted,
 * while teardown runs with the clock stopped. The names built from end point and bank size link
 * registration to the summary, which prints each pair and what the bank adds in percent.
 */
#include "WindowBenchmarks.h"
#include "ScriptedDialogs.h"

#include "app/UserDialogs.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// How far a start is timed: up to the end of show(), which runs the first
// show's handler, or on until the window has painted itself once.
enum class StartEnd { Shown, Painted };

std::string startName(StartEnd end, const std::string& what)
{
    return std::string(end == StartEnd::Shown ? "window start/" : "window start, first paint/") + what;
}

// Notes the first paint event delivered to the window it is installed on. Returning false lets the
// event go on, so the window still paints.
class PaintWatcher : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Creates the window and runs its first show, which reads the hard list,
// starts practice and shows the first question.
void benchmarkStart(benchmark::State& state, const QString& dataFolder, StartEnd end)
{
    // One set of scripted dialogs serves all iterations, so the check after the loop covers each
    // start.
    ScriptedDialogs dialogs;
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(dataFolder, dialogs, AnswerShuffler(1));
        PaintWatcher watcher;
        window->installEventFilter(&watcher);
        window->show();
        // With StartEnd::Shown the condition fails at once and no events are run. The limit of
        // 1000 rounds keeps a window that does not paint from hanging the benchmark.
        for (int round = 0; end == StartEnd::Painted && !watcher.painted && round < 1000; ++round)
            QCoreApplication::processEvents();
        state.PauseTiming();
        if (end == StartEnd::Painted && !watcher.painted)
            state.SkipWithError("the window did not paint");
        // Destroys the window while its watcher still exists and the clock is stopped.
        window.reset();
        // Clears events left over from this window, which would otherwise be charged to the next
        // start.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // A start that brought up a box took another path than the plain one, so its time is reported
    // as an error.
    if (!dialogs.shown().isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("a box was shown: ") + dialogs.shown()));
}

} // namespace

void registerWindowBenchmarks(const BenchBank& bank, const QString& emptyDataFolder)
{
    // The folder gets no bank file here, which makes it the "no bank" case.
    QDir().mkpath(emptyDataFolder);
    for (const StartEnd end : {StartEnd::Shown, StartEnd::Painted}) {
        withMinimum(benchmark::RegisterBenchmark(
            startName(end, "no bank").c_str(),
            [emptyDataFolder, end](benchmark::State& state) { benchmarkStart(state, emptyDataFolder, end); }));
        withMinimum(benchmark::RegisterBenchmark(
            startName(end, std::to_string(bank.questions)).c_str(),
            [bank, end](benchmark::State& state) { benchmarkStart(state, bank.dataFolder, end); }));
    }
}

void printWindowSummary(const RatioReporter& reporter, const BenchBank& bank)
{
    bool headed = false;
    for (const StartEnd end : {StartEnd::Shown, StartEnd::Painted}) {
        const std::string without = startName(end, "no bank");
        const std::string with = startName(end, std::to_string(bank.questions));
        // The percentages need both figures, and a missing one would be a division by zero or a
        // meaningless row.
        if (reporter.medianSeconds(without) <= 0 || reporter.medianSeconds(with) <= 0)
            continue;
        if (!headed) {
            headed = true;
            std::printf("\nWindow start (MainWindow created and first shown, offscreen)\n");
            std::printf("  %-36s %11s %11s\n", "", "median us", "least us");
        }
        for (const std::string& name : {without, with})
            std::printf("  %-36s %11.1f %11.1f\n", name.c_str(), reporter.medianSeconds(name) * 1e6,
                        reporter.minimumSeconds(name) * 1e6);
        // Medians of 2000 us without and 2500 us with the bank print as 25.0%. A negative value
        // means the start with the bank was faster.
        std::printf("  %-36s %10.1f%% %10.1f%%\n", "the bank adds",
                    (reporter.medianSeconds(with) / reporter.medianSeconds(without) - 1) * 100,
                    (reporter.minimumSeconds(with) / reporter.minimumSeconds(without) - 1) * 100);
    }
}
