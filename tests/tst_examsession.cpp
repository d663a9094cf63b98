/*
 * Checks an exam sitting from the first tick to the result, with papers built by hand and a clock
 * that moves when a test says so. Answers go in by shown position through select() or setTicked(),
 * which act on the current question. The sitting ends by handIn(), by a tick() once the time is up
 * or by an answer that comes too late, and its answers are fixed from then on. Since question()
 * shuffles the answers in one known way, the tests can tell shown positions from bank letters, and
 * positionOf() converts between them.
 */
#include "exam/ExamSession.h"

#include <QTest>

namespace {

// Typed as qint64 so that products such as 40 * Minute have the same type as the clock's
// milliseconds.
constexpr qint64 Minute = 60 * 1000;

// A question whose answers are shown in the order D, A, C, B.
PaperQuestion question(const QByteArray& code, const QString& key, const QByteArray& section = "1")
{
    PaperQuestion q;
    q.question.entry = "[I]" + code;
    q.question.code = code;
    q.question.text = "q" + code;
    q.question.answers = {"a", "b", "c", "d"};
    // The number of letters in the key decides the kind of question: "A" makes a single, "AC" a
    // multiple.
    q.question.rightAnswers = AnswerKey::rightAnswers(key);
    q.question.section = section;
    // Indexed by shown position and holding the bank answer, so position 0 shows answer 3, which
    // is D.
    q.answerAt = {3, 0, 2, 1};
    return q;
}

QList<QByteArray> bytesOf(const QList<Entry>& entries)
{
    QList<QByteArray> bytes;
    for (const Entry& entry : entries)
        bytes.append(entry.bytes);
    return bytes;
}

// Counts the questions as singles whatever their keys are. The plan is needed for its minutes and
// pass mark: with class A there are 40 minutes even for one question, while the mark shrinks with
// the paper.
ExamPaper paperOf(const QList<PaperQuestion>& questions, ExamClass examClass = ExamClass::A)
{
    ExamPaper paper;
    paper.plan = ExamPlan::compose(examClass, questions.size(), 0);
    paper.questions = questions;
    return paper;
}

// The shown position of bank answer `answer` in question().
int positionOf(int answer)
{
    // The inverse of answerAt in question(): answerAt[1] is 0, so bank answer 0 stands at position
    // 1. The two tables have to be changed together.
    constexpr int Positions[4] = {1, 3, 2, 0};
    return Positions[answer];
}

// A clock the test moves by hand.
struct FakeClock
{
    // Does not start at zero, so a session that took the reading itself for the time used would
    // show wrong times.
    qint64 now = 1000;
    ExamClock::Source source()
    {
        // The function refers to this object, so a clock has to outlive its session. The tests
        // declare the clock first for that reason.
        return [this] { return now; };
    }
};

} // namespace

class ExamSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scoring_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("chosen"); // bank letters, ticked in this order
        QTest::addColumn<bool>("right");

        QTest::newRow("single, right") << "A"
                                       << "A" << true;
        QTest::newRow("single, wrong") << "A"
                                       << "B" << false;
        QTest::newRow("single, unanswered") << "A"
                                            << "" << false;
        // Selecting C after A replaces the earlier choice, so one answer remains. The next row
        // swaps the order and ends on A.
        QTest::newRow("single, changed mind to the right one") << "C"
                                                               << "AC" << true;
        QTest::newRow("single, changed mind to a wrong one") << "C"
                                                             << "CA" << false;
        // The order of ticking does not matter, just the final set.
        QTest::newRow("multiple, exact") << "AC"
                                         << "CA" << true;
        // There are no part marks: a missing answer makes the question as wrong as an extra one
        // does.
        QTest::newRow("multiple, missing one") << "ABC"
                                               << "AB" << false;
        QTest::newRow("multiple, one extra") << "AC"
                                             << "ACD" << false;
        QTest::newRow("multiple, unanswered") << "AB"
                                              << "" << false;
        QTest::newRow("multiple, A is wrong in BCD") << "BCD"
                                                     << "BCD" << true;
        QTest::newRow("multiple, all four for BCD") << "BCD"
                                                    << "ABCD" << false;
        QTest::newRow("multiple, all four") << "ABCD"
                                            << "DCBA" << true;
    }

    void scoring()
    {
        QFETCH(QString, key);
        QFETCH(QString, chosen);
        QFETCH(bool, right);
        FakeClock clock;
        ExamSession session(paperOf({question("Q1", key)}), clock.source());
        const bool multiple = session.current().isMultiple();
        for (const QChar letter : chosen) {
            // Turns a bank letter into the place where it is shown: C is bank answer 2 and stands
            // at position 2, B is answer 1 and stands at position 3.
            const int position = positionOf(letter.unicode() - u'A');
            QVERIFY(multiple ? session.setTicked(position, true) : session.select(position));
        }
        QCOMPARE(session.isAnswered(0), !chosen.isEmpty());
        const ExamResult& result = session.handIn();
        QCOMPARE(result.right, right ? 1 : 0);
        QCOMPARE(result.review.front().isRight(), right);
        // An unanswered question counts as wrong and is listed with the wrong entries, besides
        // being counted in unanswered.
        QCOMPARE(bytesOf(result.wrongEntries), right ? QList<QByteArray>{} : QList<QByteArray>{"[I]Q1"});
        QCOMPARE(result.unanswered, chosen.isEmpty() ? 1 : 0);
    }

    void untickingMakesUnanswered()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("Q1", "AB")}), clock.source());
        QVERIFY(session.setTicked(2, true));
        QVERIFY(session.setTicked(0, true));
        // The letters follow the shown positions: 0 and 2 read as A and C, although the answers
        // shown there are D and C in the bank.
        QCOMPARE(session.chosen(0).letters(), QStringLiteral("AC"));
        QCOMPARE(session.unansweredCount(), 0);
        QVERIFY(session.setTicked(2, false));
        QVERIFY(session.setTicked(0, false));
        // Taking back the last tick gives the same state as not having answered. An empty choice
        // is not kept as an answer.
        QCOMPARE(session.unansweredCount(), 1);
        QVERIFY(!session.isAnswered(0));
    }

    void passMark_data()
    {
        QTest::addColumn<int>("rightAnswers");
        QTest::addColumn<bool>("passed");
        QTest::newRow("29 of 40") << 29 << false;
        QTest::newRow("30 of 40") << 30 << true;
        QTest::newRow("40 of 40") << 40 << true;
    }

    void passMark()
    {
        QFETCH(int, rightAnswers);
        QFETCH(bool, passed);
        QList<PaperQuestion> questions;
        // Exactly 40 questions make a full class A paper, so the mark is the unscaled 30.
        for (int i = 0; i < 40; ++i)
            questions.append(question("Q" + QByteArray::number(i), QStringLiteral("A")));
        FakeClock clock;
        ExamSession session(paperOf(questions), clock.source());
        for (int i = 0; i < 40; ++i) {
            session.goTo(i);
            // The first questions get the right answer A and the rest get B. None stays
            // unanswered, so the wrong entries number 40 less the right ones.
            session.select(i < rightAnswers ? positionOf(0) : positionOf(1));
        }
        const ExamResult& result = session.handIn();
        QCOMPARE(result.right, rightAnswers);
        QCOMPARE(result.total, 40);
        QCOMPARE(result.passMark, 30);
        QCOMPARE(result.passed(), passed);
        QCOMPARE(result.wrongEntries.size(), 40 - rightAnswers);
    }

    // Right of total per top-level section, in the order of their numbers,
    // and the questions without a section in a group of their own at the end.
    void sections()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "A", "10"), question("b", "A", ""), question("c", "A", "2"),
                                     question("d", "A", "10"), question("e", "A", "2")}),
                            clock.source());
        // Answers a, c and d. Section 2 then has c right and e unanswered, 1 of 2; section 10 has
        // a and d, 2 of 2; b has no section and scores 0 of 1.
        for (const qsizetype right : {0, 2, 3}) {
            session.goTo(right);
            session.select(positionOf(0));
        }
        QList<QByteArray> names;
        QList<QList<int>> scores;
        for (const SectionScore& section : session.handIn().sections) {
            names.append(section.section);
            scores.append({section.right, section.total});
        }
        // Sorted as text, "10" would come before "2" and the empty name would come first.
        QCOMPARE(names, (QList<QByteArray>{"2", "10", ""}));
        QCOMPARE(scores, (QList<QList<int>>{{1, 2}, {2, 2}, {0, 1}}));
        QVERIFY(session.result().sections.back().isWithoutSection());
    }

    // The review gives the chosen and the right answers by shown position.
    void review()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "A"), question("b", "BD")}), clock.source());
        session.select(positionOf(1));
        session.stepForward();
        session.setTicked(positionOf(1), true);
        const ExamResult& result = session.handIn();
        QCOMPARE(result.review.size(), 2);
        // Shown as D, A, C, B: bank answer A stands at B, B at D, D at A.
        QCOMPARE(result.review[0].chosen.letters(), QStringLiteral("D"));
        QCOMPARE(result.review[0].right.letters(), QStringLiteral("B"));
        QCOMPARE(result.review[1].chosen.letters(), QStringLiteral("D"));
        // The key BD holds bank answers 1 and 3, shown at positions 3 and 0, which read as A and D
        // in order.
        QCOMPARE(result.review[1].right.letters(), QStringLiteral("AD"));
        QVERIFY(result.review[1].isMultiple);
        // Numbers in the review count from 1, unlike the indexes passed to goTo().
        QCOMPARE(result.review[1].number, 2);
        QCOMPARE(result.review[1].code, QByteArray("b"));
    }

    void stepping()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "A"), question("b", "A"), question("c", "A")}), clock.source());
        QCOMPARE(session.numberText(), QStringLiteral("1/3"));
        QVERIFY(!session.canStepBack());
        session.stepBack();
        QCOMPARE(session.currentIndex(), 0);
        session.goTo(2);
        QCOMPARE(session.numberText(), QStringLiteral("3/3"));
        QCOMPARE(session.current().question.code, QByteArray("c"));
        QVERIFY(!session.canStepForward());
        session.stepForward();
        QCOMPARE(session.currentIndex(), 2);
        // Indexes outside the paper are ignored, not moved to the nearest end: a clamped -1 would
        // have led to index 0.
        session.goTo(3);
        session.goTo(-1);
        QCOMPARE(session.currentIndex(), 2);
        // Goes from index 2 to 1, so the selection below belongs to the middle question and must
        // leave its neighbours alone.
        session.stepBack();
        session.select(0);
        QVERIFY(session.isAnswered(1));
        QVERIFY(!session.isAnswered(0) && !session.isAnswered(2));
        QCOMPARE(session.answeredCount(), 1);
        QCOMPARE(session.unansweredCount(), 2);
    }

    void remainingTimeText_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        // Minutes run past 59 and are not turned into hours.
        QTest::newRow("a whole paper's time") << 90 * Minute << "90:00";
        // Rounding up keeps 00:00 for the moment when no time is left; with a single millisecond
        // to go the text is still 00:01.
        QTest::newRow("a part of a second counts as a second") << 40 * Minute - 1 << "40:00";
        QTest::newRow("one second") << qint64(1000) << "00:01";
        QTest::newRow("one millisecond") << qint64(1) << "00:01";
        QTest::newRow("none") << qint64(0) << "00:00";
        QTest::newRow("past") << qint64(-5000) << "00:00";
        // 754000 ms are 754 seconds, and 12 * 60 + 34 = 754.
        QTest::newRow("minutes and seconds") << qint64(754000) << "12:34";
    }

    void remainingTimeText()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(ExamClock::minutesSeconds(milliseconds), text);
    }

    // At 00:00 the paper is handed in by itself, with the answers given so far.
    void timeRunsOut()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "A"), question("b", "A")}), clock.source());
        QCOMPARE(session.remainingText(), QStringLiteral("40:00"));
        session.select(positionOf(0));
        // One millisecond before the end: tick() must not hand in yet.
        clock.now += 40 * Minute - 1;
        QCOMPARE(session.remainingText(), QStringLiteral("00:01"));
        QVERIFY(!session.tick());
        QVERIFY(!session.isHandedIn());
        clock.now += 1;
        // Zero left is already the end. tick() returns true for the call that hands the paper in
        // and false afterwards, so a caller can react once.
        QVERIFY(session.tick());
        QVERIFY(session.isHandedIn());
        QVERIFY(!session.tick());
        QCOMPARE(session.remainingText(), QStringLiteral("00:00"));
        const ExamResult& result = session.result();
        QVERIFY(result.timeRanOut);
        QCOMPARE(result.usedMs, 40 * Minute);
        QCOMPARE(result.right, 1);
        QCOMPARE(result.unanswered, 1);
        // Nothing changes after the hand-in.
        session.goTo(1);
        QVERIFY(!session.select(positionOf(0)));
        // A second hand-in gives the existing result and does not score the paper again.
        QCOMPARE(session.handIn().right, 1);
    }

    // An answer given after 00:00, before the next tick, is refused and hands in.
    void answerAfterTheTime()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "AB")}), clock.source());
        // A minute late, with no tick() in between. The time used is still reported as 40 minutes,
        // because it cannot exceed what the paper allows.
        clock.now += 41 * Minute;
        QVERIFY(!session.setTicked(0, true));
        QVERIFY(session.isHandedIn());
        QVERIFY(session.result().timeRanOut);
        QCOMPARE(session.result().usedMs, 40 * Minute);
        QVERIFY(!session.isAnswered(0));
    }

    // The window asks before handing in while questions are unanswered.
    void handInWithUnanswered()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("a", "A"), question("b", "A"), question("c", "A")}), clock.source());
        session.select(positionOf(0));
        QCOMPARE(session.unansweredCount(), 2);
        // The odd 300 ms show that the time used is kept to the millisecond, not in whole seconds.
        clock.now += 5 * Minute + 300;
        const ExamResult& result = session.handIn();
        QVERIFY(!result.timeRanOut);
        QCOMPARE(result.usedMs, 5 * Minute + 300);
        QCOMPARE(result.unanswered, 2);
        QCOMPARE(result.right, 1);
        QCOMPARE(bytesOf(result.wrongEntries), (QList<QByteArray>{"[I]b", "[I]c"}));
        // The time stops at the hand-in.
        clock.now += 60 * Minute;
        // Frozen at the hand-in: 40 minutes less 5 minutes and 300 ms. The hour added above would
        // otherwise have used up the time and made tick() act.
        QCOMPARE(session.remainingMs(), 35 * Minute - 300);
        QVERIFY(!session.tick());
        QVERIFY(!session.result().timeRanOut);
    }

    // Wrong answers go to the hard list once, as the practice check adds them.
    void wrongToHardList()
    {
        FakeClock clock;
        ExamSession session(paperOf({question("LK1", "A"), question("LK2", "A"), question("LK3", "A")}),
                            clock.source());
        session.goTo(2);
        session.select(positionOf(0));
        const ExamResult& result = session.handIn();
        // LK1 and LK2 are unanswered and therefore wrong, LK3 is right. The list already has LK1
        // in small letters, and the hard list ignores case here, although a bank treats "a" and
        // "A" as two codes. Just LK2 is added, behind the existing entries.
        HardList hardList(QList<QByteArray>{"[I]lk1", "[I]X"}, TextEncoding::Gb18030);
        QCOMPARE(result.addWrongTo(hardList), 1);
        QCOMPARE(hardList.bytes(), (QList<QByteArray>{"[I]lk1", "[I]X", "[I]LK2"}));
        // Adding the same result again changes nothing, and the return value counts the entries
        // really added.
        QCOMPARE(result.addWrongTo(hardList), 0);
        QCOMPARE(hardList.size(), 3);
    }
};

QTEST_GUILESS_MAIN(ExamSessionTest)
#include "tst_examsession.moc"
