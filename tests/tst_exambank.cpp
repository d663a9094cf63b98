/*
 * Checks how the bytes of a question bank turn into exam questions: which lines belong to a
 * question, what closes it, how its key is read and which encoding the bytes are taken to have.
 * Most tests hand their bytes to readBank, which writes them to a file, has Bank read that file
 * and copies the outcome into plain Records. The larger comparisons then flatten the records to
 * lines of text, so that a mismatch shows a whole question at once. Qt Test calls a slot ending in
 * _data first and runs its partner once per row, passing values by column name.
 */
#include "ExamTestBanks.h"
#include "TestFiles.h"
#include "bank/Bank.h"

#include <QTemporaryDir>
#include <QTest>

using Summaries = QList<QByteArray>;

namespace {

// A question in one line of text: code|question|A,B,C,D|D line seen|key|[F]|end|section
QByteArray summary(const Question& q)
{
    // join belongs to QList<QByteArray>, so the answers are copied into one first. Empty answers
    // still leave their commas: a question whose answers were not taken prints ",,,".
    const QByteArray answers = QList<QByteArray>(q.answers.begin(), q.answers.end()).join(',');
    // An empty key with hasKey set prints an empty field, a question without a key prints "-". The
    // two must stay apart because they lead to different right answers, as rightAnswers_data
    // shows.
    return q.code + '|' + q.text + '|' + answers + '|' + (q.hasAnswers ? "D" : "-") + '|' + (q.hasKey ? q.key : "-")
        + '|' + q.figure + '|' + q.endValue + '|' + q.section;
}

// GBK bytes of texts that happen to be valid UTF-8 as well, and of one that is not.
const QByteArray Gbk50Ohm("50 \xc5\xb7\xc4\xb7");
// Both byte pairs have the form of a two-byte UTF-8 sequence, a lead byte and a continuation byte,
// so this text alone cannot reveal a GBK bank.
const QByteArray GbkLevel("\xcb\xae\xc6\xbd");
// 0xD6 opens a two-byte UTF-8 sequence, but 0xD0 is no continuation byte. One such text is enough
// to rule out UTF-8 for the whole bank.
const QByteArray GbkQuestion("\xd6\xd0\xce\xc4\xcc\xe2");

} // namespace

class ExamBankTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with its contents. The readBank calls share
    // one file name in it, so a test keeps the Records and not the path.
    QTemporaryDir m_folder;

    // The exam's records of a bank: one for each code, the first of equal codes.
    struct Records
    {
        QList<Question> questions;
        TextEncoding encoding = TextEncoding::Utf8;
        qsizetype droppedDuplicates = 0;
    };

    // Takes the way through a real file; Bank::fromContent in records() covers the way through
    // memory.
    Records readBank(const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("data.txt"));
        TestFiles::write(path, bytes);
        return recordsOf(Bank::read(path));
    }

    static Records recordsOf(const Bank& bank)
    {
        Records records;
        // Indexes run over distinct codes, not over code lines, so a repeated code gets no index
        // of its own.
        for (qsizetype i = 0; i < bank.distinctCodeCount(); ++i)
            records.questions.append(bank.examQuestion(i));
        records.encoding = bank.encoding();
        // Code lines beyond the first of their code. In sameCodeTwice the codes a, A, a, a make 4
        // code lines and 2 distinct codes, so 2 are dropped.
        records.droppedDuplicates = bank.codeLineCount() - bank.distinctCodeCount();
        return records;
    }

    static Summaries summaries(const Records& bank)
    {
        Summaries all;
        for (const Question& question : bank.questions)
            all.append(summary(question));
        return all;
    }

