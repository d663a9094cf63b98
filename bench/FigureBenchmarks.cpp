#include "FigureBenchmarks.h"

#include "BankGenerator.h"
#include "FigureGenerator.h"
#include "app/UserDialogs.h"
#include "app/uMain.h"
#include "app/widgets/FigureView.h"
#include "bank/FigureName.h"
#include "files/DataFolder.h"
#include "practice/AnswerShuffler.h"

#include <QCheckBox>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qsizetype Questions = 1400;
const std::string ShowName = "show question with figure/" + std::to_string(Questions);

class NoDialogs : public UserDialogs
{
public:
    void showMessage(const QString& text) override { shown = text; }
    void showError(const QString& text) override { shown = text; }
    bool ask(const QString& text) override
    {
        shown = text;
        return false;
    }
    void dismissQuestions() override {}
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }

    QString shown;
};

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
        NoDialogs dialogs;
        TfrmMain window(dataFolder, dialogs, AnswerShuffler(1));
        window.show();
        window.findChild<QCheckBox*>(QStringLiteral("cbCalAll"))->click();
        window.btNextClick();
        if (!window.findChild<FigureView*>(QStringLiteral("Image1"))->hasImage() || !dialogs.shown.isEmpty()) {
            state.SkipWithError("the question shows no figure");
            return;
        }
        for (auto _ : state) {
            window.btNextClick();
            window.repaint();
        }
        benchmark::DoNotOptimize(window.findChild<FigureView*>(QStringLiteral("Image1"))->pixmap().width());
    }));
}

void printFigureSummary(const RatioReporter& reporter)
{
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
