#include "FigureBenchmarks.h"

#include "AnswerShuffler.h"
#include "BankGenerator.h"
#include "DataFolder.h"
#include "FigureGenerator.h"
#include "FigureImage.h"
#include "FigureName.h"
#include "PracticeSession.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qsizetype Questions = 1400;
// The figure box at the window's normal size.
constexpr QSize FigureBox(225, 89);
const std::string ShowName = "show question with figure/" + std::to_string(Questions);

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

    withMinimum(benchmark::RegisterBenchmark(ShowName.c_str(), [dataFolder](benchmark::State& state) {
        PracticeSession session(dataFolder, AnswerShuffler(1));
        session.startUp();
        session.setPractisesHardList(true);
        session.StepQuestion(true);
        if (session.figureName().isEmpty() || FigureImage::load(session.figurePath(), FigureBox).isNull()) {
            state.SkipWithError("the question shows no figure");
            return;
        }
        for (auto _ : state) {
            session.StepQuestion(true);
            benchmark::DoNotOptimize(FigureImage::load(session.figurePath(), FigureBox).width());
        }
    }));
}

void printFigureSummary(const RatioReporter& reporter)
{
    const double median = reporter.medianSeconds(ShowName);
    if (median <= 0)
        return;
    std::printf("\nShowing question %lld of %lld with its figure (%d x %d JPEG scaled into %d x %d)\n",
                static_cast<long long>(lastWithFigure()), static_cast<long long>(Questions),
                FigureGenerator::DefaultSize.width(), FigureGenerator::DefaultSize.height(), FigureBox.width(),
                FigureBox.height());
    std::printf("  %-36s %11.1f us median %11.1f us least\n", ShowName.c_str(), median * 1e6,
                reporter.minimumSeconds(ShowName) * 1e6);
}
