// Benchmarks of the question bank reader against the cost of reading the file.
//
// Two banks are generated into a temporary folder: one of about the size of a
// real national bank and one a hundred times larger. Every reader figure is
// printed after the run as a ratio to the floor of the same bank measured in
// the same run (see FloorRead.h).

#include "AllocationCounter.h"
#include "BankGenerator.h"
#include "bank/BankLineReader.h"
#include "files/DataFolder.h"
#include "ExamBenchmarks.h"
#include "FigureBenchmarks.h"
#include "RatioReporter.h"
#include "ReaderBenchmarks.h"
#include "WindowBenchmarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype NationalBankQuestions = 1400;
constexpr qsizetype LargeBankQuestions = 140000;

BenchBank makeBank(const QTemporaryDir& folder, qsizetype questions)
{
    BenchBank bank;
    bank.dataFolder = folder.filePath(QString::number(questions));
    QDir().mkpath(bank.dataFolder);
    bank.path = DataFolder::bankFile(bank.dataFolder);
    bank.questions = questions;
    BankGenerator::writeBank(bank.path, questions);
    bank.bytes = QFileInfo(bank.path).size();
    return bank;
}

// The bank of `questions` questions as UTF-8, where every line has to be
// checked to tell the bank's encoding.
BenchBank makeUtf8Bank(const QTemporaryDir& folder, qsizetype questions)
{
    BenchBank bank;
    bank.label = std::to_string(questions) + "-utf8";
    bank.dataFolder = folder.filePath(QString::fromStdString(bank.label));
    QDir().mkpath(bank.dataFolder);
    bank.path = DataFolder::bankFile(bank.dataFolder);
    bank.questions = questions;
    QStringDecoder gbk("GB18030");
    const QByteArray utf8 = QString(gbk.decode(BankGenerator::generate(questions))).toUtf8();
    QFile file(bank.path);
    if (!file.open(QIODevice::WriteOnly) || file.write(utf8) != utf8.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(bank.path));
    file.close();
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
    std::printf("\nReal time per call over the repetitions, and its ratio to the floor of the same bank"
                " in this run\n");
    for (const BenchBank& bank : banks) {
        const std::string floor = floorName(bank);
        if (reporter.medianSeconds(floor) <= 0)
            continue;
        std::printf("\n%lld questions, %.1f MB%s\n", static_cast<long long>(bank.questions),
                    static_cast<double>(bank.bytes) / 1e6, bank.label.empty() ? "" : ", UTF-8");
        std::printf("  %-36s %11s %11s %9s %9s\n", "", "median us", "least us", "median", "least");
        printRatio(reporter, "floor (read + memchr LF)", floor, floor);
        printRatio(reporter, "ReadAllList", allListName(bank), floor);
        printRatio(reporter, "ReadQuestionBlock, last entry", lastBlockName(bank), floor);
        printRatio(reporter, "ReadQuestionBlock, missing entry", missingBlockName(bank), floor);
        printRatio(reporter, "StepQuestion(true), mean over bank", nextClickName(bank), floor);
        printRatio(reporter, "exam paper drawn (class C)", examDrawName(bank), floor);
    }

    std::printf("\nHeap during one ReadQuestionBlock (%s; the reader's buffer is %lld bytes,"
                " the longest line %lld bytes):\n",
                AllocationCounter::countsMalloc() ? "operator new and malloc" : "operator new only",
                static_cast<long long>(BankLineReader::BufferSize), static_cast<long long>(BankGenerator::LongestLine));
    for (const BenchBank& bank : banks) {
        for (const std::string& name : {lastBlockName(bank), missingBlockName(bank)}) {
            const double peak = reporter.counter(name, "peak_B");
            if (peak <= 0)
                continue;
            std::printf("  %-40s peak %8.0f B (%5.0f B above the buffer), total %8.0f B in %3.0f allocations\n",
                        name.c_str(), peak, peak - static_cast<double>(BankLineReader::BufferSize),
                        reporter.counter(name, "alloc_B"), reporter.counter(name, "allocs"));
        }
    }
    printWindowSummary(reporter, national);
    printFigureSummary(reporter);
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
    const std::vector<BenchBank> banks{makeBank(folder, NationalBankQuestions), makeBank(folder, LargeBankQuestions),
                                       makeUtf8Bank(folder, NationalBankQuestions)};
    const BenchBank& national = banks.front();
    for (const BenchBank& bank : {banks[0], banks[1]}) {
        registerReaderBenchmarks(bank);
        registerExamBenchmarks(bank);
    }
    registerAllListBenchmarks(banks[2]);
    registerNextClickBenchmark(national);
    registerWindowBenchmarks(national, folder.filePath(QStringLiteral("empty")));
    registerFigureBenchmarks(folder.path());

    RatioReporter reporter(isatty(fileno(stdout)) != 0 ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter, banks, national);
    return 0;
}
