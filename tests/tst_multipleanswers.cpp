/*
 * Runs one-question banks through a practice session to check how an answer key is read and how
 * answers to it are judged. Each data row gives the bytes around the answer lines and the letters
 * expected to be right. The test then starts a new session for each allowed set of ticks, commits
 * it, and compares colours, the hard list and the missing-answer flag with values worked out from
 * the two sets. Answers are shuffled, so slots are found by the answer they hold. The sessions
 * share one folder, whose bank file is rewritten before each start.
 */
#include "TestFiles.h"
#include "practice/PracticeSession.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString AnswerLetters = QStringLiteral("ABCD");

// A bank of one question "K" whose answers are "a" to "d", with `before`
// standing after its question line and `after` after its "[D]" line.
QByteArray oneQuestion(const QByteArray& before, const QByteArray& after)
{
    return "[I]K\r\n[Q]q\r\n" + before + "[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n" + after + "[P]\r\n";
}

// Turns letters into the indexes 0 to 3: "BD" gives the answers 1 and 3, and an empty string the
// empty set. The letters must be capitals from "A" to "D", as indexOf gives -1 for others.
AnswerSet setOf(QStringView letters)
{
    AnswerSet set;
    for (const QChar letter : letters)
        set = set.with(int(AnswerLetters.indexOf(letter)));
    return set;
}

// Finds the slot that the shuffle gave to an answer, or -1 if no slot holds it.
int slotOf(const AnswerSlots& answerSlots, int answer)
{
    for (int i = 0; i < 4; ++i) {
        if (answerSlots[i].answer == answer)
            return i;
    }
    return -1;
}

} // namespace

