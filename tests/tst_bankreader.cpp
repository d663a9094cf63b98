/*
 * Holds the bank reader to its rules for bytes, lines, blocks and encodings. Most tests are tables
 * of small banks written out as bytes; a row's bank is written to data.txt, read from memory, or
 * both, and the code entries or the lines of one block are compared. Many rows put a line break or
 * a Ctrl-Z exactly where the reader's buffer or scanning block ends, since state carried over that
 * edge is easily lost. The last tests read a sample bank and force failures to open and to read.
 */
#include "TestFiles.h"
#include "bank/Bank.h"
#include "bank/TextDecoding.h"
#include "files/IoError.h"

#include <QTemporaryDir>
#include <QTest>

using Lines = QList<QByteArray>;

namespace {

// The rows about the buffer end are built around this size. If the reader's buffer had another
// size, they could still pass without meeting its edge.
constexpr qsizetype BigBuffer = 64 * 1024;

// A filler line that puts the next byte of the file at `offset`.
QByteArray paddingTo(qsizetype offset)
{
    // The filler is offset - 1 bytes and a LF, so `offset` must be at least 1. For 124 the x's
    // fill bytes 0 to 122, the LF is byte 123 and the text after it starts at 124.
    return QByteArray(offset - 1, 'x') + '\n';
}

// GBK bytes of "中文题目" and "答案".
const QByteArray GbkQuestion("\xd6\xd0\xce\xc4\xcc\xe2\xc4\xbf");
const QByteArray GbkAnswer("\xb4\xf0\xb0\xb8");
// GBK bytes of "50 欧姆", "13 千欧" and "水平", which happen to be valid UTF-8 as well.
const QByteArray Gbk50Ohm("50 \xc5\xb7\xc4\xb7");
const QByteArray Gbk13KiloOhm("13 \xc7\xa7\xc5\xb7");
const QByteArray GbkLevel("\xcb\xae\xc6\xbd");
const QByteArray Bom("\xef\xbb\xbf");

// The lines of a practice block as "tag|value", lines of one byte or none
// passed over, as the question is made from them.
Lines blockLines(const Bank& bank, QByteArrayView entry)
{
    // The line that ends a block is not part of it; its value is tested apart, through endValue().
    const Bank::Block block = bank.practiceBlock(entry);
    Lines lines;
    // A missing entry gives the same empty list as a block without usable lines.
    if (!block.isFound())
        return lines;
    for (qsizetype i = block.first; i < block.end; ++i) {
        const QByteArrayView line = bank.line(i);
        if (line.size() <= 1)
            continue;
        // A two-byte line such as "ab" is all tag and becomes "ab|".
        const qsizetype tagSize = std::min<qsizetype>(3, line.size());
        lines.append(line.first(tagSize).toByteArray() + '|' + line.sliced(tagSize).toByteArray());
    }
    return lines;
}

} // namespace

class BankReaderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Each call replaces the same file, so a path from an earlier call then leads to the new
    // content.
    QString bankWith(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("data.txt"));
        TestFiles::write(path, content);
        return path;
    }

