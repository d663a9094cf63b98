/*
 * Generates question banks in two layouts and reads them back, so that the generator and the
 * readers are held to the same format. The plain layout goes through Bank, with its line breaks
 * and text lengths checked on the raw bytes. The national layout is made in two encodings, which
 * must hold the same text, and is then walked question by question in a PracticeSession beside the
 * generator's own entries, keys and figure names. Equal seeds must give equal bytes.
 */
#include "BankGenerator.h"
#include "TestFiles.h"
#include "bank/AnswerKey.h"
#include "bank/Bank.h"
#include "bank/TextDecoding.h"
#include "practice/PracticeSession.h"

#include <QTemporaryDir>
#include <QTest>

// The benchmarks time lookups of entries they expect in a generated bank; a
// generator that writes other codes or broken blocks would make them time a
// missing entry without a word.
namespace {

// The tags of the lines of the practice block of `entry`, blank lines passed over.
QByteArrayList tagsOf(const Bank& bank, QByteArrayView entry)
{
    // The end of a block is exclusive. A block that was not found ends the loop below before its
    // bounds are used.
    const Bank::Block block = bank.practiceBlock(entry);
    QByteArrayList tags;
    for (qsizetype i = block.first; block.isFound() && i < block.end; ++i) {
        // A line of two bytes gives a tag of two, since first() must not reach past the end of the
        // line.
        if (bank.line(i).size() > 1)
            tags.append(bank.line(i).first(std::min<qsizetype>(3, bank.line(i).size())).toByteArray());
    }
    return tags;
}

} // namespace

class BankGeneratorTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the rows of a test: each writes data.txt anew, in place of the bank the row before
    // it left.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsBackWithTheReader_data()
    {
        QTest::addColumn<qsizetype>("questions");
        QTest::newRow("one question") << qsizetype(1);
        // Codes are padded to four digits, as in LK0001, so question 10000 is the first to need a
        // fifth.
        QTest::newRow("codes past four digits") << qsizetype(10001);
    }

    void readsBackWithTheReader()
    {
        QFETCH(qsizetype, questions);
        const QString path = m_dir.filePath(QStringLiteral("data.txt"));
        BankGenerator::writeBank(path, questions);
        const Bank bank = Bank::read(path);

        const QList<QByteArray> all = bank.codeEntries();
        QCOMPARE(all.size(), questions);
        QCOMPARE(all.first(), QByteArray("[I]LK0001"));
        QCOMPARE(all.last(), BankGenerator::questionEntry(questions));
        QCOMPARE(tagsOf(bank, all.last()), (QByteArrayList{"[I]", "[Q]", "[A]", "[B]", "[C]", "[D]"}));
    }

    void linesAndLengths()
    {
        const QByteArray bank = BankGenerator::generate(2000);
        // Equal counts mean that no LF stands without its CR; the next line says the same of CR.
        QCOMPARE(bank.count('\n'), bank.count("\r\n"));
        QCOMPARE(bank.count('\r'), bank.count("\r\n"));
        // Splitting at LF leaves the CR on each line. An empty piece, as after a final LF, gets
        // the length -4 and so passes by the checks below.
        for (const QByteArray& line : bank.split('\n')) {
            const QByteArray tag = line.left(3);
            const qsizetype length = line.size() - 4; // tag and CR
            if (tag == "[Q]") {
                QVERIFY2(length >= BankGenerator::ShortestQuestion && length <= BankGenerator::LongestQuestion,
                         line.constData());
            } else if (tag == "[A]" || tag == "[B]" || tag == "[C]" || tag == "[D]") {
                QVERIFY2(length >= BankGenerator::ShortestAnswer && length <= BankGenerator::LongestAnswer,
                         line.constData());
            }
            // The byte before the CR must be above 32, because the reader trims blanks and control
            // bytes from the end of a line and would shorten the text. The cast keeps bytes above
            // 127 from counting as negative.
            if (length > 0)
                QVERIFY2(static_cast<unsigned char>(line.at(line.size() - 2)) > 32, line.constData());
        }
    }

    void sameSeedSameBytes()
    {
        QCOMPARE(BankGenerator::generate(50, 7), BankGenerator::generate(50, 7));
        QVERIFY(BankGenerator::generate(50, 7) != BankGenerator::generate(50, 8));
        const auto form = BankGenerator::TextForm::GbkCrLf;
        QCOMPARE(BankGenerator::generateNational(50, form, 7), BankGenerator::generateNational(50, form, 7));
        QVERIFY(BankGenerator::generateNational(50, form, 7) != BankGenerator::generateNational(50, form, 8));
    }

    void nationalLayoutInBothForms_data()
    {
        QTest::addColumn<BankGenerator::TextForm>("form");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("GBK, CR LF") << BankGenerator::TextForm::GbkCrLf << TextEncoding::Gb18030;
        QTest::newRow("UTF-8, LF") << BankGenerator::TextForm::Utf8Lf << TextEncoding::Utf8;
    }

    void nationalLayoutInBothForms()
    {
        QFETCH(BankGenerator::TextForm, form);
        QFETCH(TextEncoding, encoding);
        constexpr qsizetype Questions = 120;
        const QByteArray bytes = BankGenerator::generateNational(Questions, form);
        if (form == BankGenerator::TextForm::GbkCrLf) {
            QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
            QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        } else {
            QVERIFY(!bytes.contains('\r'));
            QVERIFY(bytes.isValidUtf8());
        }
        // Both forms hold the same text.
        QCOMPARE(decodeText(bytes, encoding).remove(u'\r'),
                 decodeText(BankGenerator::generateNational(Questions, BankGenerator::TextForm::GbkCrLf),
                            TextEncoding::Gb18030)
                     .remove(u'\r'));

        QTemporaryDir data;
        TestFiles::write(data.filePath(QStringLiteral("data.txt")), bytes);
        // The session is given the folder, not the file, and finds the bank there as data.txt.
        PracticeSession s(data.path(), AnswerShuffler(1));
        s.practise();
        QCOMPARE(s.bankEncoding(), encoding);
        QCOMPARE(s.allList().size(), Questions);
        int multiple = 0;
        int figures = 0;
        qsizetype longestAnswer = 0;
        // Entries are numbered from 1. The session has to stand at question `number` at the top of
        // each pass, which the step at the end of the loop sees to.
        for (qsizetype number = 1; number <= Questions; ++number) {
            QCOMPARE(s.currentEntry(), BankGenerator::nationalEntry(number));
            QCOMPARE(s.rightAnswers(),
                     AnswerKey::rightAnswers(QString::fromLatin1(BankGenerator::nationalKey(number))));
            QCOMPARE(s.figureName(), BankGenerator::nationalFigure(number));
            multiple += s.isMultipleAnswer() ? 1 : 0;
            figures += s.figureName().isEmpty() ? 0 : 1;
            for (const AnswerSlot& slot : s.answerSlots()) {
                QVERIFY(!slot.text.isEmpty());
                // A replacement character would show that bytes were decoded in the wrong encoding
                // or cut in the middle of a character.
                QVERIFY(!slot.text.contains(QChar::ReplacementCharacter));
                longestAnswer = std::max(longestAnswer, slot.text.size());
            }
            s.stepQuestion(true);
        }
        // For 120 questions this asks for at least 24 with several right answers, so that the loop
        // above has met both kinds.
        QVERIFY(multiple >= Questions / 5);
        QVERIFY(figures >= 3);
        // Answers long enough to need more than one line in their slot.
        QVERIFY(longestAnswer > 80);
    }

    void nationalBlockTags()
    {
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("data.txt"));
        BankGenerator::writeNationalBank(path, 30, BankGenerator::TextForm::GbkCrLf);
        // The block runs on to the next record's "[P]" line, over its "[J]" line.
        QCOMPARE(tagsOf(Bank::read(path), BankGenerator::nationalEntry(4)),
                 (QByteArrayList{"[I]", "[Q]", "[T]", "[A]", "[B]", "[C]", "[D]", "[F]", "[J]"}));
    }
};

QTEST_GUILESS_MAIN(BankGeneratorTest)
#include "tst_bankgen.moc"
