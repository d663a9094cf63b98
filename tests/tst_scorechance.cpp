// Expected values are worked by hand, or, for the binomial papers, from the
// sum of C(n, k) p^k (1-p)^(n-k) in Python's math.comb, not by the code's own
// dynamic programming.
#include "practice/ScoreChance.h"

#include <QTest>

#include <cmath>

namespace {

bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-9;
}

} // namespace

class ScoreChanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const QList<double> expected{0.04, 0.41, 0.46, 0.09};
        QCOMPARE(p.size(), expected.size());
        for (qsizetype k = 0; k < p.size(); ++k)
            QVERIFY2(near(p[k], expected[k]), qPrintable(QStringLiteral("P(%1) = %2").arg(k).arg(p[k])));
        QVERIFY(near(ScoreChance::atLeast(p, 2), 0.55));
        QVERIFY(near(ScoreChance::atLeast(p, 0), 1.0));
        QVERIFY(near(ScoreChance::atLeast(p, 4), 0.0));
        QVERIFY(near(ScoreChance::mean(p), 1.6));
        QCOMPARE(ScoreChance::quantile(p, 0.1), 1);
        QCOMPARE(ScoreChance::quantile(p, 0.5), 2);
        QCOMPARE(ScoreChance::quantile(p, 0.95), 3);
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
        QVERIFY(near(ScoreChance::mean(p), questions * chance));
    }
};

QTEST_GUILESS_MAIN(ScoreChanceTest)
#include "tst_scorechance.moc"