private slots:
    // Qt Test runs none of the tests if this one fails, so they need not check the folder
    // themselves.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The expected entries are whole code lines with their "[I]" tag, trimmed, in file order.
    void allList_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<Lines>("expected");

        QTest::newRow("empty file") << QByteArray() << Lines{};
        QTest::newRow("no code line") << QByteArray("[Q]q\r\n[A]a\r\n[P]\r\n") << Lines{};
        QTest::newRow("codes in file order, CR LF")
            << QByteArray("[I]LK0002\r\n[Q]q\r\n[P]\r\n\r\n[I]LK0001\r\n[P]\r\n") << Lines{"[I]LK0002", "[I]LK0001"};
        QTest::newRow("LF alone") << QByteArray("[I]A\n[P]\n[I]B\n") << Lines{"[I]A", "[I]B"};
        QTest::newRow("last line without break") << QByteArray("[I]A\r\n[I]B") << Lines{"[I]A", "[I]B"};
        QTest::newRow("blanks, tabs and control bytes around a code")
            << QByteArray(" \t\x01[I]LK0001 \t\x1f\r\n") << Lines{"[I]LK0001"};
        QTest::newRow("blank inside a code stays") << QByteArray("[I] LK 1\n") << Lines{"[I] LK 1"};
        // The bytes 0xA1 0xA1 are the GBK full-width blank. They stay at the end of the first
        // code, and before the second "[I]" they keep that line from starting with the tag, so it
        // is no code line.
        QTest::newRow("full-width blank is not trimmed")
            << QByteArray("[I]A\xa1\xa1\n\xa1\xa1[I]B\n") << Lines{"[I]A\xa1\xa1"};
        QTest::newRow("lower-case tag is no code line") << QByteArray("[i]LK0001\n[I]LK0002\n") << Lines{"[I]LK0002"};
        QTest::newRow("duplicate codes both listed") << QByteArray("[I]A\n[I]A\n") << Lines{"[I]A", "[I]A"};
        QTest::newRow("bare tag") << QByteArray("[I]\r\n") << Lines{"[I]"};
        // The line is shorter than a tag, so its length has to be checked before three bytes of it
        // are compared.
        QTest::newRow("two-byte line") << QByteArray("[I\n") << Lines{};
        // In "\r\r\n" the first CR is dropped as a lone one and the second belongs to the line
        // break.
        QTest::newRow("lone CR is dropped, the line goes on")
            << QByteArray("[I]LK\r0001\r\n\r[I]B\r\r\n") << Lines{"[I]LK0001", "[I]B"};
        QTest::newRow("lone CR joins two lines") << QByteArray("[I]A\r[I]B\n") << Lines{"[I]A[I]B"};
        // What follows the Ctrl-Z is skipped up to the LF, even where it looks like a code line;
        // reading goes on with the next line.
        QTest::newRow("Ctrl-Z ends its line, rest skipped")
            << QByteArray("[I]A\x1a[I]skipped\r\n[I]B\r\n") << Lines{"[I]A", "[I]B"};
        // The place of a Ctrl-Z is judged before trimming. Two blanks stand before this one, so it
        // is not at the start and the file goes on.
        QTest::newRow("Ctrl-Z after blanks ends only the line") << QByteArray("  \x1a\n[I]B\n") << Lines{"[I]B"};
        QTest::newRow("Ctrl-Z at the start of a line ends the file")
            << QByteArray("[I]A\r\n\x1a[I]B\r\n[I]C\r\n") << Lines{"[I]A"};
        // The dropped CR leaves nothing before the Ctrl-Z, which therefore counts as the first
        // byte of its line.
        QTest::newRow("Ctrl-Z after a dropped CR is at the start")
            << QByteArray("[I]A\n\r\x1a\n[I]B\n") << Lines{"[I]A"};
        QTest::newRow("second Ctrl-Z in the skipped rest ends the file")
            << QByteArray("[I]A\x1a rest \x1a\n[I]B\n") << Lines{"[I]A"};
        // The lengths are given because a QByteArray made from a plain literal would stop at the
        // zero byte.
        QTest::newRow("byte 0 inside a line is kept") << QByteArray("[I]A\0B\n", 7) << Lines{QByteArray("[I]A\0B", 6)};
        QTest::newRow("GBK text") << QByteArray("[I]" + GbkQuestion + "\r\n") << Lines{"[I]" + GbkQuestion};
        QTest::newRow("byte-order mark before the first code")
            << QByteArray(Bom + "[I]LK0001\r\n[I]B\r\n") << Lines{"[I]LK0001", "[I]B"};
        QTest::newRow("byte-order mark alone") << Bom << Lines{};
        QTest::newRow("byte-order mark and a line break") << QByteArray(Bom + "\r\n[I]A") << Lines{"[I]A"};
        // The second line starts with the mark instead of the tag and is no code line. In the
        // third the mark is the code itself, and trimming leaves it alone.
        QTest::newRow("byte-order mark elsewhere is text")
            << QByteArray("[I]A\n" + Bom + "[I]B\n[I]" + Bom + "\n") << Lines{"[I]A", "[I]" + Bom};
        // The mark is passed over first, so the Ctrl-Z stands at the start of the first line.
        QTest::newRow("Ctrl-Z right after a byte-order mark ends the file")
            << QByteArray(Bom + "\x1a[I]A\n") << Lines{};
        QTest::newRow("half a byte-order mark is text") << QByteArray("\xef\xbb[I]A\n") << Lines{};

        const QByteArray longCode(300, 'L');
        QTest::newRow("line over 255 bytes") << QByteArray("[I]" + longCode + "\r\n") << Lines{"[I]" + longCode};
        // This is 196625 bytes, more than three buffers, and the odd 17 keeps the line from ending
        // right at a buffer's end.
        const QByteArray hugeCode(3 * BigBuffer + 17, 'H');
        QTest::newRow("line over several buffers")
            << QByteArray("[I]" + hugeCode + "\r\n[I]B\r\n") << Lines{"[I]" + hugeCode, "[I]B"};
        // The tag takes bytes 65532 to 65534 and the CR byte 65535, the last of the first buffer.
        // Its LF is the first byte of the next one, and the pair must still count as one line
        // break.
        QTest::newRow("CR LF split by the buffer end")
            << QByteArray(paddingTo(BigBuffer - 4) + "[I]\r\n[I]B\n") << Lines{"[I]", "[I]B"};
        // The CR is again the last byte of the buffer. Whether it is a lone one is known only from
        // the byte after it, in the next buffer.
        QTest::newRow("lone CR at the buffer end")
            << QByteArray(paddingTo(BigBuffer - 4) + "[I]\rX\n") << Lines{"[I]X"};
        // The Ctrl-Z is byte 65535, so all that has to be skipped lies in the next buffer. The
        // reader must remember over the refill that it is skipping.
        QTest::newRow("Ctrl-Z rest runs past the buffer end")
            << QByteArray(paddingTo(BigBuffer - 4) + "[I]\x1a" + QByteArray(100, 'z') + "\n[I]B\n")
            << Lines{"[I]", "[I]B"};
        // While skipping, the reader still has to look for a second Ctrl-Z, here after the refill;
        // it ends the file before the "[I]B" line.
        QTest::newRow("second Ctrl-Z in a rest past the buffer end")
            << QByteArray(paddingTo(BigBuffer - 4) + "[I]\x1a" + QByteArray(100, 'z') + "\x1a\n[I]B\n") << Lines{"[I]"};

        // The reader scans its buffer in blocks of 64 bytes; offset 128 starts a block.
        QTest::newRow("CR LF split by a block end")
            << QByteArray(paddingTo(124) + "[I]\r\n[I]B\r\n") << Lines{"[I]", "[I]B"};
        // The tag is at 124 to 126 and the CR at 127, the last byte of its block; the X that shows
        // it to be a lone CR is byte 128.
        QTest::newRow("lone CR at a block end") << QByteArray(paddingTo(124) + "[I]\rX\n") << Lines{"[I]X"};
        // The LFs are bytes 125, 126 and 127, so two empty lines end right before the block that
        // starts with the code line.
        QTest::newRow("empty lines on both sides of a block end")
            << QByteArray(paddingTo(126) + "\n\n[I]B\n") << Lines{"[I]B"};
        // The Ctrl-Z is byte 127. The "[I]" at the start of the next block belongs to the skipped
        // rest and must not be taken for a code line.
        QTest::newRow("Ctrl-Z at a block end, rest in the next block")
            << QByteArray(paddingTo(124) + "[I]\x1a[I]skipped\n[I]B\n") << Lines{"[I]", "[I]B"};
        // The line runs from byte 100 to its CR at 603 and so touches nine blocks of 64 bytes.
        QTest::newRow("line across many blocks")
            << QByteArray(paddingTo(100) + "[I]" + QByteArray(500, 'L') + "\r\n[I]B\r\n")
            << Lines{"[I]" + QByteArray(500, 'L'), "[I]B"};
        // The 13000 lines of five bytes make 65000, and the filler brings that to 65536, one full
        // buffer. The next read gets the five bytes "[I]AB" without a LF. A reader that looked
        // beyond them could meet lines left over from the read before.
        QTest::newRow("short last read after a full buffer of lines")
            << QByteArray(QByteArray("[I]Z\n").repeated(13000) + paddingTo(BigBuffer - 65000) + "[I]AB")
            << (Lines(13000, "[I]Z") << "[I]AB");
    }

    // The file, and the same bytes in memory, read the same.
    void allList()
    {
        QFETCH(QByteArray, bank);
        QFETCH(Lines, expected);
        QCOMPARE(Bank::read(bankWith(bank)).codeEntries(), expected);
        QCOMPARE(Bank::fromContent(bank).codeEntries(), expected);
    }

    // The encoding belongs to the bank as a whole, not to a line.
    void encodingOfTheBank_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<TextEncoding>("encoding");

        // The three answers could each be read as UTF-8. The question cannot, and that one line
        // makes the whole bank GBK.
        QTest::newRow("GBK lines that pass for UTF-8 in a GBK bank")
            << QByteArray("[I]A\r\n[A]" + Gbk50Ohm + "\r\n[B]" + Gbk13KiloOhm + "\r\n[C]" + GbkLevel + "\r\n[Q]"
                          + GbkQuestion + "\r\n")
            << TextEncoding::Gb18030;
        QTest::newRow("UTF-8 bank") << QStringLiteral("[I]A\n[Q]中文题目\n[A]50 欧姆\n").toUtf8() << TextEncoding::Utf8;
        // Plain ASCII is valid UTF-8, so UTF-8 is the answer where nothing speaks against it, as
        // for the empty file below.
        QTest::newRow("ASCII bank") << QByteArray("[I]A\n[A]50\n") << TextEncoding::Utf8;
        QTest::newRow("a byte-order mark before GBK lines says nothing")
            << QByteArray(Bom + "[I]A\r\n[Q]" + GbkQuestion + "\r\n") << TextEncoding::Gb18030;
        // The two lines take 24 bytes. Repeated 43691 times they make 1048584, eight bytes over a
        // megabyte, so the GBK text comes too late for a check of the first megabyte alone.
        QTest::newRow("GBK bank whose first megabyte is ASCII") << QByteArray(
            QByteArray("[I]LK0001\r\n[A]abcdefgh\r\n").repeated(1024 * 1024 / 24 + 1) + "[Q]" + GbkQuestion + "\r\n")
                                                                << TextEncoding::Gb18030;
        // The encoding is judged by the text that is kept; the GBK bytes here lie in the part that
        // is dropped.
        QTest::newRow("GBK in the skipped rest after a Ctrl-Z is no text")
            << QByteArray("[I]A\x1a" + GbkQuestion + "\n[Q]q\n") << TextEncoding::Utf8;
        QTest::newRow("empty file") << QByteArray() << TextEncoding::Utf8;
    }

    void encodingOfTheBank()
    {
        QFETCH(QByteArray, bank);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(Bank::read(bankWith(bank)).encoding(), encoding);
    }

    // A GBK bank, as the national banks come, read from folders whose names
    // Windows handles apart: Chinese characters, more than 260 characters.
    void gbkBankInAnyFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain folder") << QStringLiteral("plain-folder");
        QTest::newRow("Chinese characters") << QStringLiteral("题库 文件夹");
        // Six folder names of 50 characters, each with its slash, and "long" make 310 characters
        // even before the temporary folder's own path. No single name gets too long for the file
        // system.
        QString deep = QStringLiteral("long");
        for (int i = 0; i < 6; ++i)
            deep += u'/' + QString(50, QLatin1Char('y'));
        QTest::newRow("path longer than 260 characters") << deep;
    }

    void gbkBankInAnyFolder()
    {
        QFETCH(QString, folder);
        // The folders have to be there before the bank can be written into them.
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString path = m_dir.filePath(folder + QStringLiteral("/data.txt"));
        TestFiles::write(path,
                         "[P]\r\n[I]LK0001\r\n[Q]" + GbkQuestion + "\r\n[A]" + GbkAnswer + "\r\n[B]" + Gbk50Ohm
                             + "\r\n[P]\r\n");
        const Bank bank = Bank::read(path);
        QCOMPARE(bank.encoding(), TextEncoding::Gb18030);
        QCOMPARE(bank.codeEntries(), Lines{"[I]LK0001"});
        QStringList texts;
        // mid(1) leaves out the code line, and sliced(4) takes off the three-byte tag and the '|'
        // put in by blockLines(). The third text would also pass for UTF-8, so it comes out right
        // just when the bank's encoding is used for it.
        for (const QByteArray& line : blockLines(bank, "[I]LK0001").mid(1))
            texts.append(bank.text(line.sliced(4)));
        QCOMPARE(texts, (QStringList{QStringLiteral("中文题目"), QStringLiteral("答案"), QStringLiteral("50 欧姆")}));
    }

    // The entry is matched byte for byte against whole trimmed lines, and the block starts with
    // the line found.
    void questionBlock_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<Lines>("expected");

        const QByteArray two = "[I]LK0001\r\n[Q]Q1\r\n[A]A1\r\n[B]B1\r\n[C]C1\r\n[D]D1\r\n[P]\r\n\r\n"
                               "[I]LK0002\r\n[Q]Q2\r\n[A]A2\r\n[B]B2\r\n[C]C2\r\n[D]D2\r\n[P]\r\n";
        QTest::newRow("first block") << two << QByteArray("[I]LK0001")
                                     << Lines{"[I]|LK0001", "[Q]|Q1", "[A]|A1", "[B]|B1", "[C]|C1", "[D]|D1"};
        QTest::newRow("second block") << two << QByteArray("[I]LK0002")
                                      << Lines{"[I]|LK0002", "[Q]|Q2", "[A]|A2", "[B]|B2", "[C]|C2", "[D]|D2"};
        QTest::newRow("missing entry") << two << QByteArray("[I]LK0003") << Lines{};
        QTest::newRow("other letter case matches nothing") << two << QByteArray("[I]lk0001") << Lines{};
        // The blank after "[Q]" stays, since it stands inside the line; the one at the end of the
        // line is trimmed.
        QTest::newRow("code line found after trimming")
            << QByteArray("\t [I]X \r\n[Q] text \r\n[P]\r\n") << QByteArray("[I]X") << Lines{"[I]|X", "[Q]| text"};
        // A new "[I]" line does not end a block. Without a "[P]" of its own, A takes in the lines
        // of B up to B's "[P]".
        QTest::newRow("block without [P] runs on")
            << QByteArray("[I]A\n[Q]QA\n[I]B\n[Q]QB\n[D]DB\n[P]\n[I]C\n[Q]QC\n[P]\n") << QByteArray("[I]A")
            << Lines{"[I]|A", "[Q]|QA", "[I]|B", "[Q]|QB", "[D]|DB"};
        QTest::newRow("runs on to the end of the file") << QByteArray("[I]A\n[Q]QA\n[I]B\n[Q]QB") << QByteArray("[I]A")
                                                        << Lines{"[I]|A", "[Q]|QA", "[I]|B", "[Q]|QB"};
        QTest::newRow("duplicate entry: the first block") << QByteArray("[I]A\n[Q]first\n[P]\n[I]A\n[Q]second\n[P]\n")
                                                          << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|first"};
        // The "[P]" line ends the block even when answers are still to come, so the "[D]" after it
        // is lost to this entry.
        QTest::newRow("[P] before [D] ends the block")
            << QByteArray("[I]A\n[A]a\n[P]\n[D]d\n[P]\n") << QByteArray("[I]A") << Lines{"[I]|A", "[A]|a"};
        // The lines "]" and "" are passed over as too short, "ab" is kept, and "[P]x" ends the
        // block although a value follows its tag.
        QTest::newRow("short lines and unknown tags")
            << QByteArray("[I]A\n]\n\nab\n[D]\n[X]other\n[P]x\n") << QByteArray("[I]A")
            << Lines{"[I]|A", "ab|", "[D]|", "[X]|other"};
        // The third line is empty once trimmed and so matches the empty entry. The block starts
        // there, and blockLines() then leaves that line out.
        QTest::newRow("empty entry equals the first empty line")
            << QByteArray("[I]A\n[Q]qa\n  \t\n[Q]after\n[D]d\n[P]\n[Q]not\n") << QByteArray()
            << Lines{"[Q]|after", "[D]|d"};
        QTest::newRow("lower-case [p] does not end the block")
            << QByteArray("[I]A\n[p]\n[Q]q\n[P]\n") << QByteArray("[I]A") << Lines{"[I]|A", "[p]|", "[Q]|q"};
        // The file ends here for the reader, so the block ends with it and the "[P]" after it is
        // not seen.
        QTest::newRow("Ctrl-Z at a line start ends the block and the file")
            << QByteArray("[I]A\n[Q]q\n\x1a[A]a\n[P]\n") << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|q"};
        QTest::newRow("Ctrl-Z inside a line cuts that line")
            << QByteArray("[I]A\n[Q]q\x1atail\n[A]a\n[P]\n") << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|q", "[A]|a"};
        QTest::newRow("lone CR inside a value")
            << QByteArray("[I]A\r\n[Q]one\rtwo\r\n[P]\r\n") << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|onetwo"};
        QTest::newRow("GBK text, LF and CR LF mixed")
            << QByteArray("[I]G1\n[Q]" + GbkQuestion + "\r\n[A]" + GbkAnswer + "\n[P]\n") << QByteArray("[I]G1")
            << Lines{"[I]|G1", "[Q]|" + GbkQuestion, "[A]|" + GbkAnswer};
        QTest::newRow("byte-order mark before the first block")
            << QByteArray(Bom + "[I]A\n[Q]q\n[P]\n") << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|q"};
        // The "[P]" line stands before the "[I]" line in this layout, so the block takes in the
        // next record's "[J]" line before it meets an end.
        QTest::newRow("2025 layout: the block runs to the next record's [P]")
            << QByteArray("[J]LK0944\r\n[P]3.3.1\r\n[I]MC1-0665\r\n[Q]q\r\n[T]AB\r\n[A]a\r\n[B]b\r\n[C]c\r\n"
                          "[D]d\r\n[F]LK0944.jpg\r\n\r\n[J]LX\r\n[P]3.3.2\r\n[I]MC1-0666\r\n")
            << QByteArray("[I]MC1-0665")
            << Lines{"[I]|MC1-0665", "[Q]|q", "[T]|AB", "[A]|a", "[B]|b", "[C]|c", "[D]|d", "[F]|LK0944.jpg", "[J]|LX"};
        // The value is longer than the 65536 bytes of a buffer, so it must be put together from
        // more than one read.
        const QByteArray longText(70000, 'q');
        QTest::newRow("long question line") << QByteArray("[I]A\r\n[Q]" + longText + "\r\n[P]\r\n")
                                            << QByteArray("[I]A") << Lines{"[I]|A", "[Q]|" + longText};
    }

    void questionBlock()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QByteArray, entry);
        QFETCH(Lines, expected);
        QCOMPARE(blockLines(Bank::read(bankWith(bank)), entry), expected);
        QCOMPARE(blockLines(Bank::fromContent(bank), entry), expected);
    }

    // The end line is outside the block but may carry a value: a figure's name in one layout, the
    // next record's section in the other.
    void valueOfTheEndLine_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("endValue");

        QTest::newRow("classic figure") << QByteArray("[I]A\r\n[D]d\r\n[P]LK0944.jpg\r\n") << QByteArray("[I]A")
                                        << QByteArray("LK0944.jpg");
        QTest::newRow("blanks inside kept, trailing ones trimmed")
            << QByteArray("[I]A\n[P] x.png \t\n") << QByteArray("[I]A") << QByteArray(" x.png");
        QTest::newRow("next record's section")
            << QByteArray("[I]A\n[D]d\n[P]3.3.1\n[I]B\n") << QByteArray("[I]A") << QByteArray("3.3.1");
        QTest::newRow("bare end tag") << QByteArray("[I]A\n[P]\n") << QByteArray("[I]A") << QByteArray();
        // No end line gives the same empty value as a bare "[P]", so the value alone does not tell
        // the two apart.
        QTest::newRow("file ends first") << QByteArray("[I]A\n[D]d\n") << QByteArray("[I]A") << QByteArray();
        // The "[P]" line of another entry must not be taken for the end of a block that was not
        // found.
        QTest::newRow("missing entry") << QByteArray("[I]A\n[P]x.png\n") << QByteArray("[I]B") << QByteArray();
    }

    void valueOfTheEndLine()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, endValue);
        const Bank read = Bank::fromContent(bank);
        QCOMPARE(read.endValue(read.practiceBlock(entry)), endValue);
        // The question has to carry the same value as the block. Where there is no question, an
        // empty value is compared in its place.
        const std::optional<Question> question = read.practiceQuestion(entry);
        QCOMPARE(question ? question->endValue : QByteArray(), endValue);
    }

    // Records of the 2025 layout: each block runs on over the next record's
    // "[J]" line to its "[P]" line.
    void sampleBankIsWellFormed()
    {
        const Bank bank = Bank::read(TestFiles::sampleBankPath());
        QCOMPARE(bank.encoding(), TextEncoding::Gb18030);
        const Lines all = bank.codeEntries();
        QVERIFY(all.size() >= 8);
        for (const QByteArray& entry : all) {
            QByteArrayList tags;
            for (const QByteArray& line : blockLines(bank, entry)) {
                tags.append(line.first(3));
                // The tag and the added '|' take four bytes, so this asks for at least one byte of
                // value on each line.
                QVERIFY2(line.size() > 4, entry.constData());
            }
            // Not every record has a figure, so its tag is taken out before the lists are
            // compared.
            tags.removeAll("[F]");
            const QByteArrayView endValue = bank.endValue(bank.practiceBlock(entry));
            // No record follows the last one, so its block runs to the end of the file, without a
            // "[J]" line and without an end value.
            if (entry == all.last()) {
                QVERIFY(endValue.isEmpty());
                QCOMPARE(tags, (QByteArrayList{"[I]", "[Q]", "[T]", "[A]", "[B]", "[C]", "[D]"}));
            } else {
                QVERIFY(!endValue.isEmpty());
                QCOMPARE(tags, (QByteArrayList{"[I]", "[Q]", "[T]", "[A]", "[B]", "[C]", "[D]", "[J]"}));
            }
        }
    }

    void errorsNameThePath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing file") << QStringLiteral("nothing/data.txt");
        QTest::newRow("through a regular file") << QStringLiteral("plain/data.txt");
    }

    void errorsNameThePath()
    {
        QFETCH(QString, relativePath);
        // Makes "plain" a regular file, so that the second row asks for a file beneath something
        // that is no folder.
        TestFiles::write(m_dir.filePath(QStringLiteral("plain")), "x");
        const QString path = m_dir.filePath(relativePath);
        try {
            Bank::read(path);
            // Reached when nothing was thrown; without it the test would pass though no message
            // was checked.
            QFAIL("no error raised");
        } catch (const IoError& error) {
            // The message shows the path with the platform's separators, which are backslashes on
            // Windows.
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
#ifdef Q_OS_WIN
            // Windows' own text of its error code follows the path.
            QVERIFY2(!error.message().endsWith(QStringLiteral("”：")), qPrintable(error.message()));
#else
            // Both system texts, "No such file or directory" and "Not a directory", end with this
            // word.
            QVERIFY2(error.message().endsWith(QLatin1String("directory")), qPrintable(error.message()));
#endif
        }
    }

    void readErrorAfterOpen()
    {
        const QString link = m_dir.filePath(QStringLiteral("broken.txt"));
        // The failure has to come from reading, after the file was opened. Where no such file can
        // be had, the test is skipped instead of failing.
        if (!TestFiles::linkToUnreadableFile(link))
            QSKIP("no file that opens but fails to read here");
        QVERIFY_THROWS_EXCEPTION(IoError, Bank::read(link));
    }
};

QTEST_GUILESS_MAIN(BankReaderTest)
#include "tst_bankreader.moc"
