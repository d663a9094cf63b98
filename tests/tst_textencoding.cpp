/*
 * Checks how the lines of a file are told to be UTF-8 or GB18030 and how bytes become text in a
 * given encoding. An EncodingDetector is fed one line after another and then asked for its verdict
 * and for the numbers of the lines that are not valid UTF-8; encodingOfLines() must reach the same
 * verdict in one call. The other tests hand sound and broken bytes to decodeText() and
 * caseInsensitiveKey() with the encoding named, so they do not depend on the detection.
 */
#include "bank/TextDecoding.h"

#include <QTest>

#ifdef Q_OS_WIN
#include "bank/WindowsCodePages.h"
#endif

using Lines = QList<QByteArray>;

namespace {

// GBK bytes of texts that happen to be valid UTF-8 as well.
const QByteArray Gbk50Ohm("50 \xc5\xb7\xc4\xb7");
// The first byte of each pair lies in C2 to DF and the second in 80 to BF, which is also the form
// of a two-byte UTF-8 character.
const QByteArray Gbk13KiloOhm("13 \xc7\xa7\xc5\xb7");
const QByteArray GbkLevel("\xcb\xae\xc6\xbd");
const QByteArray GbkQuestion("\xd6\xd0\xce\xc4\xcc\xe2"); // "中文题", not UTF-8

} // namespace

class TextEncodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodingOfAFile_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QList<qsizetype>>("invalidUtf8");

        const QByteArray utf8 = QStringLiteral("[Q]欧姆").toUtf8();
        using Numbers = QList<qsizetype>;
        // Three of the four lines are valid UTF-8, and the one that is not decides. Lines are
        // numbered from 1.
        QTest::newRow("GBK lines that pass for UTF-8, in a GBK file")
            << Lines{Gbk50Ohm, Gbk13KiloOhm, GbkLevel, GbkQuestion} << TextEncoding::Gb18030 << Numbers{4};
        QTest::newRow("UTF-8 file") << Lines{utf8, "[A]50"} << TextEncoding::Utf8 << Numbers{};
        QTest::newRow("ASCII only") << Lines{"[I]LK0001", "[A]1"} << TextEncoding::Utf8 << Numbers{};
        QTest::newRow("no line") << Lines{} << TextEncoding::Utf8 << Numbers{};
        // One line in a hundred of those with non-ASCII bytes, and no more than ten in all.
        QTest::newRow("one stray byte among 100 UTF-8 lines")
            << (Lines(99, utf8) << "[A]\x92") << TextEncoding::Utf8 << Numbers{100};
        QTest::newRow("one stray byte among 99 UTF-8 lines")
            << (Lines(98, utf8) << "[A]\x92") << TextEncoding::Gb18030 << Numbers{99};
        // The stray line is one of 99 that count, which is over one in a hundred. With the 500
        // ASCII lines counted as well, the file would pass for UTF-8.
        QTest::newRow("ASCII lines do not count")
            << (Lines(98, utf8) << Lines(500, "[A]1") << "[A]\x92") << TextEncoding::Gb18030 << Numbers{599};
        Lines tenBad = Lines(1990, utf8);
        // The lines at 0, 100 and so on up to 900 are replaced, which gives the line numbers 1,
        // 101 and so on up to 901.
        for (int i = 0; i < 10; ++i)
            tenBad[i * 100] = "[A]\xff";
        Numbers tenNumbers;
        for (int i = 0; i < 10; ++i)
            tenNumbers.append(i * 100 + 1);
        QTest::newRow("ten stray lines among 2000") << tenBad << TextEncoding::Utf8 << tenNumbers;
        Lines elevenBad = tenBad + Lines{"[A]\xff"};
        // 11 of 1991 lines are still below one in a hundred, so the limit of ten alone decides.
        // The << adds 1991 to tenNumbers itself, so this row must come after the one that needs
        // just the ten.
        QTest::newRow("eleven stray lines among 2000") << elevenBad << TextEncoding::Gb18030 << (tenNumbers << 1991);
        QTest::newRow("a byte-order mark says nothing")
            << Lines{"\xef\xbb\xbf[Q]" + GbkQuestion} << TextEncoding::Gb18030 << Numbers{1};
    }

    void encodingOfAFile()
    {
        QFETCH(Lines, lines);
        QFETCH(TextEncoding, encoding);
        QFETCH(QList<qsizetype>, invalidUtf8);
        EncodingDetector detector;
        for (const QByteArray& line : lines)
            detector.feed(line);
        QCOMPARE(detector.encoding(), encoding);
        QCOMPARE(detector.invalidUtf8Lines(), invalidUtf8);
        QCOMPARE(encodingOfLines(lines), encoding);
    }

    // A GBK file whose first megabyte is ASCII is still read as GBK.
    void gbkAfterALongAsciiStart()
    {
        EncodingDetector detector;
        const QByteArray ascii(80, 'x');
        for (int i = 0; i < 1024 * 1024 / ascii.size(); ++i)
            detector.feed(ascii);
        // Asking for the verdict does not end the detection. The line fed next is the only one
        // with non-ASCII bytes, so a single bad line is all of those that count and overturns it.
        QCOMPARE(detector.encoding(), TextEncoding::Utf8);
        detector.feed(Gbk50Ohm + GbkQuestion);
        QCOMPARE(detector.encoding(), TextEncoding::Gb18030);
    }

    void decodeInTheFilesEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");

        QTest::newRow("50 ohm in GBK") << Gbk50Ohm << TextEncoding::Gb18030 << QStringLiteral("50 欧姆");
        QTest::newRow("13 kiloohm in GBK") << Gbk13KiloOhm << TextEncoding::Gb18030 << QStringLiteral("13 千欧");
        QTest::newRow("level in GBK") << GbkLevel << TextEncoding::Gb18030 << QStringLiteral("水平");
        QTest::newRow("UTF-8") << QStringLiteral("欧姆").toUtf8() << TextEncoding::Utf8 << QStringLiteral("欧姆");
        QTest::newRow("ASCII in either") << QByteArray("LK0001") << TextEncoding::Gb18030 << QStringLiteral("LK0001");
        // D6 D0 is a whole character; the lone lead byte CE gives one replacement character.
        QTest::newRow("GBK character cut off")
            << QByteArray("\xd6\xd0\xce") << TextEncoding::Gb18030 << QStringLiteral("中\ufffd");
        QTest::newRow("bad UTF-8 shows a stand-in")
            << QByteArray("a\xff") << TextEncoding::Utf8 << QStringLiteral("a\ufffd");
        QTest::newRow("lone UTF-8 lead byte")
            << QByteArray("\xc3") << TextEncoding::Utf8 << QString(QChar::ReplacementCharacter);
        QTest::newRow("byte-order mark in a value is a character")
            << QByteArray("\xef\xbb\xbfx") << TextEncoding::Utf8 << QStringLiteral("\ufeffx");
        QTest::newRow("question in GBK, not UTF-8") << GbkQuestion << TextEncoding::Gb18030 << QStringLiteral("中文题");
        // Only FF is replaced. Were it paired with the CE after it, the last character would be
        // lost as well.
        QTest::newRow("byte that begins no GBK character")
            << QByteArray("\xd6\xd0\xff\xce\xc4") << TextEncoding::Gb18030 << QStringLiteral("中\ufffd文");
    }

    void decodeInTheFilesEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes, encoding), text);
    }

    void gbkCanBeDecoded() { QVERIFY(canDecodeGbk()); }

    // Four-byte characters are GB18030's own; GBK has none.
    void gb18030FourByteCharacter()
    {
#ifdef Q_OS_WIN
        if (WindowsCodePages::gb18030CodePage() == 936)
            QSKIP("this Windows (Wine) has no GB18030 code page, only GBK (936), which has no four-byte characters");
#endif
        QCOMPARE(decodeText(QByteArray("\x81\x30\x81\x30"), TextEncoding::Gb18030), QString(QChar(0x80)));
    }

    // Bytes that are no text must not make the next, sound bytes count as broken.
    void brokenBytesLeaveTheNextDecodingSound_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<QByteArray>("sound");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("GBK") << QByteArray("[I]\xc5") << QByteArray("[I]\xc5\xb7") << TextEncoding::Gb18030;
        QTest::newRow("UTF-8") << QByteArray("[I]\xc5") << QStringLiteral("[I]欧").toUtf8() << TextEncoding::Utf8;
    }

    void brokenBytesLeaveTheNextDecodingSound()
    {
        QFETCH(QByteArray, broken);
        QFETCH(QByteArray, sound);
        QFETCH(TextEncoding, encoding);
        const QString before = caseInsensitiveKey(sound, encoding);
        QCOMPARE(before, QStringLiteral("[i]欧"));
        // U+D800 is half of a surrogate pair and cannot begin soundly decoded text, so a broken
        // key does not equal a sound one.
        QVERIFY(caseInsensitiveKey(broken, encoding).startsWith(QChar(0xd800)));
        // C5 alone is a lead byte in both encodings. A decoder that kept it waiting would join it
        // to the next text and spoil this second key.
        QCOMPARE(caseInsensitiveKey(sound, encoding), before);
        QCOMPARE(decodeText(sound, encoding), QStringLiteral("[I]欧"));
    }
};

QTEST_GUILESS_MAIN(TextEncodingTest)
#include "tst_textencoding.moc"