private Q_SLOTS:
    void records_data()
    {
        // The column names and types have to match the QFETCH lines of records(), which look them
        // up at run time.
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<Summaries>("questions");

        // One [P] line serves two questions: "1.2" is the end value of MC1-0665 and the section of
        // MC1-0001. The last question meets no further [P], so its end value stays empty. The [J]
        // lines leave no trace in the records.
        QTest::newRow("2025 layout: the [P] before a code is its section, the next one ends it")
            << QByteArray("[J]LK0944\n[P]3.3.1\n[I]MC1-0665\n[Q]q1\n[T]AB\n[A]a\n[B]b\n[C]c\n[D]d\n[F]LK0944.jpg\n\n"
                          "[J]LX\n[P]1.2\n[I]MC1-0001\n[Q]q2\n[A]a2\n[B]b2\n[C]c2\n[D]d2\n")
            << Summaries{"MC1-0665|q1|a,b,c,d|D|AB|LK0944.jpg|1.2|3.3.1", "MC1-0001|q2|a2,b2,c2,d2|D|-|||1.2"};
        // The section field holds the preceding [P] value as it stands, so LK2 carries "LK1.jpg"
        // there. Telling a figure from a section is left to topSection(), tested in
        // figureAndSection().
        QTest::newRow("classic layout with CR LF: the closing [P] names the figure")
            << QByteArray("[I]LK1\r\n[Q]q\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]LK1.jpg\r\n"
                          "[I]LK2\r\n[Q]r\r\n[A]e\r\n[B]f\r\n[C]g\r\n[D]h\r\n[P]\r\n")
            << Summaries{"LK1|q|a,b,c,d|D|-||LK1.jpg|", "LK2|r|e,f,g,h|D|-|||LK1.jpg"};
        QTest::newRow("a missing [P] line ends the question at the next code")
            << QByteArray("[I]a\n[Q]qa\n[A]1\n[B]2\n[C]3\n[D]4\n[I]b\n[Q]qb\n[A]5\n[B]6\n[C]7\n[D]8\n")
            << Summaries{"a|qa|1,2,3,4|D|-|||", "b|qb|5,6,7,8|D|-|||"};
        // The answers are taken over at the [D] line. Here the question is closed before it, so
        // even the 1 and 2 already read do not show up, and the later [C] and [D] lines belong to
        // no question.
        QTest::newRow("a [P] line before [D] ends the question without it")
            << QByteArray("[I]a\n[Q]q\n[A]1\n[B]2\n[P]\n[C]3\n[D]4\n") << Summaries{"a|q|,,,|-|-|||"};
        QTest::newRow("answers stand as at the [D] line; the first [T] and [F] count")
            << QByteArray("[I]a\n[T]B\n[F]x.png\n[Q]q\n[A]1\n[B]2\n[C]3\n[D]4\n[A]late\n[T]C\n[F]y.png\n[P]\n")
            << Summaries{"a|q|1,2,3,4|D|B|x.png||"};
        // Trimming removes blanks around the line but not those behind the tag: "[Q] q" gives " q"
        // and "[P]  2.1" gives "  2.1". A [D] line with nothing after it still counts as the [D]
        // line.
        QTest::newRow("trimmed lines, blanks after the tag kept, small-letter tags ignored")
            << QByteArray(" \t[I]a \r\n[Q] q\t\r\n[q]no\r\n[A]1\r\n[B]2\r\n[C]3\r\n[D]\r\n  [P]  2.1 \r\n")
            << Summaries{"a| q|1,2,3,|D|-||  2.1|"};
        // The stray key B must not leak into question a, whose key field stays "-". Its missing
        // [B] and [C] lines give empty answers and do not stop [D] from completing it.
        QTest::newRow("lines before the first code belong to no question")
            << QByteArray("[Q]stray\n[A]x\n[T]B\n[I]a\n[A]1\n[D]4\n") << Summaries{"a||1,,,4|D|-|||"};
        QTest::newRow("a Ctrl-Z at the start of a line ends the bank")
            << QByteArray("[I]a\n[D]4\n[P]\n\x1a[I]b\n[D]5\n") << Summaries{"a||,,,4|D|-|||"};
        QTest::newRow("no code line") << QByteArray("[Q]q\n[A]a\n[P]\n") << Summaries{};
        QTest::newRow("empty file") << QByteArray() << Summaries{};
    }

    void records()
    {
        QFETCH(QByteArray, bank);
        QFETCH(Summaries, questions);
        const Records read = readBank(bank);
        QCOMPARE(summaries(read), questions);
        // The entry is the code line without its outer blanks, so " \t[I]a " has to yield "[I]a".
        for (const Question& question : read.questions)
            QCOMPARE(question.entry, "[I]" + question.code);

        // The same bytes held in memory read the same, and what the draw sorts
        // the questions by says the same as their records.
        const Bank inMemory = Bank::fromContent(bank);
        QCOMPARE(summaries(recordsOf(inMemory)), questions);
        for (qsizetype i = 0; i < inMemory.distinctCodeCount(); ++i) {
            // Index i means the same question in both banks. The summaries compared above are
            // equal, and so are the list lengths, which keeps at(i) in range.
            QCOMPARE(inMemory.examKind(i).hasAnswers, read.questions.at(i).hasAnswers);
            QCOMPARE(inMemory.examKind(i).rightAnswers, read.questions.at(i).rightAnswers);
        }
    }

    // The first of two questions with the same code counts, as a practice
    // lookup finds the first; codes are told apart byte for byte.
    void sameCodeTwice()
    {
        // Four code lines, the last without a [D] line. It still counts as a dropped duplicate,
        // because the count looks at codes and not at whether a question is complete.
        const Records bank = readBank(
            "[I]a\n[Q]first\n[D]x\n[P]\n[I]A\n[Q]capital\n[D]x\n[P]\n[I]a\n[Q]second\n[D]x\n[P]\n[I]a\n[Q]third\n");
        QCOMPARE(summaries(bank), (Summaries{"a|first|,,,x|D|-|||", "A|capital|,,,x|D|-|||"}));
        QCOMPARE(bank.droppedDuplicates, 2);
    }

    // Thousands of questions that never meet a "[P]" line each stay whole.
    void manyQuestionsWithoutEndLines()
    {
        QByteArray bytes;
        const int count = 20000;
        // Neither [D] nor [P] is written, so a question ends at the next code and has no answers.
        // The number in both code and text lets the loop below detect a shifted or merged
        // question.
        for (int i = 0; i < count; ++i)
            bytes += "[I]N" + QByteArray::number(i) + "\n[Q]q" + QByteArray::number(i) + "\n[A]a\n[B]b\n[C]c\n";
        const Records bank = readBank(bytes);
        QCOMPARE(bank.questions.size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(bank.questions.at(i).text, "q" + QByteArray::number(i));
            QVERIFY(!bank.questions.at(i).hasAnswers);
        }
    }

    void rightAnswers_data()
    {
        QTest::addColumn<QByteArray>("keyLine");
        QTest::addColumn<QString>("right");

        // Without a [T] line the right answer is A. The row leaves a blank line in the bank, which
        // is ignored.
        QTest::newRow("no key") << QByteArray() << "A";
        QTest::newRow("A") << QByteArray("[T]A") << "A";
        QTest::newRow("BCD") << QByteArray("[T]BCD") << "BCD";
        // Small letters count, blanks are skipped and the letters come out in order, so " c a"
        // gives "AC".
        QTest::newRow("small letters with a blank") << QByteArray("[T] c a") << "AC";
        // A "[T]" value that is no key names no right answer.
        QTest::newRow("E is no key") << QByteArray("[T]E") << "";
        // A [T] line with no value is not the same as no [T] line: the default A does not apply.
        QTest::newRow("empty key") << QByteArray("[T]") << "";
        // 0x81 0x42 is one GBK character whose second byte is "B".
        QTest::newRow("GBK character holding the byte of B") << QByteArray("[T]\x81\x42") << "";
        // The C that follows is a valid letter by itself, yet the foreign character spoils the
        // whole key.
        QTest::newRow("GBK character, then C") << QByteArray("[T]\x81\x42 C") << "";
    }

    void rightAnswers()
    {
        QFETCH(QByteArray, keyLine);
        QFETCH(QString, right);
        const Records bank = readBank("[I]a\n" + keyLine + "\n[A]1\n[B]2\n[C]3\n[D]4\n[P]\n");
        QCOMPARE(bank.questions.size(), 1);
        QCOMPARE(bank.questions.front().rightAnswers.letters(), right);
    }

    // A full-width "Ｂ" in UTF-8 is a key; the same bytes read as GB18030 are
    // no key: the key is read in the encoding that the whole file decides.
    void keyDecidedByTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QStringList>("keys"); // code:right answers

        const QByteArray fullWidthB = "[I]k\n[T]\xef\xbc\xa2\n[D]d\n[P]\n";
        const QByteArray plain = "[I]p\n[T]CD\n[D]d\n[P]\n";
        QTest::newRow("UTF-8 file") << QByteArray(fullWidthB + plain) << QStringList{"k:B", "p:CD"};
        // The telling bytes come after the closing [P] of both questions, so a key cannot be
        // settled while its own lines are read. CD is plain ASCII and reads the same either way.
        QTest::newRow("GBK shows after the key")
            << QByteArray(fullWidthB + plain + "[Q]" + GbkQuestion + "\n") << QStringList{"k:", "p:CD"};
        // The [Q] line stands before the first code and belongs to no question, but its bytes
        // still count for the encoding.
        QTest::newRow("GBK shows before the key")
            << QByteArray("[Q]" + GbkQuestion + "\n" + fullWidthB + plain) << QStringList{"k:", "p:CD"};
        QTest::newRow("a byte-order mark says nothing")
            << QByteArray("\xEF\xBB\xBF" + fullWidthB + plain + GbkQuestion) << QStringList{"k:", "p:CD"};
    }

    void keyDecidedByTheWholeFile()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QStringList, keys);
        QStringList read;
        // Binding the loop to a member of the returned Records keeps the whole temporary alive
        // until the loop ends.
        for (const Question& question : readBank(bank).questions)
            read.append(QString::fromLatin1(question.code) + u':' + question.rightAnswers.letters());
        QCOMPARE(read, keys);
    }

    void encoding_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("firstCode");

        const QByteArray gbkTail = "[I]b\n[Q]" + GbkQuestion + "\n";
        // Question a holds just the two texts that pass for UTF-8. The tail with its one invalid
        // text has to turn the whole bank to GB18030.
        QTest::newRow("GBK lines that pass for UTF-8, in a GBK bank")
            << QByteArray("[I]a\n[A]" + Gbk50Ohm + "\n[B]" + GbkLevel + "\n[P]\n" + gbkTail) << TextEncoding::Gb18030
            << QByteArray("a");
        QTest::newRow("UTF-8 bank") << layoutBank(1, 1) << TextEncoding::Utf8 << QByteArray("S1");
        QTest::newRow("byte-order mark before GBK lines")
            << QByteArray("\xEF\xBB\xBF[I]a\n[Q]" + GbkQuestion + "\n") << TextEncoding::Gb18030 << QByteArray("a");
        QTest::newRow("byte-order mark, then blanks")
            << QByteArray("\xEF\xBB\xBF \t[I]a\n[D]d\n") << TextEncoding::Utf8 << QByteArray("a");
        QTest::newRow("byte-order mark only at the start counts")
            << QByteArray("[I]a\n\xEF\xBB\xBF[I]b\n[Q]" + GbkQuestion + "\n") << TextEncoding::Gb18030
            << QByteArray("a");
    }

    void encoding()
    {
        QFETCH(QByteArray, bank);
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, firstCode);
        const Records read = readBank(bank);
        QCOMPARE(read.encoding, encoding);
        // A failed check leaves the slot, so front() below is not reached on an empty list.
        QVERIFY(!read.questions.isEmpty());
        QCOMPARE(read.questions.front().code, firstCode);
    }

    void figureAndSection_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QByteArray>("topSection");

        // The [F] line names the figure, with the blank after its tag removed. The [P]1.2 that
        // closes the question is a section number and does not replace it, and 3.3.1 is cut at its
        // first dot.
        QTest::newRow("2025 layout") << QByteArray("[P]3.3.1\n[I]a\n[D]d\n[F] LK0944.jpg\n[P]1.2\n")
                                     << QStringLiteral("LK0944.jpg") << QByteArray("3");
        QTest::newRow("section without a dot") << QByteArray("[P] 12 \n[I]a\n[D]d\n") << QString() << QByteArray("12");
        // The capital extension must be accepted as an image too.
        QTest::newRow("classic: figure in the closing [P], none before")
            << QByteArray("[I]a\n[D]d\n[P]LK1.PNG\n") << QStringLiteral("LK1.PNG") << QByteArray();
        QTest::newRow("classic: the [P] before is the figure of the question above, not a section")
            << QByteArray("[P]LK0.jpg\n[I]a\n[D]d\n[P]\n") << QString() << QByteArray();
        QTest::newRow("a closing [P] that names no image is no figure")
            << QByteArray("[I]a\n[D]d\n[P]LK1.txt\n") << QString() << QByteArray();
        // The bytes 0xCD 0xBC would also pass for UTF-8 and give another name. The question text
        // before them is what makes the bank GB18030.
        QTest::newRow("GBK figure name") << QByteArray("[I]a\n[Q]" + GbkQuestion + "\n[D]d\n[F]\xcd\xbc.png\n")
                                         << QStringLiteral("图.png") << QByteArray();
    }

    void figureAndSection()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QString, figure);
        QFETCH(QByteArray, topSection);
        const Records read = readBank(bank);
        QCOMPARE(read.questions.size(), 1);
        QCOMPARE(read.questions.front().figureName(), figure);
        QCOMPARE(read.questions.front().topSection(), topSection);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included below
// because a Q_OBJECT class declared in a source file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(ExamBankTest)
#include "tst_exambank.moc"
