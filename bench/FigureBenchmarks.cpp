#include "FigureBenchmarks.h"
#include "ScriptedDialogs.h"

#include "BankGenerator.h"
#include "FigureGenerator.h"
#include "app/MainWindow.h"
#include "app/PaperPdf.h"
#include "app/UserDialogs.h"
#include "app/widgets/FigureView.h"
#include "bank/Bank.h"
#include "bank/FigureImport.h"
#include "bank/FigureName.h"
#include "exam/ExamPool.h"
#include "exam/PaperNumber.h"
#include "files/DataFolder.h"
#include "files/ReplacingFileWriter.h"
#include "practice/AnswerShuffler.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr qsizetype Questions = 1400;
const std::string ShowName = "show question with figure/" + std::to_string(Questions);
const std::string PrintName = "print class C paper to PDF/" + std::to_string(Questions);
// The number of the class C paper printed, and how many figures it holds.
constexpr quint32 PrintedNumber = 312'345'678;
int g_printedFigures = 0;

// Folders of that many small figures, imported whole: the time per file
// should not grow with the number of files.
constexpr std::array<int, 2> ImportSizes = {500, 5000};
constexpr int ImportedFigureBytes = 2048;
// Each repetition writes thousands of files: a few suffice.
constexpr int ImportRepetitions = 5;

std::string importName(int files)
{
    return "import figures/" + std::to_string(files);
}

// The name Google Benchmark reports the runs under.
std::string importRunName(int files)
{
    return importName(files) + "/iterations:1/repeats:" + std::to_string(ImportRepetitions);
}

// A folder of `files` files that start as PNG images do, which is all the
// import looks at.
void writeSmallFigures(const QString& folder, int files)
{
    QDir().mkpath(folder);
    const QByteArray content = QByteArray("\x89PNG\r\n\x1a\n").leftJustified(ImportedFigureBytes, 'x');
    for (int i = 0; i < files; ++i) {
        QFile figure(folder + QStringLiteral("/F%1.png").arg(i, 5, 10, QLatin1Char('0')));
        if (figure.open(QIODevice::WriteOnly))
            figure.write(content);
    }
}

// The last question of the bank that has a figure.
qsizetype lastWithFigure()
{
    for (qsizetype number = Questions; number > 0; --number) {
        if (!BankGenerator::nationalFigure(number).isEmpty())
            return number;
    }
    return 0;
}

} // namespace

void registerFigureBenchmarks(const QString& folder)
{
    const QString dataFolder = folder + QStringLiteral("/national");
    QDir().mkpath(FigureName::figuresFolder(dataFolder));
    BankGenerator::writeNationalBank(DataFolder::bankFile(dataFolder), Questions, BankGenerator::TextForm::GbkCrLf);
    const qsizetype number = lastWithFigure();
    const QString figure = BankGenerator::nationalFigure(number);
    FigureGenerator::writeFigure(FigureName::figuresFolder(dataFolder) + u'/' + figure, figure);
    // Practice on a hard list of that one question: every "下一题" shows it again.
    QFile hardList(DataFolder::hardListFile(dataFolder));
    if (hardList.open(QIODevice::WriteOnly))
        hardList.write(BankGenerator::nationalEntry(number) + "\r\n");
    hardList.close();

    // One click on "下一题" at the end of the list, which shows the question
    // again, and the window painted once: what a user waits for.
    withMinimum(benchmark::RegisterBenchmark(ShowName.c_str(), [dataFolder](benchmark::State& state) {
        ScriptedDialogs dialogs;
        MainWindow window(dataFolder, dialogs, AnswerShuffler(1));
        window.show();
        auto* next = window.findChild<QPushButton*>(QStringLiteral("btNext"));
        window.findChild<QCheckBox*>(QStringLiteral("cbCalAll"))->click();
        next->click();
        if (!window.findChild<FigureView*>(QStringLiteral("Image1"))->hasImage() || !dialogs.shown().isEmpty()) {
            state.SkipWithError("the question shows no figure");
            return;
        }
        for (auto _ : state) {
            next->click();
            window.repaint();
        }
        benchmark::DoNotOptimize(window.findChild<FigureView*>(QStringLiteral("Image1"))->pixmap().width());
    }));

    // "打印试卷…" of a class C paper with every figure it names, the file
    // written as the window writes it.
    for (qsizetype each = 1; each <= Questions; ++each) {
        const QString name = BankGenerator::nationalFigure(each);
        if (!name.isEmpty() && name != figure)
            FigureGenerator::writeFigure(FigureName::figuresFolder(dataFolder) + u'/' + name, name);
    }
    withMinimum(benchmark::RegisterBenchmark(PrintName.c_str(), [dataFolder](benchmark::State& state) {
        const ExamPool pool(std::make_shared<const Bank>(Bank::read(DataFolder::bankFile(dataFolder))));
        const ExamPaper paper = pool.drawNumbered(PrintedNumber);
        g_printedFigures = 0;
        for (const PaperQuestion& question : paper.questions)
            g_printedFigures += question.question.figureName().isEmpty() ? 0 : 1;
        if (paper.questions.isEmpty() || g_printedFigures == 0) {
            state.SkipWithError("the paper holds no figure");
            return;
        }
        const QString pdf = dataFolder + QStringLiteral("/paper.pdf");
        const QString figures = FigureName::figuresFolder(dataFolder);
        for (auto _ : state) {
            ReplacingFileWriter writer(pdf);
            writer.write(paperPdf(paper, figures, QApplication::font()).value_or(QByteArray()));
            writer.commit();
        }
    }));

    // The import of a folder of figures into an empty figures folder: the
    // listing, and for each file its checks, the copy into a temporary file,
    // its sync to disk and its rename.
    for (const int files : ImportSizes) {
        const QString source = folder + QStringLiteral("/figures-%1").arg(files);
        const QString importData = folder + QStringLiteral("/import-%1").arg(files);
        writeSmallFigures(source, files);
        QDir().mkpath(importData);
        withMinimum(benchmark::RegisterBenchmark(
                        importName(files).c_str(),
                        [source, importData, files](benchmark::State& state) {
                            for (auto _ : state) {
                                state.PauseTiming();
                                QDir(FigureName::figuresFolder(importData)).removeRecursively();
                                state.ResumeTiming();
                                const FigureImportResult result = FigureImport::importFolder(source, importData);
                                if (result.imported != files) {
                                    state.SkipWithError("not every figure was imported");
                                    return;
                                }
                            }
                            state.SetItemsProcessed(state.iterations() * files);
                        }))
            ->Iterations(1)
            ->Repetitions(ImportRepetitions);
    }
}