// Answer keys of "[T]" lines: which answers are right, and how every set of
// ticks that can be given is judged.
class MultipleAnswersTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The bank has to be on disk before practise(), which reads it.
    PracticeSession sessionOn(const QByteArray& bank, std::uint64_t seed = 1)
    {
        TestFiles::write(m_dir.filePath(QStringLiteral("data.txt")), bank);
        PracticeSession s(m_dir.path(), AnswerShuffler(seed));
        s.practise();
        return s;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void keysJudgeEveryTickedSet_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("right");

        QTest::newRow("A") << QByteArray("[T]A\r\n") << QByteArray() << "A";
        QTest::newRow("B alone") << QByteArray("[T]B\r\n") << QByteArray() << "B";
        QTest::newRow("AB") << QByteArray("[T]AB\r\n") << QByteArray() << "AB";
        QTest::newRow("ABCD") << QByteArray("[T]ABCD\r\n") << QByteArray() << "ABCD";
        QTest::newRow("AC") << QByteArray("[T]AC\r\n") << QByteArray() << "AC";
        QTest::newRow("BCD, A is wrong") << QByteArray("[T]BCD\r\n") << QByteArray() << "BCD";
        QTest::newRow("ba") << QByteArray("[T]ba\r\n") << QByteArray() << "AB";
        QTest::newRow("ＡＣ, full-width") << QByteArray("[T]\xef\xbc\xa1\xef\xbc\xa3\r\n") << QByteArray() << "AC";
        // The literal is split because "B" is a hexadecimal digit and would otherwise extend the
        // escape "\x81".
        QTest::newRow("A、B") << QByteArray("[T]A\xe3\x80\x81"
                                            "B\r\n")
                              << QByteArray() << "AB";
        QTest::newRow("A C") << QByteArray("[T]A C\r\n") << QByteArray() << "AC";
        QTest::newRow("A,C") << QByteArray("[T]A,C\r\n") << QByteArray() << "AC";
        QTest::newRow("ABCDA") << QByteArray("[T]ABCDA\r\n") << QByteArray() << "ABCD";
        // A "[T]" value that is no key: nothing is right, the question is not scored.
        QTest::newRow("E") << QByteArray("[T]E\r\n") << QByteArray() << "";
        QTest::newRow("empty key") << QByteArray("[T]\r\n") << QByteArray() << "";
        QTest::newRow("aB, mixed case") << QByteArray("[T]aB\r\n") << QByteArray() << "";
        QTest::newRow("Bad, a word") << QByteArray("[T]Bad\r\n") << QByteArray() << "";
        QTest::newRow("no [T]") << QByteArray() << QByteArray() << "A";
        // These rows fix which line counts: a "[T]" after "[D]" is read too, but of two such lines
        // the first decides.
        QTest::newRow("[T] after [D]") << QByteArray() << QByteArray("[T]BD\r\n") << "BD";
        QTest::newRow("two [T] lines: the first counts") << QByteArray("[T]C\r\n[T]AB\r\n") << QByteArray() << "C";
        QTest::newRow("[T] before and after [D]") << QByteArray("[T]B\r\n") << QByteArray("[T]CD\r\n") << "B";
        QTest::newRow("[T] after [D] with no letter") << QByteArray() << QByteArray("[T]xyz\r\n") << "";
        // 0x81 0x42 is one GBK character whose second byte is "B".
        QTest::newRow("GBK character with a letter byte") << QByteArray("[T]A\x81\x42\r\n") << QByteArray() << "";
    }

    // The 16 bit patterns are all the sets of four answers. With a one-answer key five of them are
    // tried: none ticked, or one.
    void keysJudgeEveryTickedSet()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, right);
        const QByteArray bank = oneQuestion(before, after);
        const AnswerSet key = setOf(right);

        for (unsigned bits = 0; bits < 16; ++bits) {
            const AnswerSet ticked = AnswerSet::fromBits(bits);
            // A one-answer question takes one choice at most.
            if (!key.isMultiple() && ticked.count() > 1)
                continue;
            // A new session for each set starts with an empty hard list, and the seeds 1 to 16
            // vary the slot order.
            PracticeSession s = sessionOn(bank, bits + 1);
            QCOMPARE(s.rightAnswers(), key);
            QCOMPARE(s.isKeyUnreadable(), key.isEmpty());
            QCOMPARE(s.isMultipleAnswer(), key.isMultiple());
            for (int answer = 0; answer < 4; ++answer) {
                const int slot = slotOf(s.answerSlots(), answer);
                QVERIFY(slot >= 0);
                QCOMPARE(s.answerSlots()[slot].text, QString(QChar(u'a' + answer)));
                QCOMPARE(s.answerSlots()[slot].holdsRightAnswer, key.contains(answer));
                if (!ticked.contains(answer))
                    continue;
                if (key.isMultiple())
                    s.setSlotTicked(slot, true);
                else
                    s.selectSlot(slot);
            }
            s.commit();

            // A question that is not scored colours nothing and records nothing.
            const bool scored = !key.isEmpty();
            // With an empty key and nothing ticked this is true as well, so the checks below also
            // look at scored and answered.
            const bool judgedRight = ticked == key;
            const bool answered = !ticked.isEmpty();
            const QString what = QStringLiteral("key %1, ticked %2").arg(right, ticked.letters());
            for (int answer = 0; answer < 4; ++answer) {
                const AnswerSlot& slot = s.answerSlots()[slotOf(s.answerSlots(), answer)];
                // With key "AB" and the ticks "A" and "C", A turns green and C red, while B keeps
                // the plain colour although it is right.
                const SlotColour colour = !scored || !ticked.contains(answer) ? SlotColour::WindowText
                    : key.contains(answer)                                    ? SlotColour::Green
                                                                              : SlotColour::Red;
                QVERIFY2(slot.colour == colour, qPrintable(what));
            }
            // A partly right set counts as wrong: with key "AB", ticking only "A" lists the
            // question.
            QVERIFY2(s.hardList().contains("[I]K", TextEncoding::Utf8) == (scored && answered && !judgedRight),
                     qPrintable(what));
            // Masking out the ticked bits leaves the right answers that were not ticked: key "AC"
            // with "A" ticked leaves C. An empty submission does not count as missing any.
            const bool missing = key.isMultiple() && answered && (key.bits() & ~ticked.bits()) != 0;
            QVERIFY2(s.rightAnswersMissing() == missing, qPrintable(what));
        }
    }
};

QTEST_GUILESS_MAIN(MultipleAnswersTest)
#include "tst_multipleanswers.moc"
