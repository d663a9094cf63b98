/*
 * Drives a PracticeSession over bank and hard-list files in a temporary folder and checks the
 * state it shows: the question, its shuffled slots, the position, the hard list and the text
 * encodings. Files have to be written before the session is started, either with startUp(), which
 * loads the saved hard list, or with practise(), which begins with an empty one. From there steps,
 * selections and commits change that state, and helpers find slots by what they hold, since their
 * order is shuffled. Further tests cover read and write failures and whether the shuffle is even.
 */
#include "SampleQuestion.h"
#include "TestFiles.h"
#include "files/IoError.h"
#include "practice/PracticeSession.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using Entries = QList<QByteArray>;

namespace {

const QByteArray ThreeQuestions = testBank({"Q1", "Q2", "Q3"});
// One question whose right answer is "A".
const QByteArray OneQuestionABCD = "[I]X\r\n[Q]q\r\n[A]A\r\n[B]B\r\n[C]C\r\n[D]D\r\n[P]\r\n";

// GBK bytes of "中文题目", and of "50 欧姆", "13 千欧" and "水平", which happen
// to be valid UTF-8 as well.
const QByteArray GbkQuestion("\xd6\xd0\xce\xc4\xcc\xe2\xc4\xbf");
// The pair 0xc5 0xb7 also has the form of a two-byte UTF-8 character, so these three texts cannot
// reveal the encoding by themselves. GbkQuestion can: its 0xd6 0xd0 is not valid UTF-8.
const QByteArray Gbk50Ohm("50 \xc5\xb7\xc4\xb7");
const QByteArray Gbk13KiloOhm("13 \xc7\xa7\xc5\xb7");
const QByteArray GbkLevel("\xcb\xae\xc6\xbd");

using Texts = QSet<QString>;

// Collects the texts without their order, so a comparison holds for any shuffle. Equal texts
// collapse into one, which is why the test of empty answers counts its slots separately.
Texts texts(const AnswerSlots& answerSlots)
{
    Texts result;
    for (const AnswerSlot& slot : answerSlots)
        result.insert(slot.text);
    return result;
}

// Returns the one slot marked right, -1 if there is none and -2 if there are several, so that a
// doubled mark cannot pass for a valid slot.
int rightSlot(const AnswerSlots& answerSlots)
{
    int found = -1;
    for (int i = 0; i < 4; ++i) {
        if (answerSlots[i].holdsRightAnswer) {
            if (found >= 0)
                return -2;
            found = i;
        }
    }
    return found;
}

// Returns the first slot with this text, or -1; with equal texts the later slots are not found.
int slotHolding(const AnswerSlots& answerSlots, const QString& text)
{
    for (int i = 0; i < 4; ++i) {
        if (answerSlots[i].text == text)
            return i;
    }
    return -1;
}

} // namespace

class PracticeTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can put a new folder in its place; the replaced one is
    // deleted together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->path(); }
    QString bankPath() const { return m_dir->filePath(QStringLiteral("data.txt")); }
    QString hardListPath() const { return m_dir->filePath(QStringLiteral("hald.txt")); }

    // The fixed seed makes the slot order repeat from run to run. The session is returned before
    // any start, and a second one on the same folder acts as a restart of the program, knowing
    // only what was saved.
    PracticeSession session() const { return PracticeSession(dataFolder(), AnswerShuffler(20261215)); }

    // Shows the question on show as the user sees it, for comparisons.
    static void verifyShows(const PracticeSession& s, const QByteArray& code)
    {
        // The digits after the first letter number the texts: "Q2" expects the question "题目2" and
        // the wrong answers "错2一", "错2二" and "错2三".
        const QString n = QString::fromLatin1(code.mid(1));
        QCOMPARE(s.questionCode(), code);
        QCOMPARE(s.questionText(), QStringLiteral("题目") + n);
        QCOMPARE(texts(s.answerSlots()),
                 (Texts{rightAnswer(QString::fromLatin1(code)), QStringLiteral("错%1一").arg(n),
                        QStringLiteral("错%1二").arg(n), QStringLiteral("错%1三").arg(n)}));
        // The texts compared above include the right answer, so slotHolding finds it here, and two
        // results of -1 cannot pass as equal.
        QCOMPARE(rightSlot(s.answerSlots()), slotHolding(s.answerSlots(), rightAnswer(QString::fromLatin1(code))));
        for (const AnswerSlot& slot : s.answerSlots()) {
            QCOMPARE(slot.colour, SlotColour::WindowText);
            QVERIFY(!slot.selected);
        }
    }

    // Submits a right or wrong answer without stepping on. The wrong one is the slot after the
    // right one, wrapping round: right slot 3 gives slot 0. The question needs exactly one right
    // slot.
    static void answer(PracticeSession& s, bool right)
    {
        const int slot = rightSlot(s.answerSlots());
        s.selectSlot(right ? slot : (slot + 1) % 4);
        s.commit();
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees the files of
    // another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void startsWithTheSampleQuestion()
    {
        const PracticeSession s = session();
        QCOMPARE(s.questionCode(), SampleQuestion::Code.toUtf8());
        QCOMPARE(s.questionCodeText(), SampleQuestion::Code);
        QCOMPARE(s.currentNumber(), 0);
        QVERIFY(s.currentEntry().isEmpty());
        QCOMPARE(s.questionText(), SampleQuestion::Text);
        // Slot 0 of the sample is red from the beginning, though it is neither selected nor right
        // and nothing was submitted.
        QCOMPARE(s.answerSlots()[0].colour, SlotColour::Red);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(s.answerSlots()[i].text, SampleQuestion::Answers[i]);
            QVERIFY(!s.answerSlots()[i].holdsRightAnswer);
            QVERIFY(!s.answerSlots()[i].selected);
            if (i > 0)
                QCOMPARE(s.answerSlots()[i].colour, SlotColour::WindowText);
        }
        QVERIFY(!s.canStep());
        QVERIFY(!s.canRemove());
    }

    // What a practice start finds in a bank that gives no question; a start
    // that finds questions again clears it.
    void practiceStartReportsAnEmptyBank_data()
    {
        // A separate column, because a missing file and an empty one are told apart: the first
        // reports No, the second Plain.
        QTest::addColumn<bool>("bankExists");
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<EmptyBank>("found");

        QTest::newRow("no bank") << false << QByteArray() << EmptyBank::No;
        QTest::newRow("questions") << true << ThreeQuestions << EmptyBank::No;
        QTest::newRow("empty file") << true << QByteArray() << EmptyBank::Plain;
        QTest::newRow("no [I] line") << true << QByteArray("[Q]q\r\n[A]a\r\n[P]\r\n") << EmptyBank::Plain;
        // The questions after the Ctrl-Z are not found, so the bank counts as empty although the
        // rest of the file is intact.
        QTest::newRow("Ctrl-Z first") << true << ("\x1a" + ThreeQuestions) << EmptyBank::Plain;
        // The length 16 is given because the bytes hold zeros, at which a plain literal would end.
        // The digit "1" is written as "\x31" since "\01" would be read as one octal escape.
        QTest::newRow("UTF-16 LE") << true << QByteArray("\xFF\xFE[\0I\0]\0Q\0\x31\0\r\0\n\0", 16) << EmptyBank::Utf16;
        QTest::newRow("UTF-16 BE") << true << QByteArray("\xFE\xFF\0[\0I\0]\0Q\0\x31\0\r\0\n", 16) << EmptyBank::Utf16;
        // The mark alone does not decide: here the 8-bit question lines behind it are found, so
        // the bank is not empty. In the next row the mark is not at the start of the file and does
        // not count.
        QTest::newRow("UTF-16 mark, 8-bit questions") << true << ("\xFF\xFE\r\n" + ThreeQuestions) << EmptyBank::No;
        QTest::newRow("UTF-16 mark after a line") << true << QByteArray("\r\n\xFF\xFE") << EmptyBank::Plain;
    }

    void practiceStartReportsAnEmptyBank()
    {
        QFETCH(bool, bankExists);
        QFETCH(QByteArray, bank);
        QFETCH(EmptyBank, found);

        if (bankExists)
            TestFiles::write(bankPath(), bank);
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.emptyBank(), found);
        // The three ways to start, startUp(), the switch to the hard list and practise(), have to
        // report the same finding.
        s.setPractisesHardList(true);
        QCOMPARE(s.emptyBank(), found);
        s.practise();
        QCOMPARE(s.emptyBank(), found);
        if (found != EmptyBank::No) {
            QCOMPARE(s.currentNumber(), 0);
            QCOMPARE(s.questionText(), SampleQuestion::Text.toUtf8());
        }

        // The same session goes on with a good bank, so a finding left over from the earlier
        // starts would show here.
        TestFiles::write(bankPath(), ThreeQuestions);
        s.practise();
        QCOMPARE(s.emptyBank(), EmptyBank::No);
    }

    void steppingToTheEndsAndBack()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        PracticeSession s = session();
        s.practise();
        QVERIFY(s.canStep());
        QCOMPARE(s.allList(), (Entries{"[I]Q1", "[I]Q2", "[I]Q3"}));
        QCOMPARE(s.currentNumber(), 1);
        QCOMPARE(s.currentEntry(), QByteArray("[I]Q1"));
        verifyShows(s, "Q1");

        // The repeated rows are the ends of the list: a step forward from 3 stays at 3, and a step
        // back from 1 stays at 1.
        const struct
        {
            bool forward;
            int number;
            QByteArray code;
        } steps[] = {
            {true, 2, "Q2"}, {true, 3, "Q3"}, {true, 3, "Q3"}, {false, 2, "Q2"}, {false, 1, "Q1"}, {false, 1, "Q1"},
        };
        for (const auto& step : steps) {
            // Slot 0 is selected and coloured before each step, so that verifyShows would notice a
            // slot that was not cleared.
            s.selectSlot(0);
            s.commit();
            s.stepQuestion(step.forward);
            QCOMPARE(s.currentNumber(), step.number);
            QCOMPARE(s.currentEntry(), "[I]" + step.code);
            verifyShows(s, step.code); // the same question again comes with fresh slots
        }
    }

    void practiseWithoutABank()
    {
        TestFiles::write(hardListPath(), "[I]Q1\r\n");
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.hardList().bytes(), Entries{"[I]Q1"});
        // Copied before practise(), to show that a start without questions leaves the slots
        // exactly as they were.
        const AnswerSlots sample = s.answerSlots();
        s.practise();
        // Stepping is allowed once practise() has run, even with an empty list; the number then
        // stays at 0.
        QVERIFY(s.canStep());
        QVERIFY(s.allList().isEmpty());
        QVERIFY(s.hardList().isEmpty());
        QCOMPARE(s.currentNumber(), 0);
        QCOMPARE(s.questionCode(), SampleQuestion::Code.toUtf8());
        QCOMPARE(s.questionCodeText(), SampleQuestion::Code);
        QCOMPARE(s.answerSlots(), sample);
        s.stepQuestion(true);
        QCOMPARE(s.currentNumber(), 0);
    }

    void submittingTheSampleRecordsItsCode()
    {
        PracticeSession s = session();
        s.practise();
        s.selectSlot(2);
        s.commit();
        // The sample has no right slot, so the submitted slot turns red, and the commit also takes
        // the initial red from slot 0. The sample's own entry goes to the hard list like that of a
        // bank question.
        QCOMPARE(s.answerSlots()[2].colour, SlotColour::Red);
        QCOMPARE(s.answerSlots()[0].colour, SlotColour::WindowText);
        QCOMPARE(s.hardList().bytes(), Entries{SampleQuestion::Entry.toUtf8()});
    }

    void submitting()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        PracticeSession s = session();
        s.practise();
        const int right = rightSlot(s.answerSlots());
        const int wrong = (right + 1) % 4;

        // A commit without a selection changes no colour and records nothing.
        s.commit(); // nothing selected
        for (const AnswerSlot& slot : s.answerSlots())
            QCOMPARE(slot.colour, SlotColour::WindowText);
        QVERIFY(s.hardList().isEmpty());

        s.selectSlot(wrong);
        s.commit();
        // The second commit of the same wrong answer must not list the question twice.
        s.commit();
        QCOMPARE(s.answerSlots()[wrong].colour, SlotColour::Red);
        QVERIFY(s.answerSlots()[wrong].selected);
        QCOMPARE(s.hardList().bytes(), Entries{"[I]Q1"});

        // Selecting another slot drops the earlier selection, and the commit colours all slots
        // anew. A right answer afterwards does not take the question off the hard list, nor does
        // it move to the next question.
        s.selectSlot(right);
        s.commit();
        QCOMPARE(s.answerSlots()[right].colour, SlotColour::Green);
        QCOMPARE(s.answerSlots()[wrong].colour, SlotColour::WindowText);
        QVERIFY(!s.answerSlots()[wrong].selected);
        QCOMPARE(s.hardList().bytes(), Entries{"[I]Q1"});
        QCOMPARE(s.currentNumber(), 1);

        s.stepQuestion(true);
        answer(s, false);
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]Q2"}));
    }

    void wrongAnswerAlreadyListedInAnotherCase()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        TestFiles::write(hardListPath(), "[i]q1\r\n");
        PracticeSession s = session();
        s.startUp();
        answer(s, false);
        // "[I]Q1" and "[i]q1" count as the same entry, tag included, and the spelling that was
        // listed first stays.
        QCOMPARE(s.hardList().bytes(), Entries{"[i]q1"});
    }

    // The exam's wrong answers join the hard list as the check adds them.
    void addingEntriesToTheHardList_data()
    {
        // An empty value here means that no hard-list file is written at all.
        QTest::addColumn<QByteArray>("hardListFile");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Entries>("expected");
        QTest::addColumn<int>("added");

        QTest::newRow("into an empty list")
            << QByteArray() << Entries{"[I]Q2", "[I]Q3"} << Entries{"[I]Q2", "[I]Q3"} << 2;
        QTest::newRow("one already there in another case")
            << QByteArray("[i]q2\r\n") << Entries{"[I]Q2", "[I]Q3"} << Entries{"[i]q2", "[I]Q3"} << 1;
        QTest::newRow("all there") << QByteArray("[I]Q2\r\n") << Entries{"[I]Q2"} << Entries{"[I]Q2"} << 0;
        // Duplicates are also caught among the new entries themselves: "[i]Q1" equals the "[I]Q1"
        // added just before it, so only one is counted.
        QTest::newRow("twice in what is added") << QByteArray() << Entries{"[I]Q1", "[i]Q1"} << Entries{"[I]Q1"} << 1;
        QTest::newRow("nothing") << QByteArray("[I]Q1\r\n") << Entries{} << Entries{"[I]Q1"} << 0;
    }

    void addingEntriesToTheHardList()
    {
        QFETCH(QByteArray, hardListFile);
        QFETCH(Entries, entries);
        QFETCH(Entries, expected);
        QFETCH(int, added);

        TestFiles::write(bankPath(), ThreeQuestions);
        if (!hardListFile.isEmpty())
            TestFiles::write(hardListPath(), hardListFile);
        PracticeSession s = session();
        s.startUp();
        // Taken after startUp(), so that only a change made by addToHardList() can make the
        // revision differ.
        const quint64 revision = s.listsRevision();
        QList<Entry> adding;
        for (const QByteArray& entry : entries)
            adding.append(Entry{entry, TextEncoding::Utf8});
        QCOMPARE(s.addToHardList(adding), added);
        QCOMPARE(s.hardList().bytes(), expected);
        // The hidden memo is filled again only when the list changed.
        QCOMPARE(s.listsRevision() != revision, added > 0);
    }

    void theCheckUsesTheCodeOnShow()
    {
        // Without "[P]" the first block runs on: the later code is on show, the entry asked for stays.
        TestFiles::write(bankPath(), "[I]A\n[Q]qa\n[I]B\n[Q]qb\n[A]a\n[B]b\n[C]c\n[D]d\n[P]\n");
        PracticeSession s = session();
        s.practise();
        QCOMPARE(s.questionCode(), QByteArray("B"));
        QCOMPARE(s.currentEntry(), QByteArray("[I]A"));
        QCOMPARE(s.questionText(), QStringLiteral("qb"));
        answer(s, false);
        // The wrong answer is listed under the code on show, "[I]B", although the current entry is
        // still "[I]A".
        QCOMPARE(s.hardList().bytes(), Entries{"[I]B"});
    }

    // Steps through blocks that each lack or misplace a line. "NOQ" has no "[Q]", so the text of
    // Q1 stays. "NOD" has no "[D]", so its "[A]late" never reaches the slots. "AFTER" has a second
    // "[B]" behind its "[D]", which comes too late to replace "b".
    void whatABlockDoesNotSetStays()
    {
        TestFiles::write(bankPath(),
                         testBank({"Q1"})
                             + "[I]NOQ\r\n[A]x\r\n[B]y\r\n[C]z\r\n[D]w\r\n[P]\r\n"
                               "[I]NOD\r\n[Q]no answers\r\n[A]late\r\n[P]\r\n"
                               "[I]AFTER\r\n[Q]q\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[B]too late\r\n[P]\r\n");
        PracticeSession s = session();
        s.practise();
        s.stepQuestion(true);
        QCOMPARE(s.questionCode(), QByteArray("NOQ"));
        QCOMPARE(s.questionText(), QStringLiteral("题目1"));
        QCOMPARE(texts(s.answerSlots()), (Texts{"x", "y", "z", "w"}));

        answer(s, false);
        // Copied after a wrong answer, so it holds a selection and a colour. The comparison below
        // shows that "NOD" leaves these in place too, as the slots are cleared only when new
        // answers are placed.
        const AnswerSlots before = s.answerSlots();
        s.stepQuestion(true);
        QCOMPARE(s.questionCode(), QByteArray("NOD"));
        QCOMPARE(s.questionText(), QStringLiteral("no answers"));
        QCOMPARE(s.answerSlots(), before);

        s.stepQuestion(true);
        QCOMPARE(texts(s.answerSlots()), (Texts{"a", "b", "c", "d"}));
    }

    void emptyAnswersGetSlotsOfTheirOwn()
    {
        TestFiles::write(bankPath(), "[I]E\r\n[Q]q\r\n[A]\r\n[B]b\r\n[C]\r\n[D]d\r\n[P]\r\n");
        PracticeSession s = session();
        s.practise();
        // The two empty answers give a single member of the set, so three texts stand for four
        // slots; the loop below counts the empty ones.
        QCOMPARE(texts(s.answerSlots()), (Texts{"", "b", "d"}));
        int empty = 0;
        for (const AnswerSlot& slot : s.answerSlots())
            empty += slot.text.isEmpty() ? 1 : 0;
        QCOMPARE(empty, 2);
        const int right = rightSlot(s.answerSlots());
        // Answers "A" and "C" are both empty, but only "A" is right. rightSlot would give -2 if
        // equal texts were both marked, so this also shows that the mark follows the answer and
        // not its text.
        QVERIFY(right >= 0);
        QVERIFY(s.answerSlots()[right].text.isEmpty());
    }

    void bankTextInTheBanksEncoding_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<TextEncoding>("encoding");

        // Only the question line is invalid as UTF-8. The answers are read correctly only if one
        // encoding is chosen for the whole file and not line by line.
        const QByteArray gbk = "[I]G\r\n[Q]" + GbkQuestion + "\r\n[A]" + Gbk50Ohm + "\r\n[B]" + Gbk13KiloOhm + "\r\n[C]"
            + GbkLevel + "\r\n[D]d\r\n[P]\r\n";
        QTest::newRow("GBK, CR LF") << gbk << TextEncoding::Gb18030;
        const QByteArray utf8
            = QStringLiteral("[I]G\n[Q]中文题目\n[A]50 欧姆\n[B]13 千欧\n[C]水平\n[D]d\n[P]\n").toUtf8();
        QTest::newRow("UTF-8, LF") << utf8 << TextEncoding::Utf8;
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xef\xbb\xbf" + utf8) << TextEncoding::Utf8;
    }

    // The encoding is the bulk's: one stray byte does not turn a UTF-8 bank
    // into GBK, a byte-order mark does not turn GBK into UTF-8, and the lines
    // that are no text in the chosen encoding are named once.
    void encodingByTheBulk_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QList<qsizetype>>("undecodable");

        // Forty questions of seven lines each, enough valid UTF-8 to outweigh one stray byte.
        QByteArray utf8;
        for (int i = 1; i <= 40; ++i)
            utf8 += QStringLiteral(
                        "[I]Q%1\r\n[Q]我国现行法律%1\r\n[A]对%1\r\n[B]错%1一\r\n[C]错%1二\r\n[D]错%1三\r\n[P]\r\n")
                        .arg(i)
                        .toUtf8();
        QByteArray stray = utf8;
        // "错7二" occurs once, as "17" and the like have another digit before the 7. Six questions
        // of seven lines come first, and "[C]" is the fifth line of the seventh: 42 + 5 = 47,
        // counting from 1.
        stray.replace(QStringLiteral("错7二").toUtf8(), "\x92" + QStringLiteral("错7二").toUtf8());
        QTest::newRow("UTF-8 bank with a stray byte") << stray << TextEncoding::Utf8 << QList<qsizetype>{47};
        QTest::newRow("GBK bank behind a byte-order mark")
            << QByteArray("\xef\xbb\xbf[I]Q1\r\n[Q]" + GbkQuestion + "\r\n[A]" + Gbk50Ohm + "\r\n[D]d\r\n[P]\r\n")
            << TextEncoding::Gb18030 << QList<qsizetype>{};
        QTest::newRow("GBK bank with a byte that is no GBK")
            << QByteArray("[I]Q1\r\n[Q]" + GbkQuestion + "\r\n[A]" + Gbk50Ohm + "\xff\r\n[D]d\r\n[P]\r\n")
            << TextEncoding::Gb18030 << QList<qsizetype>{3};
    }

    void encodingByTheBulk()
    {
        QFETCH(QByteArray, bank);
        QFETCH(TextEncoding, encoding);
        QFETCH(QList<qsizetype>, undecodable);
        TestFiles::write(bankPath(), bank);
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.bankEncoding(), encoding);
        QVERIFY2(s.questionText() == QStringLiteral("我国现行法律1") || s.questionText() == QStringLiteral("中文题目"),
                 qPrintable(s.questionText()));
        // Taking the list also empties it, so it is kept here for the checks that follow.
        const QList<UndecodableFile> named = s.takeUndecodableFiles();
        if (undecodable.isEmpty()) {
            QVERIFY(named.isEmpty());
        } else {
            QCOMPARE(named, (QList<UndecodableFile>{{bankPath(), encoding, undecodable}}));
            // The broken line is an answer of the question whose block holds it.
            while (s.bank()->practiceBlock(s.currentEntry()).end < undecodable.front())
                s.stepQuestion(true);
            // U+FFFD stands where the broken byte was. In the bank of forty questions the loop
            // above steps on to question 7, whose lines are 43 to 49; in the GBK bank the first
            // question already holds the line.
            const AnswerSlots& shown = s.answerSlots();
            QVERIFY(std::any_of(shown.begin(), shown.end(),
                                [](const AnswerSlot& slot) { return slot.text.contains(QChar(0xfffd)); }));
        }
        // Once a run, unless the file changes its broken lines.
        s.practise();
        // This start reads the same broken line again, but it was already reported and must not be
        // named twice.
        QVERIFY(s.takeUndecodableFiles().isEmpty());
    }

    // The hard-list file's encoding is its entries' bulk too.
    void hardListEntriesNamedWhenNoText()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        TestFiles::write(hardListPath(), QStringLiteral("[I]欧\r\n").toUtf8().repeated(120) + "[I]\xc5\r\n");
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.hardList().at(0).encoding, TextEncoding::Utf8);
        QCOMPARE(s.takeUndecodableFiles(), (QList<UndecodableFile>{{hardListPath(), TextEncoding::Utf8, {121}}}));
    }

    void bankTextInTheBanksEncoding()
    {
        QFETCH(QByteArray, bank);
        QFETCH(TextEncoding, encoding);
        TestFiles::write(bankPath(), bank);
        PracticeSession s = session();
        s.practise();
        QCOMPARE(s.bankEncoding(), encoding);
        QCOMPARE(s.questionCodeText(), QStringLiteral("G"));
        QCOMPARE(s.currentEntryText(), QStringLiteral("[I]G"));
        QCOMPARE(s.questionText(), QStringLiteral("中文题目"));
        // Read as UTF-8, the bytes of "50 欧姆" would give "50 ŷķ" without any error, so a wrong
        // choice of encoding shows only in this comparison.
        QCOMPARE(texts(s.answerSlots()),
                 (Texts{QStringLiteral("50 欧姆"), QStringLiteral("13 千欧"), QStringLiteral("水平"), "d"}));
    }

    void oneEncodingUntilTheNextPracticeStart()
    {
        TestFiles::write(bankPath(), "[I]G\r\n[Q]" + GbkQuestion + "\r\n[P]\r\n");
        PracticeSession s = session();
        s.practise();
        QCOMPARE(s.bankEncoding(), TextEncoding::Gb18030);

        // A UTF-8 bank imported meanwhile is read at the next practice start.
        TestFiles::write(bankPath(), QStringLiteral("[I]G\n[Q]欧姆\n[P]\n").toUtf8());
        // The file on disk is UTF-8 by now, but a step does not choose the encoding again, so the
        // new text must not appear. Only practise() looks at the file afresh.
        s.stepQuestion(true);
        QCOMPARE(s.bankEncoding(), TextEncoding::Gb18030);
        QVERIFY(s.questionText() != QStringLiteral("欧姆"));
        s.practise();
        QCOMPARE(s.bankEncoding(), TextEncoding::Utf8);
        QCOMPARE(s.questionText(), QStringLiteral("欧姆"));
    }

    // What stays on show keeps the text it was read as.
    void sampleStaysReadableAfterAGbkStart()
    {
        // The line decides the encoding but, without an "[I]" line, gives no question, so the
        // sample stays on show under a GBK bank.
        TestFiles::write(bankPath(), "[Q]" + GbkQuestion + "\r\n");
        PracticeSession s = session();
        const QString sample = s.questionText();
        s.practise();
        QCOMPARE(s.bankEncoding(), TextEncoding::Gb18030);
        QCOMPARE(s.questionText(), sample);
        QCOMPARE(s.answerSlots()[0].text, QStringLiteral("中华人民共和国业余无线电台管理办法，工业和信息化部"));
    }

    void hardListLookupInEachFilesEncoding()
    {
        // "欧" in the bank, "哦" in hald.txt, both GBK: as UTF-8 they would be "ŷ" and "Ŷ".
        TestFiles::write(bankPath(),
                         "[I]\xc5\xb7\r\n[Q]" + GbkQuestion + "\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n");
        // The second entry, 0xd6 0xd0, is not valid UTF-8 and so makes the file count as GBK; the
        // first entry alone would fit both encodings.
        TestFiles::write(hardListPath(), "[I]\xc5\xb6\r\n[I]\xd6\xd0\r\n");
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.questionCodeText(), QStringLiteral("欧"));
        answer(s, false);
        // "ŷ" and "Ŷ" differ only in case, so a lookup that took the bytes for UTF-8 would find
        // the question already listed. Three entries show that the texts were compared as GBK.
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]\xc5\xb6", "[I]\xd6\xd0", "[I]\xc5\xb7"}));
        QCOMPARE(s.hardList().at(2).encoding, TextEncoding::Gb18030);

        // The same code from a UTF-8 hard-list file is the same entry.
        TestFiles::write(hardListPath(), QStringLiteral("[I]欧\r\n").toUtf8());
        PracticeSession again = session();
        again.startUp();
        answer(again, false);
        // Here the bytes differ and the decoded texts are equal, so the wrong answer adds nothing.
        QCOMPARE(again.hardList().size(), 1);
    }

    void practisingTheHardList()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        PracticeSession s = session();
        s.practise();
        answer(s, false);
        s.stepQuestion(true);
        s.stepQuestion(true);
        answer(s, false);
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]Q3"}));

        // Switching to the hard list keeps its entries and sets the number to 0, before the first
        // entry. The first step forward then shows entry 1.
        s.setPractisesHardList(true);
        QVERIFY(s.canRemove());
        QCOMPARE(s.currentNumber(), 0);
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]Q3"}));
        QCOMPARE(s.questionCode(), QByteArray("Q3")); // number 0 shows nothing new

        const struct
        {
            bool forward;
            int number;
            QByteArray code;
        } steps[] = {
            {true, 1, "Q1"},
            {true, 2, "Q3"},
            {true, 2, "Q3"},
            {false, 1, "Q1"},
        };
        for (const auto& step : steps) {
            s.stepQuestion(step.forward);
            QCOMPARE(s.currentNumber(), step.number);
            verifyShows(s, step.code);
        }

        // Switching back starts the bank from question 1 and keeps the hard list, whereas a direct
        // call of practise() empties it.
        s.setPractisesHardList(false);
        QVERIFY(!s.canRemove());
        QCOMPARE(s.currentNumber(), 1);
        verifyShows(s, "Q1");
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]Q3"}));

        s.practise();
        QVERIFY(s.hardList().isEmpty());
    }

    void removingFromTheHardList()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        // "q1" and "Q1" are equal ignoring case, so the list holds the same question at both ends.
        TestFiles::write(hardListPath(), "[I]q1\r\n[I]Q2\r\n[I]Q3\r\n[I]Q1\r\n");
        PracticeSession s = session();
        s.startUp();
        QCOMPARE(s.currentEntry(), QByteArray("[I]Q1"));
        s.setPractisesHardList(true);

        // The first entry equal ignoring case goes; a second equal one stays.
        s.removeCurrentFromHardList();
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q2", "[I]Q3", "[I]Q1"}));
        QCOMPARE(s.questionCode(), QByteArray("Q1"));

        // The list is now Q2, Q3, Q1, so three steps from number 0 reach the last entry.
        s.stepQuestion(true);
        s.stepQuestion(true);
        s.stepQuestion(true);
        QCOMPARE(s.currentNumber(), 3);
        QCOMPARE(s.currentEntry(), QByteArray("[I]Q1"));
        s.removeCurrentFromHardList();
        // Removing does not change the number: it is still 3 with two entries left, and the step
        // back gives 2, which is Q3.
        s.stepQuestion(false);
        QCOMPARE(s.currentNumber(), 2);
        // After this only Q2 is left, while the number stays at 2 and Q3 stays on show.
        s.removeCurrentFromHardList(); // "[I]Q3"
        s.removeCurrentFromHardList(); // no longer listed: nothing happens
        QCOMPARE(s.hardList().bytes(), Entries{"[I]Q2"});

        // The number now lies above the list: forward stays, nothing new is shown, back lowers it.
        s.stepQuestion(true);
        QCOMPARE(s.currentNumber(), 2);
        QCOMPARE(s.questionCode(), QByteArray("Q3"));
        s.stepQuestion(false);
        QCOMPARE(s.currentNumber(), 1);
        verifyShows(s, "Q2");
    }

    // A hard-list entry that the bank does not hold shows as missing, takes
    // no answer, and is the one "从易错题目中剔除" removes.
    void entryThatTheBankDoesNotHold()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        TestFiles::write(hardListPath(), "[I]Q1\r\n[I]MC3-9999\r\n[I]Q3\r\n");
        PracticeSession s = session();
        s.startUp();
        s.setPractisesHardList(true);
        s.stepQuestion(true);
        verifyShows(s, "Q1");
        QVERIFY(s.canSubmit());

        s.stepQuestion(true);
        QCOMPARE(s.currentNumber(), 2);
        QVERIFY(s.isEntryMissing());
        QCOMPARE(s.questionCode(), QByteArray("MC3-9999"));
        QCOMPARE(s.questionCodeText(), QStringLiteral("MC3-9999"));
        QCOMPARE(s.currentEntry(), QByteArray("[I]MC3-9999"));
        QCOMPARE(s.questionText(), QStringLiteral("题库中没有这道题：[I]MC3-9999"));
        for (const AnswerSlot& slot : s.answerSlots())
            QVERIFY(slot.text.isEmpty() && !slot.holdsRightAnswer);
        QVERIFY(!s.canSubmit());
        // Selecting and committing must do nothing here; a commit that went through would also
        // record an answer for a code the bank does not hold.
        s.selectSlot(0);
        s.commit();
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]MC3-9999", "[I]Q3"}));

        s.removeCurrentFromHardList();
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q1", "[I]Q3"}));
        // The removal left Q1 and Q3 with the number at 2. The step cannot go past the end, so it
        // shows entry 2 again, which is now Q3, and answers are taken once more.
        s.stepQuestion(true);
        verifyShows(s, "Q3");
        QVERIFY(!s.isEntryMissing());
        QVERIFY(s.canSubmit());
    }

    void savingTheHardList()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        TestFiles::write(hardListPath(), "previous\r\n");
        PracticeSession s = session();
        // practise() starts with an empty hard list whatever the file holds, and saving an empty
        // list returns false and leaves the file as it is.
        s.practise();
        QVERIFY(!s.saveHardList());
        QCOMPARE(TestFiles::read(hardListPath()), QByteArray("previous\r\n"));

        s.stepQuestion(true);
        answer(s, false);
        s.stepQuestion(false);
        answer(s, false);
        QVERIFY(s.saveHardList());
        // The entries stand in the order in which they were answered wrong, not in bank order, and
        // replace the former content.
        QCOMPARE(TestFiles::read(hardListPath()), QByteArray("[I]Q2\r\n[I]Q1\r\n"));
    }

    void savingIntoAMissingFolderFails()
    {
        // The wrong answer to the sample puts one entry in the list. It is needed because an empty
        // list is not written, and then nothing could fail.
        PracticeSession s(m_dir->filePath(QStringLiteral("missing")), AnswerShuffler(1));
        s.selectSlot(1);
        s.commit();
        // The failure comes as an exception, and the entries stay in memory afterwards.
        QVERIFY_THROWS_EXCEPTION(IoError, s.saveHardList());
        QCOMPARE(s.hardList().bytes(), Entries{SampleQuestion::Entry.toUtf8()});
    }

    void unreadableHardListFileAtStart()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        // The file has to open and then fail while being read, since a file that is merely absent
        // is no error at a start. Where no such file can be made, the test is skipped.
        if (!TestFiles::linkToUnreadableFile(hardListPath()))
            QSKIP("no file that opens but fails to read here");
        PracticeSession s = session();
        QVERIFY_THROWS_EXCEPTION(IoError, s.startUp());
        // After the failed start the session is as it was when constructed: sample on show, number
        // 0, no stepping.
        QVERIFY(s.hardList().isEmpty());
        QVERIFY(!s.canStep());
        QCOMPARE(s.questionCode(), SampleQuestion::Code.toUtf8());
        QCOMPARE(s.questionCodeText(), SampleQuestion::Code);
        QCOMPARE(s.currentNumber(), 0);
    }

    void failedRestartKeepsTheHardList()
    {
        TestFiles::write(bankPath(), ThreeQuestions);
        TestFiles::write(hardListPath(), "[I]Q2\r\n");
        PracticeSession s = session();
        s.startUp();
        answer(s, false);
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q2", "[I]Q1"}));

        if (!TestFiles::linkToUnreadableFile(bankPath()))
            QSKIP("no file that opens but fails to read here");
        // The start fails on the bank, but the hard list keeps its unsaved Q1 and the switch to
        // practising it stays on, as canRemove() shows.
        QVERIFY_THROWS_EXCEPTION(IoError, s.setPractisesHardList(true));
        QCOMPARE(s.hardList().bytes(), (Entries{"[I]Q2", "[I]Q1"}));
        QVERIFY(s.canRemove());

        PracticeSession restarted = session();
        QVERIFY_THROWS_EXCEPTION(IoError, restarted.startUp());
        // The hard list is there although the bank failed, but only with Q2, as Q1 was never
        // saved.
        QCOMPARE(restarted.hardList().bytes(), Entries{"[I]Q2"});
        QVERIFY(!restarted.canStep());
    }

    // Showing a question places its answers; at the end of the list a step
    // forward shows the same question again.
    void everyArrangementEquallyLikely()
    {
        TestFiles::write(bankPath(), OneQuestionABCD);
        PracticeSession s(dataFolder(), AnswerShuffler(7));
        s.practise();
        // With 24 possible orders of four answers, 24000 draws give an expected 1000 of each.
        constexpr int Draws = 24000;
        std::map<QString, int> counts;
        for (int i = 0; i < Draws; ++i) {
            s.stepQuestion(true);
            const AnswerSlots& answerSlots = s.answerSlots();
            QString arrangement;
            for (const AnswerSlot& slot : answerSlots) {
                arrangement += slot.text;
                QVERIFY(!slot.selected);
                QCOMPARE(slot.colour, SlotColour::WindowText);
            }
            // The mark has to travel with the answer "A" in every draw, whatever slot it lands in.
            QCOMPARE(answerSlots[rightSlot(answerSlots)].text, QStringLiteral("A"));
            ++counts[arrangement];
        }
        // All 4! = 24 orders must occur; the sum below runs over the orders seen and would leave
        // out one that never came up.
        QCOMPARE(counts.size(), size_t(24));
        const double expected = Draws / 24.0;
        // Sums the squared deviation over the expected count: an order drawn 1100 times adds 100 *
        // 100 / 1000 = 10. The fixed seed gives the same sum in each run.
        double chiSquare = 0;
        for (const auto& [arrangement, count] : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        // 49.73 is the 0.1 % critical value of chi-square with 23 degrees of freedom.
        QVERIFY2(chiSquare < 49.73, qPrintable(QString::number(chiSquare)));
    }

    void placingClearsTheSlots()
    {
        TestFiles::write(bankPath(), OneQuestionABCD);
        PracticeSession s = session();
        s.practise();
        s.selectSlot(3);
        s.commit();
        // Slot 3 is chosen blindly, so whether it is right depends on the shuffle and the expected
        // colour is worked out from it.
        QCOMPARE(s.answerSlots()[3].colour, rightSlot(s.answerSlots()) == 3 ? SlotColour::Green : SlotColour::Red);
        s.stepQuestion(true);
        for (const AnswerSlot& slot : s.answerSlots()) {
            QVERIFY(!slot.selected);
            QCOMPARE(slot.colour, SlotColour::WindowText);
        }
        QCOMPARE(texts(s.answerSlots()), (Texts{"A", "B", "C", "D"}));
    }

    void shufflersDifferBySeed()
    {
        AnswerShuffler a(1), b(1), c(2);
        bool cDiffers = false;
        for (int i = 0; i < 20; ++i) {
            const auto fromA = a.next();
            QCOMPARE(b.next(), fromA);
            // Different seeds may agree on single draws, so one difference in twenty is enough.
            // Once it is found, c is not drawn from any more, which does not matter as b is
            // compared with a alone.
            cDiffers = cDiffers || c.next() != fromA;
        }
        QVERIFY(cDiffers);
    }
};

// Runs the tests without a GUI application. The .moc file is included because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PracticeTest)
#include "tst_practice.moc"