namespace {

void printImportSummary(const RatioReporter& reporter)
{
    const double smallMedian = reporter.medianSeconds(importRunName(ImportSizes.front()));
    const double largeMedian = reporter.medianSeconds(importRunName(ImportSizes.back()));
    if (smallMedian <= 0 || largeMedian <= 0)
        return;
    std::printf("\nImporting a folder of small figures (%d bytes each) into an empty figures folder\n",
                ImportedFigureBytes);
    std::printf("  %-36s %11s %11s %13s\n", "", "median ms", "least ms", "median us/file");
    for (const int files : ImportSizes) {
        const std::string name = importRunName(files);
        std::printf("  %-36s %11.1f %11.1f %13.1f\n", importName(files).c_str(), reporter.medianSeconds(name) * 1e3,
                    reporter.minimumSeconds(name) * 1e3, reporter.medianSeconds(name) * 1e6 / files);
    }
    const double perFileRatio = (largeMedian / ImportSizes.back()) / (smallMedian / ImportSizes.front());
    std::printf("  time per file, %d files against %d: %.2f (1.00: it grows as the number of files)\n",
                ImportSizes.back(), ImportSizes.front(), perFileRatio);
}

} // namespace

void printFigureSummary(const RatioReporter& reporter)
{
    printImportSummary(reporter);
    if (reporter.medianSeconds(PrintName) > 0) {
        std::printf("\nA class C paper of the bank of %lld questions, with %d figures (%d x %d JPEG), as a PDF"
                    " written to a file\n",
                    static_cast<long long>(Questions), g_printedFigures, FigureGenerator::DefaultSize.width(),
                    FigureGenerator::DefaultSize.height());
        std::printf("  %-36s %11.1f ms median %11.1f ms least\n", PrintName.c_str(),
                    reporter.medianSeconds(PrintName) * 1e3, reporter.minimumSeconds(PrintName) * 1e3);
    }
    const double median = reporter.medianSeconds(ShowName);
    if (median <= 0)
        return;
    std::printf("\nShowing question %lld of %lld with its figure (a %d x %d JPEG) in the window, painted once"
                " (offscreen)\n",
                static_cast<long long>(lastWithFigure()), static_cast<long long>(Questions),
                FigureGenerator::DefaultSize.width(), FigureGenerator::DefaultSize.height());
    std::printf("  %-36s %11.1f us median %11.1f us least\n", ShowName.c_str(), median * 1e6,
                reporter.minimumSeconds(ShowName) * 1e6);
}
