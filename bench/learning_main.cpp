// Benchmarks of the learning record: an answer recorded, the review's due
// list, the start with a record beside the bank and a keystroke of the
// search, on a bank of about the size of the national bank with 100,000
// answers stored and on one a hundred times larger with 1,000,000.
#include "BankGenerator.h"
#include "FitBenchmarks.h"
#include "LearningBenchmarks.h"
#include "RatioReporter.h"
#include "files/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

BenchBank makeBank(const QTemporaryDir& folder, qsizetype questions)
{
    BenchBank bank;
    bank.questions = questions;
    bank.dataFolder = folder.filePath(QString::fromStdString(bank.label()));
    QDir().mkpath(bank.dataFolder);
    bank.path = DataFolder::bankFile(bank.dataFolder);
    BankGenerator::writeNationalBank(bank.path, questions, BankGenerator::TextForm::GbkCrLf);
    bank.bytes = QFileInfo(bank.path).size();
    return bank;
}

} // namespace

int main(int argc, char* argv[])
{
    static char repetitions[] = "--benchmark_repetitions=9";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    std::vector<char*> arguments{argv[0], repetitions, aggregates};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    int benchmarkArgc = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&benchmarkArgc, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(benchmarkArgc, arguments.data()))
        return 1;
    QCoreApplication application(benchmarkArgc, arguments.data());

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const BenchBank national = makeBank(folder, 1400);
    const BenchBank large = makeBank(folder, 140000);
    registerLearningBenchmarks(national, 100000, folder.path());
    registerLearningBenchmarks(large, 1000000, folder.path());
    const QList<qsizetype> sizes{100000, 300000, 1000000};
    registerRecordSizeBenchmarks(national, sizes, folder.path());
    registerFitBenchmarks();

    RatioReporter reporter(isatty(fileno(stdout)) != 0 ? RatioReporter::OO_ColorTabular : RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printLearningSummary(reporter, national, large);
    printRecordSizeSummary(reporter, sizes);
    printFitSummary(reporter);
    return 0;
}
