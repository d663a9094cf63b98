// Hostile files: huge lines, garbage, bytes 0, broken encodings and files of
// a million lines. Nothing may crash or hang, and the bank in memory may hold
// no more than three times the size of its file.

#include "BankGenerator.h"
#include "TestFiles.h"
#include "bank/Bank.h"
#include "bank/HardList.h"
#include "bank/HardListFile.h"
#include "bank/TextDecoding.h"
#include "practice/PracticeSession.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define DRILL_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRILL_HEAP_FROM_ASAN 1
#endif
#endif

#if defined(DRILL_HEAP_FROM_ASAN)
#include <cstddef>
// From the AddressSanitizer run-time: bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

using Entries = QList<QByteArray>;

namespace {

constexpr qsizetype MiB = 1024 * 1024;

// Bytes of heap memory in use right now, or -1 where that cannot be told.
qint64 heapInUse()
{
#if defined(DRILL_HEAP_FROM_ASAN)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// The highest heap use seen by sample() since construction, above the use at construction.
class HeapPeak
{
public:
    HeapPeak()
        : m_base(heapInUse())
        , m_peak(m_base)
    {
    }
    void sample() { m_peak = std::max(m_peak, heapInUse()); }
    qint64 aboveBase() const { return m_peak - m_base; }
    static bool available() { return heapInUse() >= 0; }

private:
    qint64 m_base;
    qint64 m_peak;
};

// Writes a file made of `pieces` pieces, each given by `piece(i)`, without
// holding the whole of it in memory.
void writeInPieces(const QString& path, qsizetype pieces, const std::function<QByteArray(qsizetype)>& piece)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray chunk;
    for (qsizetype i = 0; i < pieces; ++i) {
        chunk += piece(i);
        if (chunk.size() >= 4 * MiB || i + 1 == pieces) {
            QCOMPARE(file.write(chunk), chunk.size());
            chunk.clear();
        }
    }
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// All the bytes of a literal, bytes 0 included.
template <qsizetype N>
QByteArray bytesOf(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

bool isTrimmedCodeLine(const QByteArray& entry)
{
    return entry.startsWith("[I]") && static_cast<unsigned char>(entry.back()) > 32 && !entry.contains('\r')
        && !entry.contains('\n') && !entry.contains('\x1a');
}

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString bankPath() const { return m_dir.filePath(QStringLiteral("data.txt")); }
    QString hardListPath() const { return m_dir.filePath(QStringLiteral("hald.txt")); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // How long a million lines take is measured by the benchmark
    // MillionCodeLinesPractised, not here: a loaded machine is no fault.
    void cleanup()
    {
        QFile::remove(bankPath());
        QFile::remove(hardListPath());
    }

    // The bank is held whole in memory, its lines and its index beside it:
    // a bank of real questions within three times the size of its file.
    // Files of nothing but empty lines or bare code lines hold more for each
    // byte, but still in proportion: within six times.
    void bankMemoryFollowsTheFile_data()
    {
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");

        QTest::newRow("national bank, GBK") << qsizetype(0) << 6 << 3;
        QTest::newRow("national bank, UTF-8") << qsizetype(0) << 7 << 3;
        QTest::newRow("classic bank") << qsizetype(0) << 8 << 3;
        QTest::newRow("one line of 100 MB") << 100 * MiB << 0 << 3;
        QTest::newRow("64 MB of short lines") << 64 * MiB << 1 << 3;
        QTest::newRow("a line of 8 MB among 64 MB of short lines") << 72 * MiB << 2 << 3;
        QTest::newRow("32 MB of random bytes") << 32 * MiB << 3 << 3;
        QTest::newRow("16 MB of empty lines") << 16 * MiB << 4 << 6;
        QTest::newRow("16 MB of bare code lines") << 16 * MiB << 5 << 6;
    }

    void bankMemoryFollowsTheFile()
    {
        QFETCH(qsizetype, fileSize);
        QFETCH(int, kind);
        QFETCH(int, times);
        if (!HeapPeak::available())
            QSKIP("the heap in use cannot be measured here");

        // The first line opens a block that never ends.
        const QByteArray shortLine = "[Q]" + QByteArray(95, 'q') + "\r\n";
        const qsizetype pieces = fileSize / MiB;
        if (kind == 6 || kind == 7)
            BankGenerator::writeNationalBank(
                bankPath(), 14000, kind == 6 ? BankGenerator::TextForm::GbkCrLf : BankGenerator::TextForm::Utf8Lf);
        else if (kind == 8)
            BankGenerator::writeBank(bankPath(), 14000);
        else
            writeInPieces(bankPath(), pieces, [&](qsizetype i) -> QByteArray {
                switch (kind) {
                case 0:
                    return (i == 0 ? QByteArray("[I]") : QByteArray()) + QByteArray(i == 0 ? MiB - 3 : MiB, 'L');
                case 1:
                case 2: {
                    QByteArray piece = i == 0 ? QByteArray("[I]X\r\n") : QByteArray();
                    if (kind == 2 && i == pieces / 2)
                        return piece + "[Q]" + QByteArray(8 * MiB - 3, 'L') + "\r\n";
                    while (piece.size() < MiB)
                        piece += shortLine;
                    return piece;
                }
                case 3:
                    // Without Ctrl-Z, which would end the file at the first line it starts.
                    return (i == 0 ? QByteArray("[I]X\n") : QByteArray())
                        + randomBytes(MiB, quint32(i)).replace('\x1a', 'z');
                case 4:
                    return QByteArray(MiB, '\n');
                default:
                    return QByteArray("[I]\n").repeated(MiB / 4);
                }
            });
        const qint64 size = QFileInfo(bankPath()).size();

        HeapPeak peak;
        const Bank bank = Bank::read(bankPath());
        peak.sample();
        QVERIFY2(
            peak.aboveBase() <= times * size,
            qPrintable(QStringLiteral("the bank holds %1 bytes for a file of %2").arg(peak.aboveBase()).arg(size)));
        QVERIFY(bank.lineCount() >= 1);
        if (kind == 0) {
            QCOMPARE(bank.codeEntries().size(), 1);
            QCOMPARE(bank.codeEntries().front().size(), fileSize);
        }
        if (kind == 2) {
            const Bank::Block block = bank.practiceBlock("[I]X");
            qsizetype longest = 0;
            for (qsizetype i = block.first; i < block.end; ++i)
                longest = std::max(longest, bank.line(i).size());
            QCOMPARE(longest, 8 * MiB);
        }
    }

    // Whatever the bank holds, practice goes through it: every question can
    // be shown, answered, put into the hard list, saved and read back.
    void practiceSurvivesHostileBanks_data()
    {
        QTest::addColumn<QByteArray>("bank");

        QTest::newRow("random bytes") << randomBytes(1 * MiB, 7);
        QByteArray codes;
        for (int i = 0; i < 200; ++i)
            codes += "[I]" + randomBytes(16, quint32(i)) + "\n" + randomBytes(64, quint32(i + 1000)) + "\n";
        QTest::newRow("code lines with random codes") << codes;
        QTest::newRow("bytes 0") << bytesOf("\0\0[I]\0A\0\r\n[Q]\0\0\r\n[A]\0\r\n[B]b\0\r\n[C]\0c\r\n[D]\0\r\n[P]\0\r\n"
                                            "[I]B\r\n[Q]\0\r\n[A]\r\n[D]\0\0\0\r\n[P]\r\n[I]C\0\r\n\0\0\0\0");
        QTest::newRow("only bytes 0") << QByteArray(4096, '\0');
        QTest::newRow("invalid GBK") << QByteArray(
            "[I]G\x81\r\n[Q]\xd6\r\n[A]\x81\x20\x81\x7f\r\n[B]\xff\xff\r\n[C]\x80\r\n"
            "[D]\xfe\r\n[P]\r\n[I]\xd6\xd0\xce\r\n[Q]\x81\x30\x81\r\n[A]\xa1\r\n[D]d\r\n[P]\r\n");
        QTest::newRow("invalid UTF-8") << QByteArray(
            "[I]U\xc0\xaf\r\n[Q]\xed\xa0\x80\xed\xb0\x80\r\n[A]\xf4\x90\x80\x80\r\n[B]\xe4\xb8\r\n"
            "[C]\xc3\r\n[D]\xf8\x88\x80\x80\x80\r\n[P]\r\n[I]\xef\xbb\xbf\xc3\r\n[Q]\xc3\xa4\xc3\r\n[D]d\r\n[P]\r\n");
        QTest::newRow("tags without values, Ctrl-Z and CR everywhere")
            << QByteArray("[I]\r\r\r\n[Q]\x1a\x1a\n[A]\r[B]\r\n[C\n[D]\x1a\r\n\r\n[I]\r\x1a\n[D]\n");
    }

    void practiceSurvivesHostileBanks()
    {
        QFETCH(QByteArray, bank);
        TestFiles::write(bankPath(), bank);

        PracticeSession session(m_dir.path(), AnswerShuffler(1));
        session.practise();
        const Entries all = session.allList();
        for (const QByteArray& entry : all)
            QVERIFY2(isTrimmedCodeLine(entry), entry.toPercentEncoding().constData());

        for (qsizetype i = 0; i < all.size(); ++i) {
            if (i > 0)
                session.stepQuestion(true);
            QCOMPARE(session.currentNumber(), i + 1);
            QCOMPARE(session.currentEntry(), all.at(i));
            // Everything on show was turned into text.
            QCOMPARE(session.questionCodeText().isEmpty(), session.questionCode().isEmpty());
            session.selectSlot(int(i % 4));
            session.commit();
        }

        // Every question was answered; those answered wrongly went into the
        // hard list, which is saved and read back whole, bytes 0 included.
        const Entries hard = session.hardList().bytes();
        if (!session.saveHardList()) {
            QVERIFY(hard.isEmpty());
            return;
        }
        QCOMPARE(HardListFile::read(hardListPath()), hard);
    }

    void millionCodeLines()
    {
        writeInPieces(bankPath(), 1000 * 1000, [](qsizetype i) { return "[I]" + QByteArray::number(i) + "\r\n"; });
        const Bank bank = Bank::read(bankPath());
        const Entries all = bank.codeEntries();
        QCOMPARE(all.size(), 1000 * 1000);
        QCOMPARE(all.front(), QByteArray("[I]0"));
        QCOMPARE(all.back(), QByteArray("[I]999999"));

        const Bank::Block block = bank.practiceBlock("[I]999998");
        QCOMPARE(block.end - block.first, 2);
        QCOMPARE(bank.line(block.first), QByteArrayView("[I]999998"));
        QCOMPARE(bank.practiceQuestion("[I]999998")->code, QByteArray("999999"));

        // No block ends, so each one shown runs on to the last code line.
        PracticeSession session(m_dir.path(), AnswerShuffler(1));
        session.practise();
        session.stepQuestion(true);
        QCOMPARE(session.currentNumber(), 2);
        QCOMPARE(session.currentEntry(), QByteArray("[I]1"));
        QCOMPARE(session.questionCode(), QByteArray("999999"));
    }

    void millionBareCodeLines()
    {
        writeInPieces(bankPath(), 1000 * 1000, [](qsizetype) { return QByteArray("[I]\n"); });
        const Bank bank = Bank::read(bankPath());
        const Entries all = bank.codeEntries();
        QCOMPARE(all.size(), 1000 * 1000);
        QVERIFY(std::all_of(all.begin(), all.end(), [](const QByteArray& entry) { return entry == "[I]"; }));
        QCOMPARE(bank.distinctCodeCount(), 1);

        // The first of them opens a block that runs to the end of the file.
        const Bank::Block block = bank.practiceBlock("[I]");
        QCOMPARE(block.first, 0);
        QCOMPARE(block.end, 1000 * 1000);
    }

    void millionHardListEntries()
    {
        const auto entry = [](qsizetype i) { return "[I]H" + QByteArray::number(i); };
        writeInPieces(hardListPath(), 1000 * 1000, [&](qsizetype i) { return entry(i) + "\r\n"; });
        const QByteArray content = TestFiles::read(hardListPath());

        HardList list;
        loadHardList(m_dir.path(), list);
        QCOMPARE(list.size(), 1000 * 1000);
        QCOMPARE(list.at(123456).bytes, entry(123456));
        QCOMPARE(list.indexOf("[i]h999999", TextEncoding::Utf8), 999999);
        QCOMPARE(list.indexOf("[I]H1000000", TextEncoding::Utf8), -1);
        list.removeAt(0);
        QCOMPARE(list.indexOf("[I]H999999", TextEncoding::Utf8), 999998);

        HardListFile::write(hardListPath(), HardListFile::read(hardListPath()));
        QCOMPARE(TestFiles::read(hardListPath()), content);

        // Practice on the hard list of a million entries, the first three of them in the bank.
        QByteArray bank;
        for (qsizetype i = 0; i < 3; ++i)
            bank += entry(i) + "\r\n[Q]q\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n";
        TestFiles::write(bankPath(), bank);
        PracticeSession session(m_dir.path(), AnswerShuffler(1));
        session.startUp();
        QCOMPARE(session.hardList().size(), 1000 * 1000);
        session.setPractisesHardList(true);
        session.stepQuestion(true);
        const qsizetype shown = session.currentNumber();
        QVERIFY(shown >= 1 && shown <= 3);
        QCOMPARE(session.currentEntry(), entry(shown - 1));
        session.removeCurrentFromHardList();
        QCOMPARE(session.hardList().size(), 1000 * 1000 - 1);
        QCOMPARE(session.hardList().indexOf(entry(shown - 1), TextEncoding::Utf8), -1);
    }
};

QTEST_GUILESS_MAIN(HostileInputTest)
#include "tst_hostile.moc"
