/*
 * Checks the text lines that lastResultLines builds from a list of mock exams. Each data row
 * supplies a mock list, an exam class and the exact lines expected, and one test function runs
 * once per row. Whole strings are compared in order, so a change to wording, spacing, sorting or
 * the limit fails here.
 */
#include "readiness/LastResultsText.h"

#include <QDateTime>
#include <QTest>

namespace {

// A mock of class `letter` started at `when` on 2025-03-`day` (local time).
MockRecord mock(char letter, int day, QTime when, int score, int total, bool passed)
{
    MockRecord record;
    record.examClass = QString(QLatin1Char(letter));
    // The date and time are read in the machine's time zone, so the expected texts match only when
    // the lines are formatted in local time too.
    record.startedAtMs = QDateTime(QDate(2025, 3, day), when).toMSecsSinceEpoch();
    record.score = score;
    record.total = total;
    record.passed = passed;
    return record;
}

} // namespace

class LastResultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOfAClass_data()
    {
        QTest::addColumn<QList<MockRecord>>("mocks");
        // The class travels as an int and is cast back in the test, which spares the enum a
        // metatype declaration.
        QTest::addColumn<int>("examClass");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("no mock at all") << QList<MockRecord>{} << int(ExamClass::B) << QStringList{"还没有考过B类"};
        QTest::newRow("mocks of other classes only")
            << QList<MockRecord>{mock('A', 1, {9, 0}, 35, 40, true), mock('C', 2, {9, 0}, 80, 90, true)}
            << int(ExamClass::B) << QStringList{"还没有考过B类"};
        // The start at 20:30:59 must show as 20:30: seconds are cut off, not rounded up.
        QTest::newRow("one among others")
            << QList<MockRecord>{mock('A', 1, {9, 0}, 35, 40, true), mock('B', 2, {20, 30, 59}, 44, 60, false),
                                 mock('C', 3, {9, 0}, 80, 90, true)}
            << int(ExamClass::B) << QStringList{"2025-03-02 20:30　44 / 60　未通过"};
        // The store lists them by start, but mocks still waiting to be
        // written come after it, and an import may bring older ones.
        QTest::newRow("the five newest of seven, newest first")
            << QList<MockRecord>{mock('A', 3, {8, 0}, 30, 40, true),   mock('A', 9, {7, 5}, 38, 40, true),
                                 mock('C', 10, {9, 0}, 60, 90, false), mock('A', 1, {23, 59}, 12, 40, false),
                                 mock('A', 9, {7, 4}, 29, 40, false),  mock('A', 5, {10, 0}, 33, 40, true),
                                 mock('A', 2, {6, 0}, 20, 40, false)}
            << int(ExamClass::A)
            << QStringList{"2025-03-09 07:05　38 / 40　通过", "2025-03-09 07:04　29 / 40　未通过",
                           "2025-03-05 10:00　33 / 40　通过", "2025-03-03 08:00　30 / 40　通过",
                           "2025-03-02 06:00　20 / 40　未通过"};
        // A stable sort by descending start alone would keep 70 / 90 first and fail this row.
        QTest::newRow("started at the same moment: the later listed is the newer")
            << QList<MockRecord>{mock('C', 4, {12, 0}, 70, 90, true), mock('C', 4, {12, 0}, 69, 90, false)}
            << int(ExamClass::C) << QStringList{"2025-03-04 12:00　69 / 90　未通过", "2025-03-04 12:00　70 / 90　通过"};
        MockRecord predicted = mock('A', 6, {19, 0}, 31, 40, true);
        // Only the chance reaches the text, 0.624 as 62%; 27 and 34 do not appear. The second mock
        // has no prediction, so its line ends after the verdict.
        predicted.prediction = MockPrediction{0.624, 27, 34};
        QTest::newRow("with the chance predicted before it")
            << QList<MockRecord>{predicted, mock('A', 2, {9, 0}, 20, 40, false)} << int(ExamClass::A)
            << QStringList{"2025-03-06 19:00　31 / 40　通过　考前预测通过概率 62%",
                           "2025-03-02 09:00　20 / 40　未通过"};
    }
    void linesOfAClass()
    {
        QFETCH(QList<MockRecord>, mocks);
        QFETCH(int, examClass);
        QFETCH(QStringList, lines);
        // The limit of 5 applies after filtering by class: of the seven mocks in the longest row
        // six are class A, and the oldest, 12 / 40 on 1 March, drops out.
        QCOMPARE(lastResultLines(mocks, static_cast<ExamClass>(examClass), 5), lines);
    }
};

// Runs without an application object, so code under test must not depend on one.
QTEST_APPLESS_MAIN(LastResultsTest)
#include "tst_lastresults.moc"
