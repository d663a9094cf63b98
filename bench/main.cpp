// Benchmarks of what a user waits for: the bank read into memory, a click on
// "下一题", a mock exam paper drawn, the window's start, a question shown
// with its figure, a folder of figures imported, an answer recorded in the
// progress store and the store read back. The learning record's benchmarks
// are drill_learning_bench, a program of their own (see learning_main.cpp).
//
// Banks of the 2025 layout are generated into a temporary folder: one of about
// the size of the national bank and one a hundred times larger, each in GBK
// with CR LF and in UTF-8 with LF. The read of each bank is printed after the
// run as a ratio to its floor measured in the same run (see FloorRead.h).

#include "AllocationCounter.h"
#include "BankBenchmarks.h"
#include "BankGenerator.h"
#include "FigureBenchmarks.h"
#include "LongTextBenchmarks.h"
#include "ProgressBenchmarks.h"
#include "RatioReporter.h"
#include "WindowBenchmarks.h"
#include "files/DataFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype NationalBankQuestions = 1400;
constexpr qsizetype LargeBankQuestions = 140000;

BenchBank makeBank(const QTemporaryDir& folder, qsizetype questions, bool utf8)
{
    BenchBank bank;
    bank.questions = questions;
    bank.utf8 = utf8;
    bank.dataFolder = folder.filePath(QString::fromStdString(bank.label()));
    QDir().mkpath(bank.dataFolder);
    bank.path = DataFolder::bankFile(bank.dataFolder);
    BankGenerator::writeNationalBank(bank.path, questions,
                                     utf8 ? BankGenerator::TextForm::Utf8Lf : BankGenerator::TextForm::GbkCrLf);
    bank.bytes = QFileInfo(bank.path).size();
    return bank;
}

// Defaults for a run on a busy two-core machine: repetitions interleaved at
// random, so that a spell of load hits every benchmark alike, and medians.
// Flags given on the command line come later and win.
std::vector<char*> withDefaultFlags(int argc, char* argv[])
{
    static char repetitions[] = "--benchmark_repetitions=15";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> arguments{argv[0], repetitions, interleaving, aggregates};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

void printRatio(const RatioReporter& reporter, const char* label, const std::string& name, const std::string& floor)
{
    const double median = reporter.medianSeconds(name);
    const double minimum = reporter.minimumSeconds(name);
    const double floorMedian = reporter.medianSeconds(floor);
    const double floorMinimum = reporter.minimumSeconds(floor);
    if (median <= 0 || floorMedian <= 0 || minimum <= 0 || floorMinimum <= 0)
        return;
    std::printf("  %-36s %11.1f %11.1f %9.2f %9.2f\n", label, median * 1e6, minimum * 1e6, median / floorMedian,
                minimum / floorMinimum);
}

void printSummary(const RatioReporter& reporter, const std::vector<BenchBank>& banks, const BenchBank& national)
{
    std::printf("\nReal time per call over the repetitions, and the bank's read as a ratio to the floor of the"
                " same bank in this run\n");
    for (const BenchBank& bank : banks) {
        const std::string floor = floorName(bank);
        if (reporter.medianSeconds(floor) <= 0)
            continue;
        std::printf("\n%lld questions, %.2f MB, %s\n", static_cast<long long>(bank.questions),
                    static_cast<double>(bank.bytes) / 1e6, bank.utf8 ? "UTF-8 with LF" : "GBK with CR LF");
        std::printf("  %-36s %11s %11s %9s %9s\n", "", "median us", "least us", "median", "least");
        printRatio(reporter, "floor (read + memchr LF)", floor, floor);
        printRatio(reporter, "bank read into memory", bankReadName(bank), floor);
        printRatio(reporter, "step (下一题 in the core)", stepName(bank), floor);
        printRatio(reporter, "exam paper drawn (class C)", examDrawName(bank), floor);
        const double held = reporter.counter(bankReadName(bank), "held_B");
        const double peak = reporter.counter(bankReadName(bank), "peak_B");
        if (held > 0)
            std::printf("  memory held for the bank %.2f MB (%.2f x the file), at most %.2f MB while reading (%s)\n",
                        held / 1e6, held / static_cast<double>(bank.bytes), peak / 1e6,
                        AllocationCounter::countsMalloc() ? "malloc and operator new" : "operator new only");
    }
    printWindowSummary(reporter, national);
    printFigureSummary(reporter);
    printLongTextSummary(reporter);
    printProgressSummary(reporter);
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<char*> arguments = withDefaultFlags(argc, argv);
    int benchmarkArgc = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&benchmarkArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, arguments.data()))
        return 1;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(benchmarkArgc, arguments.data());

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const std::vector<BenchBank> banks{
        makeBank(folder, NationalBankQuestions, false), makeBank(folder, LargeBankQuestions, false),
        makeBank(folder, NationalBankQuestions, true), makeBank(folder, LargeBankQuestions, true)};
    const BenchBank& national = banks.front();
    for (const BenchBank& bank : banks)
        registerReadBenchmarks(bank);
    for (const BenchBank& bank : {banks[0], banks[1]})
        registerDrillBenchmarks(bank);
    registerWindowBenchmarks(national, folder.filePath(QStringLiteral("empty")));
    registerFigureBenchmarks(folder.path());
    registerLongTextBenchmarks(folder.path());
    registerProgressBenchmarks(folder.path());
    registerHostileBankBenchmarks(folder.path());

    RatioReporter reporter(isatty(fileno(stdout)) != 0 ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter, banks, national);
    return 0;
}
