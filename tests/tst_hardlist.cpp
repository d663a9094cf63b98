/*
 * Tests the list of entries kept in hald.txt, from raw bytes to lookup. HardListFile::parse and
 * format turn bytes into entries and back, read and write do the same with a file on disk,
 * loadHardList fills a HardList from a data folder, and indexOf finds an entry by its text without
 * regard to case. Entries stay bytes throughout; an encoding goes with them only for comparing.
 * Error cases expect an IoError that names the path and leaves what was there before untouched.
 */
#include "TestFiles.h"
#include "bank/HardList.h"
#include "bank/HardListFile.h"
#include "bank/TextDecoding.h"
#include "files/IoError.h"

#include <QTemporaryDir>
#include <QTest>

using Entries = QList<QByteArray>;

class HardListTest : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that write files and kept for the whole run, so each test works in names
    // of its own below it: "held", "full", "plain" and so on.
    QTemporaryDir m_dir;

private slots:
    // Qt Test runs this slot first and skips the others if it fails, so later tests can rely on
    // the folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Entries>("expected");

        QTest::newRow("zero bytes") << QByteArray() << Entries{};
        // A break ends an entry rather than separating two: "[I]A" and "[I]A\r\n" both give one
        // entry, and only a further break adds an empty one.
        QTest::newRow("no break") << QByteArray("[I]A") << Entries{"[I]A"};
        QTest::newRow("CR LF") << QByteArray("[I]A\r\n[I]B\r\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("LF alone") << QByteArray("[I]A\n[I]B\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("CR alone") << QByteArray("[I]A\r[I]B\r") << Entries{"[I]A", "[I]B"};
        QTest::newRow("last entry without break") << QByteArray("[I]A\r\n[I]B") << Entries{"[I]A", "[I]B"};
        QTest::newRow("two breaks at the end") << QByteArray("[I]A\r\n\r\n") << Entries{"[I]A", ""};
        QTest::newRow("only a break") << QByteArray("\r\n") << Entries{""};
        QTest::newRow("blank line inside") << QByteArray("[I]A\r\n\r\n[I]B\r\n") << Entries{"[I]A", "", "[I]B"};
        // The LF ends the first entry and the CR ends an empty one; only CR followed by LF counts
        // as a single break.
        QTest::newRow("LF then CR is two breaks") << QByteArray("[I]A\n\r[I]B") << Entries{"[I]A", "", "[I]B"};
        // The first CR ends "[I]A"; the second pairs with the LF and ends an empty entry.
        QTest::newRow("CR CR LF") << QByteArray("[I]A\r\r\n") << Entries{"[I]A", ""};
        // The lengths are given because a QByteArray made from a plain literal stops at the first
        // byte 0: 6 + 11 + 6 = 23 for the content, 4 + 1 + 4 = 9 for the middle entry.
        QTest::newRow("byte 0 inside an entry")
            << QByteArray("[I]A\r\n[I]B\0[I]C\r\n[I]D\r\n", 23) << Entries{"[I]A", QByteArray("[I]B\0[I]C", 9), "[I]D"};
        QTest::newRow("byte 0 first") << QByteArray("\0[I]A", 5) << Entries{QByteArray("\0[I]A", 5)};
        QTest::newRow("only a byte 0") << QByteArray(1, '\0') << Entries{QByteArray(1, '\0')};
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbf[I]A\r\n[I]B\r\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << Entries{};
        QTest::newRow("byte-order mark, then a blank line")
            << QByteArray("\xef\xbb\xbf\r\n[I]A") << Entries{"", "[I]A"};
        // One mark is taken off the start of the content and no more, which format relies on when
        // an entry itself begins with one.
        QTest::newRow("second byte-order mark belongs to the entry")
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[I]A") << Entries{"\xef\xbb\xbf[I]A"};
        QTest::newRow("byte-order mark after the start is a byte of an entry")
            << QByteArray("[I]A\r\n\xef\xbb\xbf[I]B") << Entries{"[I]A", "\xef\xbb\xbf[I]B"};
        QTest::newRow("cut byte-order mark") << QByteArray("\xef\xbb[I]A") << Entries{"\xef\xbb[I]A"};
        QTest::newRow("nothing trimmed, Ctrl-Z is a byte")
            << QByteArray(" [I]a \t\x1a\r\n\t\r\n") << Entries{" [I]a \t\x1a", "\t"};
        QTest::newRow("GBK bytes") << QByteArray("[I]\xd6\xd0\r\n") << Entries{"[I]\xd6\xd0"};
    }

    void parse()
    {
        QFETCH(QByteArray, content);
        QFETCH(Entries, expected);
        QCOMPARE(HardListFile::parse(content), expected);
    }

    void formatEndsEveryEntryInCrLf_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("empty list") << Entries{} << QByteArray();
        QTest::newRow("two entries") << Entries{"[I]LK0002", "[I]LK0001"} << QByteArray("[I]LK0002\r\n[I]LK0001\r\n");
        QTest::newRow("empty entries") << Entries{"", "[I]A", ""} << QByteArray("\r\n[I]A\r\n\r\n");
        QTest::newRow("bytes kept") << Entries{" [I]\xd6\xd0\t\x1a"} << QByteArray(" [I]\xd6\xd0\t\x1a\r\n");
        // parse strips one leading mark, so without the extra one the first entry would lose its
        // own three bytes on the next load.
        QTest::newRow("first entry with a byte-order mark gets one more in front")
            << Entries{"\xef\xbb\xbf[I]A", "[I]B"} << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[I]A\r\n[I]B\r\n");
        QTest::newRow("a later entry's byte-order mark is only a byte of it")
            << Entries{"[I]A", "\xef\xbb\xbf[I]B"} << QByteArray("[I]A\r\n\xef\xbb\xbf[I]B\r\n");
    }

    void formatEndsEveryEntryInCrLf()
    {
        QFETCH(Entries, entries);
        QFETCH(QByteArray, content);
        QCOMPARE(HardListFile::format(entries), content);
        // The other direction: what format writes must give back the same entries, including empty
        // ones and those with a mark.
        QCOMPARE(HardListFile::parse(content), entries);
    }

    void otherBreaksAreSavedAsCrLf()
    {
        // An unfinished last line, CR alone and mixed breaks all come out in the one form that
        // format writes.
        for (const QByteArray& content : {QByteArray("a\nb"), QByteArray("a\rb\r"), QByteArray("a\r\nb\n")})
            QCOMPARE(HardListFile::format(HardListFile::parse(content)), QByteArray("a\r\nb\r\n"));
    }

    void fileRoundTrip_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("replacesAFile");
        QTest::newRow("replaces the previous file") << QStringLiteral("previous") << true;
        QTest::newRow("new file") << QStringLiteral("new") << false;
        QTest::newRow("folder with Chinese characters") << QStringLiteral("错题 本") << true;
        // Beyond the 260 characters of a classic Windows path.
        QString deep = QStringLiteral("long");
        // 4 + 6 × 51 = 310 characters even before the temporary folder's own path, while each
        // single name stays at 50, well within the usual limit for one name.
        for (int i = 0; i < 6; ++i)
            deep += u'/' + QString(50, QLatin1Char('x'));
        QTest::newRow("path longer than 260 characters") << deep << true;
    }

    void fileRoundTrip()
    {
        QFETCH(QString, folder);
        QFETCH(bool, replacesAFile);
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString path = m_dir.filePath(folder + QStringLiteral("/hald.txt"));
        // An empty entry, bytes 0, outer blanks and non-ASCII bytes: content that a text-mode
        // write or a trimming read would change.
        const Entries entries{"[I]LK0001", "[I]\xb4\xf0",      "", QByteArray("[I]\0ZERO", 8),
                              " [I]x ",    QByteArray(1, '\0')};
        // 45 bytes against the 41 of the new content, so a write that did not shorten the file
        // would leave a tail that the comparison sees.
        if (replacesAFile)
            TestFiles::write(path, "old content that is longer than the new one\r\n");
        HardListFile::write(path, entries);
        QCOMPARE(TestFiles::read(path), HardListFile::format(entries));
        QCOMPARE(HardListFile::read(path), entries);
        // No temporary file may stay behind next to the saved one.
        QCOMPARE(QDir(m_dir.filePath(folder)).entryList(QDir::Files), QStringList{"hald.txt"});
    }

    // Another program holds the file open. Windows refuses to replace it: an
    // error that names the path, and the file stays whole. Elsewhere the new
    // file takes its place while the holder goes on reading the old one.
    void saveOverAFileHeldOpen()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("held")));
        const QString path = m_dir.filePath(QStringLiteral("held/hald.txt"));
        const QByteArray previous("[I]OLD1\r\n[I]OLD2\r\n");
        TestFiles::write(path, previous);
        // Has to stay open until the end of the test: the open handle is what makes the two
        // platforms differ.
        QFile holder(path);
        QVERIFY(holder.open(QIODevice::ReadOnly));
        const Entries entries{"[I]NEW"};
