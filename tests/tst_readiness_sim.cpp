// The figures of the readiness simulator on cases worked by hand, and a tiny
// simulation played twice.
#include "Calibration.h"
#include "ReadinessSimulation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <stdexcept>

using namespace ReadinessSim;

namespace {

bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-12;
}

MockOutcome mockOf(double predicted, bool passed, double truePass, bool inside)
{
    MockOutcome mock;
    mock.predicted = predicted;
    mock.passed = passed;
    mock.truePass = truePass;
    mock.inside = inside;
    return mock;
}

// The committed parameters, made small enough to play in a few seconds under the sanitizers.
Params smallRun(std::uint64_t seed)
{
    Params params = Params::read(QStringLiteral(DRILL_READINESS_PARAMS), QStringLiteral(DRILL_READINESS_CHOICES));
    params.seed = seed;
    params.candidates = 2;
    params.studyDays = 4;
    params.sessionMinutesLow = 3;
    params.sessionMinutesHigh = 6;
    params.comparisonSessions = 2;
    params.comparisonSessionMinutes = 4;
    return params;
}

} // namespace

class ReadinessSimTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void brierScore_data()
    {
        QTest::addColumn<QList<double>>("chances");
        QTest::addColumn<QList<bool>>("outcomes");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << QList<double>{} << QList<bool>{} << 0.0;
        QTest::newRow("sure and right") << QList<double>{1, 0} << QList<bool>{true, false} << 0.0;
        QTest::newRow("sure and wrong") << QList<double>{0, 1} << QList<bool>{true, false} << 1.0;
        // (0.2² + 0.3² + 0.5²) / 3 = (0.04 + 0.09 + 0.25) / 3
        QTest::newRow("three mixed") << QList<double>{0.8, 0.3, 0.5} << QList<bool>{true, false, false} << 0.38 / 3;
        QTest::newRow("a coin, either way") << QList<double>{0.5, 0.5} << QList<bool>{true, false} << 0.25;
    }
    void brierScore()
    {
        QFETCH(QList<double>, chances);
        QFETCH(QList<bool>, outcomes);
        QFETCH(double, expected);
        QVERIFY2(near(ReadinessSim::brierScore(chances, outcomes), expected),
                 qPrintable(QString::number(ReadinessSim::brierScore(chances, outcomes), 'g', 17)));
    }

    void decileTableOfAHandMadeSet()
    {
        const QList<MockOutcome> mocks{
            mockOf(0.02, true, 0.10, true),   mockOf(0.08, false, 0.00, false), // decile 0, off by 45 points
            mockOf(0.10, false, 0.20, true),                                    // decile 1 from its lower end
            mockOf(0.55, false, 0.50, false), mockOf(0.57, true, 0.60, true),   // decile 5, off by 6 points
            mockOf(0.95, true, 0.90, false),  mockOf(1.00, true, 1.00, false),  // 1 falls in the last
        };
        struct Expected
        {
            int count;
            double meanPredicted;
            double observed;
            double meanTrue;
            bool off;
        };
        const Expected expected[10] = {
            {2, 0.05, 0.5, 0.05, true},
            {1, 0.10, 0.0, 0.20, false},
            {},
            {},
            {},
            {2, 0.56, 0.5, 0.55, false},
            {},
            {},
            {},
            {2, 0.975, 1.0, 0.95, false},
        };
        // At least two mocks to be judged: the lone one of decile 1, 10 points off, is not.
        const QList<Decile> deciles = decilesOf(mocks, 2, 0.10);
        QCOMPARE(deciles.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const Decile& decile = deciles.at(i);
            QCOMPARE(decile.index, i);
            QCOMPARE(decile.count, expected[i].count);
            QVERIFY2(near(decile.meanPredicted, expected[i].meanPredicted), qPrintable(QString::number(i)));
            QVERIFY2(near(decile.observed, expected[i].observed), qPrintable(QString::number(i)));
            QVERIFY2(near(decile.meanTrue, expected[i].meanTrue), qPrintable(QString::number(i)));
            QCOMPARE(decile.off, expected[i].off);
        }
        QVERIFY(!decilesOf(mocks, 3, 0.10).at(0).off);
        QVERIFY(near(coverageOf(mocks), 3.0 / 7));
    }

    void changedRulesAreRefused_data()
    {
        QTest::addColumn<bool>("inChoices");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("a memory rule") << false << QByteArray("max(0.2, 0.35 * stability)")
                                       << QByteArray("max(0.2, 0.5 * stability)");
        QTest::newRow("new questions a day")
            << false << QByteArray("ceil(questions / 25)") << QByteArray("questions / 25");
        QTest::newRow("the class of the mocks")
            << false << QByteArray("\"class\": \"A\"") << QByteArray("\"class\": \"B\"");
        QTest::newRow("the first answer") << true << QByteArray("right or wrong") << QByteArray("right only");
        QTest::newRow("a mock before the session")
            << true << QByteArray("\"mock_hour\": 20") << QByteArray("\"mock_hour\": 18");
    }
    void changedRulesAreRefused()
    {
        QFETCH(bool, inChoices);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QTemporaryDir folder;
        auto copy = [&folder](const char* committedPath, const QString& name, const QByteArray& before,
                              const QByteArray& after) {
            QFile committed(QString::fromUtf8(committedPath));
            if (!committed.open(QIODevice::ReadOnly))
                return QString();
            QByteArray json = committed.readAll();
            if (!before.isEmpty()) {
                if (!json.contains(before))
                    return QString();
                json.replace(before, after);
            }
            const QString path = folder.filePath(name);
            QFile changed(path);
            if (!changed.open(QIODevice::WriteOnly) || changed.write(json) != json.size())
                return QString();
            return path;
        };
        const QString params = copy(DRILL_READINESS_PARAMS, QStringLiteral("params.json"), QByteArray(), QByteArray());
        const QString choices
            = copy(DRILL_READINESS_CHOICES, QStringLiteral("choices.json"), QByteArray(), QByteArray());
        QVERIFY(!params.isEmpty() && !choices.isEmpty());
        QCOMPARE(Params::read(params, choices).mockHour, 20);
        const QString changed = inChoices ? copy(DRILL_READINESS_CHOICES, QStringLiteral("changed.json"), from, to)
                                          : copy(DRILL_READINESS_PARAMS, QStringLiteral("changed.json"), from, to);
        QVERIFY(!changed.isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 inChoices ? Params::read(params, changed) : Params::read(changed, choices));
    }

    void aSeedGivesTheSameFigures()
    {
        QTemporaryDir work;
        const Params params = smallRun(7);
        const Results first = simulate(params, work.path());
        const Results second = simulate(params, work.path());
        QCOMPARE(first.mocks.size(), 4); // two candidates, a mock every other of four days
        QCOMPARE(first.review.size(), 2);
        QCOMPARE(first.reviewFull.size(), 2);
        QCOMPARE(first.sequential.size(), 2);
        QVERIFY(first.studyAnswers > 0);
        QVERIFY(first == second);
        QCOMPARE(markdownOf(first, params), markdownOf(second, params));

        const Params other = smallRun(8);
        const Results third = simulate(other, work.path());
        QVERIFY(first.mocks != third.mocks);
        QVERIFY(first.review != third.review);
    }
};

QTEST_GUILESS_MAIN(ReadinessSimTest)
#include "tst_readiness_sim.moc"
