/*
 * Checks how a question's memory record and its present recall become a coverage state. Each row
 * gives a stability and the days since the last answer; the test puts the stability in a record,
 * lets the FSRS model work out recall from both numbers, and hands record and recall to
 * coverageOf(). The rows lie close to two borders: stability 21 and recall 0.9.
 */
#include "practice/Coverage.h"

#include <QTest>

// Lets the enum travel through addColumn() and QFETCH, which store values as meta types.
Q_DECLARE_METATYPE(Coverage)

class CoverageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On FSRS-6's curve recall falls to 0.9 after `stability` days.
    void stateOfAQuestion_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<double>("stability");
        QTest::addColumn<int>("daysSince");
        QTest::addColumn<Coverage>("expected");
        QTest::newRow("never answered") << false << 0.0 << 0 << Coverage::Unseen;
        QTest::newRow("short stability, just answered") << true << 3.0 << 0 << Coverage::Learning;
        QTest::newRow("stability just under 21") << true << 20.9 << 0 << Coverage::Learning;
        QTest::newRow("stability 21, answered today") << true << 21.0 << 0 << Coverage::Known;
        // 29 days is short of the stability of 30, so recall is still above 0.9; at 31 days it is
        // below.
        QTest::newRow("stability 30, 29 days on") << true << 30.0 << 29 << Coverage::Known;
        QTest::newRow("stability 30, 31 days on") << true << 30.0 << 31 << Coverage::Slipping;
        QTest::newRow("stability 100, a year on") << true << 100.0 << 365 << Coverage::Slipping;
    }
    void stateOfAQuestion()
    {
        QFETCH(bool, answered);
        QFETCH(double, stability);
        QFETCH(int, daysSince);
        QFETCH(Coverage, expected);
        MemoryRecord record;
        record.code = QStringLiteral("Q");
        record.stability = stability;
        record.difficulty = 5;
        record.lastDay = 1000;
        record.reviews = 3;
        const double recall = Fsrs::Model().retrievability(double(daysSince), stability);
        // A null record stands for a question without answers, and Unseen must follow whatever the
        // recall is.
        QCOMPARE(coverageOf(answered ? &record : nullptr, recall), expected);
    }
};

QTEST_GUILESS_MAIN(CoverageTest)
#include "tst_coverage.moc"