#ifdef Q_OS_WIN
        try {
            HardListFile::write(path, entries);
            // Reached only when write returned normally; QFAIL then leaves the test function.
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        }
        QCOMPARE(TestFiles::read(path), previous);
#else
        HardListFile::write(path, entries);
        QCOMPARE(TestFiles::read(path), HardListFile::format(entries));
        // Had the old file been overwritten in place, the holder would now read the new bytes.
        QCOMPARE(holder.readAll(), previous);
#endif
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("held"))).entryList(QDir::Files), QStringList{"hald.txt"});
    }

    void writeErrorsNameThePath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing folder") << QStringLiteral("missing/hald.txt");
        QTest::newRow("folder is a regular file") << QStringLiteral("plain/hald.txt");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
    }

    void writeErrorsNameThePath()
    {
        QFETCH(QString, relativePath);
        // Set up again for each row; both calls can be repeated. "plain" is a file where the path
        // wants a folder, and "folder" is a folder where it wants a file.
        TestFiles::write(m_dir.filePath(QStringLiteral("plain")), "x");
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        const QString path = m_dir.filePath(relativePath);
        try {
            HardListFile::write(path, {"[I]A"});
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        }
        // Matters for the last row: a failed write must not have removed or replaced the folder
        // that stood at the target.
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("folder"))).isDir());
    }

    // A full disk: the child may write no more than a few bytes.
    void failedWriteKeepsThePreviousFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("full/hald.txt"));
        QDir(m_dir.path()).mkpath(QStringLiteral("full"));
        const QByteArray previous("[I]OLD1\r\n[I]OLD2\r\n");
        // Written before the limit applies, since its 18 bytes would already exceed the 16 allowed
        // below.
        TestFiles::write(path, previous);

        // The outcome comes back as an exit code, as a failed check inside the child would not
        // reach this process: 0 for an error naming the path, 2 for an error without it, 1 for no
        // error. The new content is 100 × 32 = 3200 bytes, far over the limit.
        const std::optional<int> exitCode = TestFiles::exitCodeUnderFileSizeLimit(16, [&] {
            try {
                HardListFile::write(path, Entries(100, QByteArray("[I]NEW-ENTRY-THAT-DOES-NOT-FIT")));
            } catch (const IoError& error) {
                return error.message().contains(path) ? 0 : 2;
            }
            return 1;
        });
        if (!exitCode)
            QSKIP("a full disk is made with a file size limit, which this system lacks");
        QCOMPARE(*exitCode, 0);
        QCOMPARE(TestFiles::read(path), previous);
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("full"))).entryList(QDir::Files), QStringList{"hald.txt"});
    }

    // One list goes through several loads. With no file, or a folder of that name, it keeps its
    // entries; a readable file replaces them. The calls need the leading :: because this slot
    // hides the free function of the same name.
    void loadHardList()
    {
        QTemporaryDir data;
        HardList list({"[I]KEPT"}, TextEncoding::Utf8);
        ::loadHardList(data.path(), list);
        QCOMPARE(list.bytes(), Entries{"[I]KEPT"});

        QDir(data.path()).mkdir(QStringLiteral("hald.txt"));
        ::loadHardList(data.path(), list);
        QCOMPARE(list.bytes(), Entries{"[I]KEPT"});
        QDir(data.path()).rmdir(QStringLiteral("hald.txt"));

        TestFiles::write(data.filePath(QStringLiteral("hald.txt")), "[I]B\n[i]a\r");
        ::loadHardList(data.path(), list);
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(list.bytes(), (Entries{"[I]B", "[i]a"}));
        QCOMPARE(list.indexOf("[I]A", TextEncoding::Gb18030), 1);

        // "欧" and "哦" in GBK, which as UTF-8 would be "ŷ" and "Ŷ", one letter in two cases.
        TestFiles::write(data.filePath(QStringLiteral("hald.txt")), "[I]\xc5\xb7\r\n[I]\xd6\xd0\r\n");
        ::loadHardList(data.path(), list);
        // The encoding is settled for the file as a whole: the first entry alone would pass for
        // UTF-8, but the second, D6 D0, cannot be UTF-8 and decides for both.
        QCOMPARE(list.at(0).encoding, TextEncoding::Gb18030);
        QCOMPARE(list.at(1).encoding, TextEncoding::Gb18030);
        QCOMPARE(list.indexOf("[I]\xc5\xb6", TextEncoding::Gb18030), -1);
        QCOMPARE(list.indexOf("[I]\xc5\xb7", TextEncoding::Gb18030), 0);
    }

    void encodingOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<TextEncoding>("encoding");

        // Nothing here speaks against UTF-8, so it is the answer when both encodings would read
        // the same text.
        QTest::newRow("ASCII") << QByteArray("[I]LK0001\r\n") << TextEncoding::Utf8;
        // C5 B7, CB AE and C6 BD each have the form of a two-byte UTF-8 character; only D6 D0 does
        // not, so looking at the first entries is not enough.
        QTest::newRow("GBK entries that pass for UTF-8, then one that does not")
            << QByteArray("[I]\xc5\xb7\r\n[I]\xcb\xae\xc6\xbd\r\n[I]\xd6\xd0\r\n") << TextEncoding::Gb18030;
        QTest::newRow("UTF-8") << QStringLiteral("[I]欧\r\n").toUtf8() << TextEncoding::Utf8;
        QTest::newRow("a byte-order mark says nothing, the content decides")
            << QByteArray("\xef\xbb\xbf[I]\xd6\xd0\r\n") << TextEncoding::Gb18030;
        QTest::newRow("a byte 0 is a byte of an entry")
            << QByteArray("[I]A\r\n\0[I]\xd6\xd0", 12) << TextEncoding::Gb18030;
    }

    void encodingOfTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(encodingOfLines(HardListFile::parse(content)), encoding);
    }

    void unreadableHardListFile()
    {
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("hald.txt"));
        if (!TestFiles::linkToUnreadableFile(path))
            QSKIP("no file that opens but fails to read here");
        HardList list;
        try {
            ::loadHardList(data.path(), list);
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        // A read that fails must not leave part of a list behind.
        QVERIFY(list.isEmpty());
    }

    void lookupIgnoresLetterCase_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<TextEncoding>("entriesEncoding");
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<TextEncoding>("probeEncoding");
        QTest::addColumn<int>("expected");

        const auto gbk = TextEncoding::Gb18030;
        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("same bytes") << Entries{"[I]A", "[I]B"} << gbk << QByteArray("[I]B") << gbk << 1;
        QTest::newRow("other case") << Entries{"[I]lk0001"} << gbk << QByteArray("[I]LK0001") << gbk << 0;
        QTest::newRow("ASCII from files of two encodings")
            << Entries{"[I]lk0001"} << gbk << QByteArray("[I]LK0001") << utf8 << 0;
        // The entry at 0 differs, and both 1 and 2 match; the lower index is returned.
        QTest::newRow("first equal wins") << Entries{"x", "[I]a", "[I]A"} << utf8 << QByteArray("[I]A") << utf8 << 1;
        QTest::newRow("missing") << Entries{"[I]A"} << utf8 << QByteArray("[I]B") << utf8 << -1;
        QTest::newRow("empty list") << Entries{} << utf8 << QByteArray("[I]A") << utf8 << -1;
        QTest::newRow("empty entry") << Entries{"[I]A", ""} << utf8 << QByteArray() << utf8 << 1;
        QTest::newRow("blanks count") << Entries{" [I]A"} << utf8 << QByteArray("[I]A") << utf8 << -1;
        // The literals are split because a hex escape takes in all hex digits that follow:
        // "\xd0abc" would be read as one escape.
        QTest::newRow("GBK with Latin letters") << Entries{"[I]\xd6\xd0"
                                                           "abc"}
                                                << gbk
                                                << QByteArray("[I]\xd6\xd0"
                                                              "ABC")
                                                << gbk << 0;
        // As UTF-8 these GBK bytes are "ŷ" and "Ŷ": decoding each line on its own took them as equal.
        QTest::newRow("GBK ou and o are two texts")
            << Entries{"[I]\xc5\xb7"} << gbk << QByteArray("[I]\xc5\xb6") << gbk << -1;
        // The bytes of the row above with the other encoding and the opposite result: the encoding
        // given with the bytes decides what counts as a letter.
        QTest::newRow("the same bytes in UTF-8 are one letter")
            << Entries{"[I]\xc5\xb7"} << utf8 << QByteArray("[I]\xc5\xb6") << utf8 << 0;
        // D6 D0 in GBK and E4 B8 AD in UTF-8 are the same character, so texts are compared, not
        // bytes, when both sides can be decoded.
        QTest::newRow("one text from a GBK and a UTF-8 file")
            << Entries{"[I]\xd6\xd0"} << gbk << QByteArray("[I]\xe4\xb8\xad") << utf8 << 0;
        // 0x81 0x41 and 0x81 0x61 are two different GBK characters whose
        // second bytes are "A" and "a": folding bytes would take them as equal.
        QTest::newRow("GBK trail byte is no letter")
            << Entries{"[I]\x81\x61"} << gbk << QByteArray("[I]\x81\x41") << gbk << -1;
        // Both decode to the same stand-in characters, or to nothing at all.
        QTest::newRow("bytes of no encoding, different")
            << Entries{"[I]\x80"} << utf8 << QByteArray("[I]\xff") << utf8 << -1;
        // FE begins a character whose second byte is absent. If it decoded to nothing, the probe
        // would equal the entry "[I]".
        QTest::newRow("cut multi-byte character") << Entries{"[I]"} << gbk << QByteArray("[I]\xfe") << gbk << -1;
        // Bytes that cannot be decoded still match themselves: FF passes over FE at 0 and is found
        // at 1.
        QTest::newRow("bytes of no encoding, same")
            << Entries{"[I]\xfe", "[I]\xff"} << utf8 << QByteArray("[I]\xff") << utf8 << 1;
        // Small and capital a with umlaut, then the full-width a and A: case is ignored beyond
        // ASCII too.
        QTest::newRow("UTF-8 letters") << Entries{"[I]\xc3\xa4\xef\xbd\x81"} << utf8
                                       << QByteArray("[I]\xc3\x84\xef\xbc\xa1") << utf8 << 0;
    }

    void lookupIgnoresLetterCase()
    {
        QFETCH(Entries, entries);
        QFETCH(TextEncoding, entriesEncoding);
        QFETCH(QByteArray, probe);
        QFETCH(TextEncoding, probeEncoding);
        QFETCH(int, expected);
        // QCOMPARE wants both sides of one type, and indexOf gives a qsizetype.
        QCOMPARE(HardList(entries, entriesEncoding).indexOf(probe, probeEncoding), qsizetype(expected));
    }

    // Lookups alternate with changes, so a position remembered from an earlier lookup would show:
    // "[I]C" is found at 2, then at 1 once the first entry is gone.
    void lookupAfterChanges()
    {
        const auto gbk = TextEncoding::Gb18030;
        HardList list({"[I]A", "[I]B", "[I]C"}, gbk);
        QCOMPARE(list.indexOf("[I]c", gbk), 2);
        list.removeAt(0);
        QCOMPARE(list.indexOf("[I]c", gbk), 1);
        QCOMPARE(list.indexOf("[I]a", gbk), -1);
        // An entry the check adds is read in the bank's encoding.
        list.append(Entry{"[I]\xc5\xb7", TextEncoding::Utf8});
        QCOMPARE(list.at(2).encoding, TextEncoding::Utf8);
        QCOMPARE(list.indexOf("[I]\xc5\xb6", TextEncoding::Utf8), 2);
        // Same bytes, but read as GBK the probe is another character than the UTF-8 entry holds.
        QCOMPARE(list.indexOf("[I]\xc5\xb6", gbk), -1);
        list.removeAt(1);
        // Removing "[I]C" from the middle must leave each remaining entry with its own encoding;
        // the list may hold both kinds at once.
        QCOMPARE(list.entries(), (QList<Entry>{{"[I]B", gbk}, {"[I]\xc5\xb7", TextEncoding::Utf8}}));
        list.clear();
        QCOMPARE(list.indexOf("[I]A", gbk), -1);
        QVERIFY(list.entries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(HardListTest)
#include "tst_hardlist.moc"
