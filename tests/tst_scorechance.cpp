// Expected values are worked by hand, or, for the binomial papers, from the
// sum of C(n, k) p^k (1-p)^(n-k) in Python's math.comb, not by the code's own
// dynamic programming.
#include "practice/ChanceCalibration.h"
#include "practice/PaperCheck.h"
#include "practice/ScoreChance.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// 2026-12-16, noon UTC.
constexpr qint64 NowMs = 1'797'422'400'000;

using Last = ChanceCalibration::LastAnswer;
constexpr Last R = Last::Right;
constexpr Last W = Last::Wrong;

// The tolerance is absolute, which suits values that run from 0 to 81, the mean of 90 questions at
// 0.9. A NaN compares false and so fails the check.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-9;
}

// The score's distribution over every set of `drawn` questions, each set
// alike likely, by going through the sets one by one.
QList<double> everySet(const QList<double>& chances, int drawn)
{
    QList<double> sum(drawn + 1, 0.0);
    std::vector<bool> inSet(std::size_t(chances.size()), false);
    // next_permutation() steps from the lowest ordering to the highest, and false sorts before
    // true. With the `drawn` marks at the end the walk starts at the lowest and meets each set
    // once: 3 of 7 questions give 35 rounds. Marks placed elsewhere would skip the orderings
    // before them.
    std::fill(inSet.end() - drawn, inSet.end(), true);
    int sets = 0;
    do {
        QList<double> chosen;
        for (qsizetype i = 0; i < chances.size(); ++i)
            if (inSet[std::size_t(i)])
                chosen.append(chances.at(i));
        // `chosen` holds `drawn` chances, so p has drawn + 1 entries and k stays within `sum`. The
        // expected values lean on distribution() itself, which distributionOfASmallPaper() checks
        // against values worked by hand.
        const QList<double> p = ScoreChance::distribution(chosen);
        for (qsizetype k = 0; k < p.size(); ++k)
            sum[k] += p.at(k);
        ++sets;
    } while (std::next_permutation(inSet.begin(), inSet.end()));
    // The plain mean over the sets. The do-while runs at least once, so `sets` is not zero even
    // when nothing is drawn.
    for (double& p : sum)
        p /= sets;
    return sum;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a test once for each row of its
// `_data` slot. A column is fetched by the name and type it was added with, so both must match. A
// failed QVERIFY or QCOMPARE returns from the slot at once and leaves the rest of that row
// unchecked.
class ScoreChanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected chance is recall + (1 - recall) × guess, with a guess of 1/4 for a single
    // answer and 1/11 for a multiple one: 0.8 + 0.2 × 0.25 = 0.85.
    void chanceOfARightAnswer_data()
    {
        QTest::addColumn<double>("recall");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<double>("expected");
        QTest::newRow("recalled for sure") << 1.0 << true << 1.0;
        QTest::newRow("forgotten, one of four") << 0.0 << false << 0.25;
        QTest::newRow("forgotten, one of eleven sets") << 0.0 << true << 1.0 / 11;
        QTest::newRow("0.8, single") << 0.8 << false << 0.85;
        QTest::newRow("0.8, multiple") << 0.8 << true << 0.8 + 0.2 / 11;
        // Without the limit this would give 1.5 - 0.5 × 0.25 = 1.375, which is no chance.
        QTest::newRow("above 1 counts as 1") << 1.5 << false << 1.0;
    }
    void chanceOfARightAnswer()
    {
        QFETCH(double, recall);
        QFETCH(bool, multiple);
        QFETCH(double, expected);
        QVERIFY(near(ScoreChance::seen(recall, multiple), expected));
    }

    void unseenQuestions_data()
    {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("right");
        QTest::addColumn<double>("expected");
        // The prior of 0.5 holds below 20 answers, even where all 19 were right. From 20 on the
        // plain share counts, with nothing of the prior mixed in: 15 / 20 and 10 / 40.
        QTest::newRow("none yet: the prior") << 0 << 0 << 0.5;
        QTest::newRow("19 all right: still the prior") << 19 << 19 << 0.5;
        QTest::newRow("20, 15 right") << 20 << 15 << 0.75;
        QTest::newRow("40, 10 right") << 40 << 10 << 0.25;
    }
    void unseenQuestions()
    {
        QFETCH(int, answers);
        QFETCH(int, right);
        QFETCH(double, expected);
        QVERIFY(near(ScoreChance::unseen(answers, right), expected));
    }

    // Three questions of chances 0.9, 0.2 and 0.5, worked by hand:
    // P(0) = 0.1 × 0.8 × 0.5, P(3) = 0.9 × 0.2 × 0.5, and so on.
    void distributionOfASmallPaper()
    {
        const QList<double> p = ScoreChance::distribution({0.9, 0.2, 0.5});
        // P(1) = 0.36 + 0.01 + 0.04, one term for each question that can be the only right one,
        // and P(2) = 0.09 + 0.36 + 0.01.
        const QList<double> expected{0.04, 0.41, 0.46, 0.09};
        // The sizes are compared first since a failure returns here, before the loop could index
        // past the end.
        QCOMPARE(p.size(), expected.size());
        for (qsizetype k = 0; k < p.size(); ++k)
            QVERIFY2(near(p[k], expected[k]), qPrintable(QStringLiteral("P(%1) = %2").arg(k).arg(p[k])));
        // 0.46 + 0.09. A mark of 0 is reached for sure, and one of 4 lies above the three
        // questions, so it must give 0.
        QVERIFY(near(ScoreChance::atLeast(p, 2), 0.55));
        QVERIFY(near(ScoreChance::atLeast(p, 0), 1.0));
        QVERIFY(near(ScoreChance::atLeast(p, 4), 0.0));
        QVERIFY(near(ScoreChance::mean(p), 1.6));
        // The sums from score 0 up are 0.04, 0.45, 0.91 and 1. The quantile is the first score
        // whose sum reaches the share asked for: 0.1 is reached at 1, 0.5 at 2 and 0.95 at 3.
        QCOMPARE(ScoreChance::quantile(p, 0.1), 1);
        QCOMPARE(ScoreChance::quantile(p, 0.5), 2);
        QCOMPARE(ScoreChance::quantile(p, 0.95), 3);
        // A paper without questions scores 0 for sure. everySet() relies on this entry when
        // nothing is drawn.
        QCOMPARE(ScoreChance::distribution({}), QList<double>{1.0});
    }

    void binomialPapers_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<double>("chance");
        QTest::addColumn<int>("passMark");
        QTest::addColumn<double>("expected");
        QTest::newRow("class A, 0.75 each") << 40 << 0.75 << 30 << 0.5839040780287897;
        QTest::newRow("class C, 0.9 each") << 90 << 0.9 << 70 << 0.9998210229151723;
    }
    void binomialPapers()
    {
        QFETCH(int, questions);
        QFETCH(double, chance);
        QFETCH(int, passMark);
        QFETCH(double, expected);
        const QList<double> p = ScoreChance::distribution(QList<double>(questions, chance));
        QVERIFY2(near(ScoreChance::atLeast(p, passMark), expected),
                 qPrintable(QString::number(ScoreChance::atLeast(p, passMark), 'g', 17)));
        // Equal chances make the score binomial, so the mean is n × p: 30 for the first row, which
        // is also its pass mark, and 81 for the second.
        QVERIFY(near(ScoreChance::mean(p), questions * chance));
    }

    void drawnPapers_data()
    {
        QTest::addColumn<QList<double>>("chances");
        QTest::addColumn<int>("drawn");
        // Mixed chances, a sure one among them, so that it matters which questions are drawn.
        // Seven keep the walk through every set short: 128 sets over all sizes from 0 to 7.
        const QList<double> mixed{0.9, 0.2, 0.5, 0.7, 0.1, 1.0, 0.25};
        for (int drawn = 0; drawn <= mixed.size(); ++drawn)
            QTest::addRow("%d of seven", drawn) << mixed << drawn;
        QTest::newRow("one of a sure and a hopeless one") << QList<double>{1.0, 0.0} << 1;
    }
    void drawnPapers()
    {
        QFETCH(QList<double>, chances);
        QFETCH(int, drawn);
        const QList<double> expected = everySet(chances, drawn);
        // Alone, and as one of the papers of every size up to all the questions.
        const QList<QList<double>> all = ScoreChance::drawnPapers(chances, int(chances.size()));
        // One distribution for each size from none to all, so the index is the number drawn. The
        // size is settled before at(drawn) relies on it.
        QCOMPARE(all.size(), chances.size() + 1);
        for (const QList<double>& actual : {ScoreChance::drawnPaper(chances, drawn), all.at(drawn)}) {
            QCOMPARE(actual.size(), expected.size());
            for (qsizetype k = 0; k < expected.size(); ++k)
                QVERIFY2(near(actual.at(k), expected.at(k)), qPrintable(QStringLiteral("score %1").arg(k)));
        }
    }

    void aPaperOfTwoKinds()
    {
        // 0.5 × 0.25, then 0.5 × 0.75 + 0.5 × 0.25, then 0.5 × 0.75. Two lists of two scores give
        // three, since the sums run from 0 to 2.
        const QList<double> sum = ScoreChance::convolve({0.5, 0.5}, {0.25, 0.75});
        QCOMPARE(sum.size(), 3);
        QVERIFY(near(sum.at(0), 0.125));
        QVERIFY(near(sum.at(1), 0.5));
        QVERIFY(near(sum.at(2), 0.375));
        // 0.5 + 2 × 0.375, and 0.125 × 1.25² + 0.5 × 0.25² + 0.375 × 0.75².
        QVERIFY(near(ScoreChance::mean(sum), 1.25));
        // The variances of the two parts add up to the same, 0.25 + 0.1875, since convolving takes
        // the parts as independent.
        QVERIFY(near(ScoreChance::variance(sum), 0.4375));
    }

    // The rows fit a range that starts at the likeliest score and widens towards the likelier
    // neighbour while that brings its chance nearer to 0.8. In the first row 0.4 grows to 0.6 and
    // then to 0.8.
    void likelyScores_data()
    {
        QTest::addColumn<QList<double>>("distribution");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<double>("chance");
        QTest::newRow("exactly 80 % around the middle") << QList<double>{0.1, 0.2, 0.4, 0.2, 0.1} << 1 << 3 << 0.8;
        QTest::newRow("one score holds it") << QList<double>{0.05, 0.05, 0.8, 0.05, 0.05} << 2 << 2 << 0.8;
        // 0.4 + 0.3 is 0.1 off, all three scores are 0.2 off. The neighbours are equally likely,
        // and the lower one is expected.
        QTest::newRow("70 % is nearer than all") << QList<double>{0.3, 0.4, 0.3} << 0 << 1 << 0.7;
        QTest::newRow("85 % is nearer than 65 %") << QList<double>{0.15, 0.5, 0.35} << 1 << 2 << 0.85;
        QTest::newRow("grows towards the likelier side") << QList<double>{0.0, 0.1, 0.3, 0.6} << 2 << 3 << 0.9;
        // 0.7 and 0.9 are both 0.1 away from 0.8, and the wider range is expected.
        QTest::newRow("as near below as above: the larger") << QList<double>{0.0, 0.7, 0.2, 0.1} << 1 << 2 << 0.9;
        QTest::newRow("a sure score") << QList<double>{0.0, 0.0, 1.0} << 2 << 2 << 1.0;
    }
    void likelyScores()
    {
        QFETCH(QList<double>, distribution);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(double, chance);
        const ScoreChance::Interval interval = ScoreChance::interval(distribution, 0.8);
        QCOMPARE(interval.low, low);
        QCOMPARE(interval.high, high);
        QVERIFY(near(interval.chance, chance));
    }

    // Predictions and their outcomes: (predicted, days since the last answer,
    // whether that answer was right, right, count) in rows.
    void calibratedChances_data()
    {
        using Answers = QList<std::tuple<double, double, Last, bool, int>>;
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<double>("predicted");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<Last>("last");
        QTest::addColumn<double>("expected");
        QTest::newRow("no answers: as predicted") << Answers{} << 0.73 << 3.0 << R << 0.73;
        // The chance group of 0.9: (300 right + 20 × 0.9) / 1020 = 318 / 1020.
        const Answers worse{{0.9, 3.0, R, true, 300}, {0.9, 3.0, R, false, 700}};
        // About 0.312. The 20 stand for added answers that go as predicted, which hold a small
        // group near its starting chance.
        const double whole = 318.0 / 1020;
        // None of these answers came after half a day, so 20 × whole / 20 leaves the value of the
        // chance group.
        QTest::newRow("a time with no answers follows its chance group") << worse << 0.9 << 0.5 << R << whole;
        // Its group of 2 to 4 days: (300 + 20 × 318 / 1020) / 1020.
        QTest::newRow("a time with answers follows them") << worse << 0.9 << 3.5 << R << (300 + 20 * whole) / 1020;
        // The correction is a shift and not a replacement: 0.9 comes down by about 0.600 to 0.300,
        // and 0.92 by as much to 0.320.
        QTest::newRow("a prediction in the same group moves by as much")
            << worse << 0.92 << 3.5 << R << 0.02 + (300 + 20 * whole) / 1020;
        // (4 right + 20 × 0.9) / 25 for the chance group, then its time group alike.
        const double few = 22.0 / 25;
        // (4 + 20 × 0.88) / 25 = 0.864, so five answers move 0.9 only a little.
        QTest::newRow("few answers stay near the prediction")
            << Answers{{0.9, 1.5, R, false, 1}, {0.9, 1.5, R, true, 4}} << 0.9 << 1.5 << R << (4 + 20 * few) / 25;
        // A worse record at a day than at ten minutes, in the same chance group.
        const Answers byTime{{0.9, 0.001, R, true, 900},
                             {0.9, 0.001, R, false, 100},
                             {0.9, 1.2, R, true, 300},
                             {0.9, 1.2, R, false, 700}};
        // 1200 of 2000 right give about 0.603 for both times together. The time groups then part:
        // about 0.894 within minutes and 0.306 a day later.
        const double pooled = (1200 + 18) / 2020.0;
        QTest::newRow("within minutes") << byTime << 0.9 << 0.001 << R << (900 + 20 * pooled) / 1020;
        QTest::newRow("a day later") << byTime << 0.9 << 1.2 << R << (300 + 20 * pooled) / 1020;
        // The answers lift 0.96 close to 1. A prediction of 1.0 raised by as much would pass 1, so
        // the result has to stop there.
        QTest::newRow("never above one") << Answers{{0.96, 0.0, R, true, 1000}} << 1.0 << 0.0 << R << 1.0;
        // Half an hour and most of a day after the last answer are told apart.
        const Answers byHours{{0.9, 0.5 / 24, R, true, 1000}, {0.9, 20.0 / 24, R, false, 1000}};
        const double hours = (1000 + 18) / 2020.0;
        // About 0.990, and 0.010 in the next row. The times asked for differ from those recorded,
        // 0.4 against 0.5 hours, so it is the group that must match and not the exact time.
        QTest::newRow("half an hour later") << byHours << 0.9 << 0.4 / 24 << R << (1000 + 20 * hours) / 1020;
        QTest::newRow("most of a day later") << byHours << 0.9 << 22.0 / 24 << R << (0 + 20 * hours) / 1020;
        // Minutes after a wrong answer the schedule predicts as high a chance
        // as after a right one; the answers tell them apart.
        const Answers byLast{{0.99, 0.002, R, true, 990},
                             {0.99, 0.002, R, false, 10},
                             {0.99, 0.002, W, true, 600},
                             {0.99, 0.002, W, false, 400}};
        // The chance group pools the answers after right and wrong ones, about 0.797. The time
        // groups are split by the last answer: about 0.986 after a right one and 0.604 after a
        // wrong one.
        const double both = (1590 + 20 * 0.99) / 2020.0;
        QTest::newRow("minutes after a right answer") << byLast << 0.99 << 0.003 << R << (990 + 20 * both) / 1020;
        QTest::newRow("minutes after a wrong answer") << byLast << 0.99 << 0.003 << W << (600 + 20 * both) / 1020;
    }
    void calibratedChances()
    {
        using Answers = QList<std::tuple<double, double, Last, bool, int>>;
        // The alias is needed: the commas of the tuple type would be read as further arguments of
        // the macro.
        QFETCH(Answers, answers);
        QFETCH(double, predicted);
        QFETCH(double, elapsed);
        QFETCH(Last, last);
        QFETCH(double, expected);
        ChanceCalibration calibration;
        // Every answer is given at NowMs, the time finish() gets, so each weighs 1 and the rows
        // can use plain counts.
        for (const auto& [chance, since, lastAnswer, right, count] : answers)
            for (int i = 0; i < count; ++i)
                calibration.add(chance, since, lastAnswer, right, NowMs);
        calibration.finish(NowMs);
        const double actual = calibration.apply(predicted, elapsed, last);
        QVERIFY2(near(actual, expected), qPrintable(QString::number(actual, 'g', 17)));
    }

    void recentAnswersWeighMore_data()
    {
        QTest::addColumn<double>("daysBefore");
        QTest::newRow("at the same time") << 0.0;
        QTest::newRow("a week before") << 7.0;
        QTest::newRow("ten weeks before") << 70.0;
    }
    // 100 answers that missed a chance of 0.9, `daysBefore` the 100 that bore
    // it out: each weighs half as much a week older, so that the chance
    // follows the recent answers.
    void recentAnswersWeighMore()
    {
        QFETCH(double, daysBefore);
        const qint64 dayMs = 24 * 3600 * 1000;
        ChanceCalibration calibration;
        for (int i = 0; i < 100; ++i) {
            // Old and new answers alternate, so outside the first row the times are not in order.
            // A weight must come from the answer's own age and not from its place.
            calibration.add(0.9, 3.0, R, false, NowMs - qint64(daysBefore * dayMs));
            calibration.add(0.9, 3.0, R, true, NowMs);
        }
        calibration.finish(NowMs);
        // 200 with no days between, 150 a week apart and about 100.1 at ten weeks, where an old
        // answer weighs 1/1024.
        const double weighed = 100 + 100 * std::exp2(-daysBefore / 7);
        QVERIFY(near(calibration.weighedAnswers(), weighed));
        // The two steps of calibratedChances_data(), with weights in place of counts. A week
        // apart, 118 / 170 = 0.694 for the chance group, then (100 + 20 × 0.694) / 170 = 0.670.
        const double whole = (100 + 20 * 0.9) / (weighed + 20);
        const double actual = calibration.apply(0.9, 3.0, R);
        QVERIFY2(near(actual, (100 + 20 * whole) / (weighed + 20)), qPrintable(QString::number(actual, 'g', 17)));
    }

    // Mocks of a paper expected at 30 points with a variance of 4, moving 5
    // points a log-odds: (count, points off, days before now) in rows.
    void paperCheckFollowsTheMocks_data()
    {
        using Mocks = QList<std::tuple<int, double, double>>;
        QTest::addColumn<Mocks>("mocks");
        QTest::addColumn<bool>("withExpectation");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("variance");
        // The prior counts as 20 mocks with a variance of 0.04 each, so 0.8 / 20 = 0.04 is left
        // when no mock is added.
        const double prior = 20 * 0.2 * 0.2;
        QTest::newRow("no mock: the prior") << Mocks{} << true << 5.0 << 0.04;
        // Off by one standard deviation: nothing beyond the paper's own variance.
        QTest::newRow("mocks as likely as their papers") << Mocks{{20, 2.0, 0}} << true << 5.0 << prior / 40;
        // (16 - 4) / 25 each.
        QTest::newRow("mocks off by twice as much") << Mocks{{20, 4.0, 0}} << true << 5.0 << (prior + 20 * 0.48) / 40;
        // Three half-lives of a week: 20 mocks weigh 2.5, and (0.8 + 1.2) / 22.5 is about 0.089.
        QTest::newRow("the same three weeks ago weigh an eighth")
            << Mocks{{20, 4.0, 21}} << true << 5.0 << (prior + 2.5 * 0.48) / 22.5;
        // (100 - 4) / 25 = 3.84 is cut to 1, which leaves 1.8 / 21, about 0.086.
        QTest::newRow("a surprise counts as one log-odds at most")
            << Mocks{{1, 10.0, 0}} << true << 5.0 << (prior + 1) / 21;
        // Each mock gives (0 - 4) / 25 = -0.16, and 0.8 - 6.4 is negative. Only the final result
        // stops at 0: with each mock stopped there the outcome would be 0.8 / 60, about 0.013.
        QTest::newRow("never below none") << Mocks{{40, 0.0, 0}} << true << 5.0 << 0.0;
        QTest::newRow("mocks kept without their expectation") << Mocks{{20, 4.0, 0}} << false << 5.0 << 0.04;
        // Divided by 0.5 squared, the surplus of 12 would become 48. Such mocks are left out and
        // the prior stays.
        QTest::newRow("papers that hardly move with the chances") << Mocks{{20, 4.0, 0}} << true << 0.5 << 0.04;
    }
    void paperCheckFollowsTheMocks()
    {
        using Mocks = QList<std::tuple<int, double, double>>;
        QFETCH(Mocks, mocks);
        QFETCH(bool, withExpectation);
        QFETCH(double, slope);
        QFETCH(double, variance);
        const qint64 dayMs = 24 * 3600 * 1000;
        PaperCheck check;
        for (const auto& [count, off, daysBefore] : mocks) {
            for (int i = 0; i < count; ++i) {
                MockRecord mock;
                mock.startedAtMs = NowMs - qint64(daysBefore * dayMs);
                // The largest miss, 10 points above 30, still fits this total. The points off are
                // whole numbers, so the cast to int below loses nothing.
                mock.total = 40;
                // Above and below in turn.
                mock.score = 30 + int(i % 2 == 0 ? off : -off);
                mock.prediction = MockPrediction{0.5, 27, 33};
                // Without it the prediction is still there and only its expectation is unset. Such
                // a mock must be passed over, not counted as a hit.
                if (withExpectation)
                    mock.prediction->expected = PaperExpectation{30, 4, slope};
                check.add(mock);
            }
        }
        const double actual = check.sharedVariance(NowMs);
        QVERIFY2(near(actual, variance), qPrintable(QString::number(actual, 'g', 17)));
    }
};

// No GUI is needed, so a QCoreApplication is enough. The .moc include must follow the class, since
// Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(ScoreChanceTest)
#include "tst_scorechance.moc"
