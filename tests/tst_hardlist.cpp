#include "HardList.h"
#include "HardListFile.h"
#include "IoError.h"
#include "TestFiles.h"
#include "TextDecoding.h"

#include <QTemporaryDir>
#include <QTest>


using Entries = QList<QByteArray>;

class HardListTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Entries>("expected");

        QTest::newRow("zero bytes") << QByteArray() << Entries{};
        QTest::newRow("no break") << QByteArray("[I]A") << Entries{"[I]A"};
        QTest::newRow("CR LF") << QByteArray("[I]A\r\n[I]B\r\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("LF alone") << QByteArray("[I]A\n[I]B\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("CR alone") << QByteArray("[I]A\r[I]B\r") << Entries{"[I]A", "[I]B"};
        QTest::newRow("last entry without break") << QByteArray("[I]A\r\n[I]B") << Entries{"[I]A", "[I]B"};
        QTest::newRow("two breaks at the end") << QByteArray("[I]A\r\n\r\n") << Entries{"[I]A", ""};
        QTest::newRow("only a break") << QByteArray("\r\n") << Entries{""};
        QTest::newRow("blank line inside") << QByteArray("[I]A\r\n\r\n[I]B\r\n") << Entries{"[I]A", "", "[I]B"};
        QTest::newRow("LF then CR is two breaks") << QByteArray("[I]A\n\r[I]B") << Entries{"[I]A", "", "[I]B"};
        QTest::newRow("CR CR LF") << QByteArray("[I]A\r\r\n") << Entries{"[I]A", ""};
        QTest::newRow("byte 0 inside an entry")
            << QByteArray("[I]A\r\n[I]B\0[I]C\r\n[I]D\r\n", 23) << Entries{"[I]A", QByteArray("[I]B\0[I]C", 9), "[I]D"};
        QTest::newRow("byte 0 first") << QByteArray("\0[I]A", 5) << Entries{QByteArray("\0[I]A", 5)};
        QTest::newRow("only a byte 0") << QByteArray(1, '\0') << Entries{QByteArray(1, '\0')};
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xef\xbb\xbf[I]A\r\n[I]B\r\n") << Entries{"[I]A", "[I]B"};
        QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << Entries{};
        QTest::newRow("byte-order mark, then a blank line") << QByteArray("\xef\xbb\xbf\r\n[I]A") << Entries{"", "[I]A"};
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
    }

    void formatEndsEveryEntryInCrLf()
    {
        QFETCH(Entries, entries);
        QFETCH(QByteArray, content);
        QCOMPARE(HardListFile::format(entries), content);
        QCOMPARE(HardListFile::parse(content), entries);
    }

    void otherBreaksAreSavedAsCrLf()
    {
        for (const QByteArray& content : {QByteArray("a\nb"), QByteArray("a\rb\r"), QByteArray("a\r\nb\n")})
            QCOMPARE(HardListFile::format(HardListFile::parse(content)), QByteArray("a\r\nb\r\n"));
    }

    void fileRoundTrip()
    {
        const QString path = m_dir.filePath(QStringLiteral("hald.txt"));
        const Entries entries{"[I]LK0001", "[I]\xb4\xf0", "", QByteArray("[I]\0ZERO", 8), " [I]x ", QByteArray(1, '\0')};
        TestFiles::write(path, "old content that is longer than the new one\r\n");
        HardListFile::write(path, entries);
        QCOMPARE(TestFiles::read(path), HardListFile::format(entries));
        QCOMPARE(HardListFile::read(path), entries);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"hald.txt"});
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
        TestFiles::write(m_dir.filePath(QStringLiteral("plain")), "x");
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        const QString path = m_dir.filePath(relativePath);
        try {
            HardListFile::write(path, {"[I]A"});
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(QDir::toNativeSeparators(path)), qPrintable(error.message()));
        }
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("folder"))).isDir());
    }

    // A full disk: the child may write no more than a few bytes.
    void failedWriteKeepsThePreviousFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("full/hald.txt"));
        QDir(m_dir.path()).mkpath(QStringLiteral("full"));
        const QByteArray previous("[I]OLD1\r\n[I]OLD2\r\n");
        TestFiles::write(path, previous);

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

    void loadHardList()
    {
        QTemporaryDir data;
        HardList list({"[I]KEPT"});
        LoadHardList(data.path(), list);
        QCOMPARE(list.entries(), Entries{"[I]KEPT"});

        QDir(data.path()).mkdir(QStringLiteral("hald.txt"));
        LoadHardList(data.path(), list);
        QCOMPARE(list.entries(), Entries{"[I]KEPT"});
        QDir(data.path()).rmdir(QStringLiteral("hald.txt"));

        TestFiles::write(data.filePath(QStringLiteral("hald.txt")), "[I]B\n[i]a\r");
        LoadHardList(data.path(), list);
        QCOMPARE(list.entries(), (Entries{"[I]B", "[i]a"}));
        QCOMPARE(list.indexOf("[I]A"), 1);
    }

    void unreadableHardListFile()
    {
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("hald.txt"));
        if (!QFile::link(QStringLiteral("/proc/self/mem"), path))
            QSKIP("no /proc/self/mem here");
        HardList list;
        try {
            LoadHardList(data.path(), list);
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        QVERIFY(list.isEmpty());
    }

    void lookupIgnoresLetterCase_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<int>("expected");

        QTest::newRow("same bytes") << Entries{"[I]A", "[I]B"} << QByteArray("[I]B") << 1;
        QTest::newRow("other case") << Entries{"[I]lk0001"} << QByteArray("[I]LK0001") << 0;
        QTest::newRow("first equal wins") << Entries{"x", "[I]a", "[I]A"} << QByteArray("[I]A") << 1;
        QTest::newRow("missing") << Entries{"[I]A"} << QByteArray("[I]B") << -1;
        QTest::newRow("empty list") << Entries{} << QByteArray("[I]A") << -1;
        QTest::newRow("empty entry") << Entries{"[I]A", ""} << QByteArray() << 1;
        QTest::newRow("blanks count") << Entries{" [I]A"} << QByteArray("[I]A") << -1;
        QTest::newRow("GBK with Latin letters")
            << Entries{"[I]\xd6\xd0" "abc"} << QByteArray("[I]\xd6\xd0" "ABC") << 0;
        // 0x81 0x41 and 0x81 0x61 are two different GBK characters whose
        // second bytes are "A" and "a": folding bytes would take them as equal.
        QTest::newRow("GBK trail byte is no letter") << Entries{"[I]\x81\x61"} << QByteArray("[I]\x81\x41") << -1;
        // Both decode to the same stand-in characters, or to nothing at all.
        QTest::newRow("bytes of no encoding, different") << Entries{"[I]\x80"} << QByteArray("[I]\xff") << -1;
        QTest::newRow("cut multi-byte character") << Entries{"[I]"} << QByteArray("[I]\xfe") << -1;
        QTest::newRow("bytes of no encoding, same") << Entries{"[I]\xfe", "[I]\xff"} << QByteArray("[I]\xff") << 1;
        QTest::newRow("UTF-8 letters") << Entries{"[I]\xc3\xa4\xef\xbd\x81"} << QByteArray("[I]\xc3\x84\xef\xbc\xa1") << 0;
    }

    void lookupIgnoresLetterCase()
    {
        QFETCH(Entries, entries);
        QFETCH(QByteArray, probe);
        QFETCH(int, expected);
        QCOMPARE(HardList(entries).indexOf(probe), qsizetype(expected));
    }

    void lookupAfterChanges()
    {
        HardList list({"[I]A", "[I]B", "[I]C"});
        QCOMPARE(list.indexOf("[I]c"), 2);
        list.removeAt(0);
        QCOMPARE(list.indexOf("[I]c"), 1);
        QCOMPARE(list.indexOf("[I]a"), -1);
        list.append("[I]a");
        QCOMPARE(list.indexOf("[I]A"), 2);
        list.clear();
        QCOMPARE(list.indexOf("[I]A"), -1);
    }

    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII") << QByteArray("[I]LK0001") << QStringLiteral("[I]LK0001");
        QTest::newRow("UTF-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87") << QStringLiteral("中文");
        QTest::newRow("GBK") << QByteArray("\xd6\xd0\xce\xc4") << QStringLiteral("中文");
        QTest::newRow("lone lead byte") << QByteArray("\xc3") << QString(QChar::ReplacementCharacter);
        QTest::newRow("GBK character cut off at the end") << QByteArray("\xd6\xd0\xce") << QStringLiteral("中\ufffd");
        QTest::newRow("GB18030 four bytes") << QByteArray("\x81\x30\x81\x30") << QString(QChar(0x80));
    }

    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(::decodeText(bytes), text);
    }

    void decodeInvalidBytes()
    {
        const QString text = ::decodeText(QByteArray("\xff\xfe\x80", 3));
        QVERIFY(!text.isEmpty());
        QVERIFY(!equalIgnoringCase(QByteArray("\xd6\xd0"), QByteArray("\xce\xc4")));
    }
};

QTEST_GUILESS_MAIN(HardListTest)
#include "tst_hardlist.moc"
