/*
 * Checks the log loss of the memory model and the fitting of its weights on generated answer
 * records. One test holds the gradient of logLoss against finite differences; the others run fit
 * and look whether it moved the weights or left Fsrs::DefaultWeights in place. The records come
 * from a model whose weights are known, so a result can be measured against them. The tests share
 * no state and need no order.
 */
#include "RecordGenerator.h"
#include "practice/FsrsFit.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr long long AllDays = std::numeric_limits<long long>::max();
constexpr long long FromTheStart = std::numeric_limits<long long>::min();

} // namespace

class FsrsFitTest : public QObject
{
    Q_OBJECT

private slots:
    // The gradient carried through the formulas against central differences.
    void gradientIsExact()
    {
        const auto histories = RecordGenerator::histories(Fsrs::Model(RecordGenerator::fastForgetter()),
                                                          {.questions = 60, .days = 40, .seed = 3});
        const FsrsFit::Weights at = RecordGenerator::fastForgetter();
        const FsrsFit::Loss loss = FsrsFit::logLoss(histories, at, FromTheStart, AllDays, true);
        QVERIFY(loss.predictions > 100);
        // The differences below use the sum computed without a gradient, so it has to be the same
        // function as the one the gradient belongs to.
        QCOMPARE(loss.sum, FsrsFit::logLoss(histories, at, FromTheStart, AllDays, false).sum);
        int moving = 0;
        for (std::size_t i = 0; i < at.size(); ++i) {
            // Relative for weights above 1, absolute below: a weight of 8 moves by 8e-6, one of
            // 0.2 by 1e-6, so a weight near zero still gets a usable step.
            const double step = 1e-6 * std::max(1.0, std::abs(at[i]));
            FsrsFit::Weights up = at;
            FsrsFit::Weights down = at;
            up[i] += step;
            down[i] -= step;
            const double difference = (FsrsFit::logLoss(histories, up, FromTheStart, AllDays, false).sum
                                       - FsrsFit::logLoss(histories, down, FromTheStart, AllDays, false).sum)
                / (2 * step);
            // The tolerance scales the same way: a slope of 200 may be off by 2e-3, a slope of 0.1
            // by 1e-5.
            QVERIFY2(std::abs(loss.gradient[i] - difference) <= 1e-5 * std::max(1.0, std::abs(difference)),
                     qPrintable(QStringLiteral("w%1: %2 against %3").arg(i).arg(loss.gradient[i]).arg(difference)));
            // Two gradients of zero would agree as well, so the weights that really change the
            // loss are counted.
            if (std::abs(difference) > 1e-3)
                ++moving;
        }
        // Right and wrong answers move the weights of Again and Good, not those of Hard and Easy.
        QVERIFY2(moving >= 14, qPrintable(QString::number(moving)));
        // QCOMPARE measures doubles relative to the smaller one, so against 0.0 only an exact zero
        // passes.
        QCOMPARE(loss.gradient[1], 0.0);
        QCOMPARE(loss.gradient[15], 0.0);
    }

    // Fitted to a candidate's record, the weights predict another record of
    // the same candidate as well as the weights that made it.
    void fitRecoversTheCandidatesMemory()
    {
        const Fsrs::Model truth(RecordGenerator::fastForgetter());
        const auto record = RecordGenerator::histories(truth, {.questions = 1000, .days = 90, .seed = 11});
        // Same model and size, another seed: the fit is judged on answers it was not given.
        const auto unseen = RecordGenerator::histories(truth, {.questions = 1000, .days = 90, .seed = 12});
        const FsrsFit::Result result = FsrsFit::fit(record);
        QVERIFY(result.fitted);
        QVERIFY2(result.improvement() > 0.01, qPrintable(QString::number(result.improvement())));
        for (std::size_t i = 0; i < result.weights.size(); ++i) {
            QVERIFY(result.weights[i] >= FsrsFit::LowerBounds[i]);
            QVERIFY(result.weights[i] <= FsrsFit::UpperBounds[i]);
        }

        const double ofTruth
            = FsrsFit::logLoss(unseen, RecordGenerator::fastForgetter(), FromTheStart, AllDays, false).mean();
        const double ofFit = FsrsFit::logLoss(unseen, result.weights, FromTheStart, AllDays, false).mean();
        const double ofDefaults = FsrsFit::logLoss(unseen, Fsrs::DefaultWeights, FromTheStart, AllDays, false).mean();
        const QString figures = QStringLiteral("truth %1, fit %2, defaults %3").arg(ofTruth).arg(ofFit).arg(ofDefaults);
        // One percent of slack on the mean loss: with 0.400 for the truth, the fit may reach
        // 0.404.
        QVERIFY2(ofFit <= ofTruth * 1.01, qPrintable(figures));
        // The defaults do not: the test sees a fit that stayed at them.
        QVERIFY2(ofDefaults > ofTruth * 1.01, qPrintable(figures));
    }

    void smallRecordKeepsTheDefaults_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("days");

        QTest::newRow("a few days' answers") << 20 << 10;
        // More answers than the row above, but made by the default weights, so there is nothing
        // better to find.
        QTest::newRow("a record the defaults made") << 150 << 40;
    }

    void smallRecordKeepsTheDefaults()
    {
        QFETCH(int, questions);
        QFETCH(int, days);
        const auto record = RecordGenerator::histories(Fsrs::Model(),
                                                       {.questions = questions, .days = days, .seed = 5});
        const FsrsFit::Result result = FsrsFit::fit(record);
        QVERIFY2(!result.fitted, qPrintable(QStringLiteral("%1 predictions, %2 against %3")
                                                .arg(result.predictions)
                                                .arg(result.heldOutLoss)
                                                .arg(result.defaultHeldOutLoss)));
        QCOMPARE(result.weights, Fsrs::DefaultWeights);
    }

    void cancelledFitKeepsTheDefaults()
    {
        const auto record
            = RecordGenerator::histories(Fsrs::Model(RecordGenerator::fastForgetter()), {.questions = 300, .seed = 7});
        int asked = 0;
        // The callback says no three times and yes from the fourth call on, so asked > 3 proves
        // that the fit got as far as being told to stop.
        const FsrsFit::Result result = FsrsFit::fit(record, {.cancelled = [&asked] { return ++asked > 3; }});
        QVERIFY(asked > 3);
        QVERIFY(!result.fitted);
        QCOMPARE(result.weights, Fsrs::DefaultWeights);
    }
};

QTEST_GUILESS_MAIN(FsrsFitTest)
#include "tst_fsrsfit.moc"
