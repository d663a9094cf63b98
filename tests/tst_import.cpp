/*
 * Copies chosen files over the bank file data.txt and checks the bytes on disk after both success
 * and failure. The first tests call importBankFile directly; the later ones click btLoad in a main
 * window whose dialogs are answered in advance and then read what the window shows. They share a
 * temporary folder that init() makes anew for each test and each data row, with a "data" folder
 * inside it. Besides the bank's bytes, several tests compare the names in the data folder, so a
 * half-written or temporary file left there fails them too.
 */
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "app/OpenFileDialog.h"
#include "bank/BankImport.h"

#include "files/IoError.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

class ImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Tests of importBankFile without a window. Qt Test pairs a function with its rows by name, so
    // copiesEveryByte runs once for each row of copiesEveryByte_data.
    void copiesEveryByte_data();
    void copiesEveryByte();
    void failureLeavesPreviousBank_data();
    void failureLeavesPreviousBank();
    void onlyRegularFilesAreCopied_data();
    void onlyRegularFilesAreCopied();
    void missingDataFolderIsNotCreated();
    void importOfTheBankItselfKeepsIt();

    // Tests through the main window, where an answer for the file dialog has to be queued before
    // btLoad is clicked.
    void cancelChangesNothing();
    void importReplacesBankForTheNextPractice();
    void failedImportSaysSo_data();
    void failedImportSaysSo();
    void secondImportStartsAtTheFirstChoice();

private:
    // Needs m_dir, so it may be called only after init() has run.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    QString bankPath() const { return dataFolder() + QStringLiteral("/data.txt"); }
    // The data folder holds nothing besides these names.
    void verifyDataFolderHolds(const QStringList& names);

    // Replaced by init(), which deletes the former folder with its files, so no row sees a bank
    // written by another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Its code OLD is in none of the imported files, so both the file and the label edLable tell
// whether the old bank is still there.
const QByteArray OldBank = "[I]OLD\r\n[Q]old\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n";

// The product repeats every 256 bytes, and i / 251 shifts the pattern as it goes on. Blocks of 64
// KiB thus differ: byte 0 is 0, while byte 65536 is 5 (65536 * 7 gives 0 in the low byte, 65536 /
// 251 is 261, and 261 & 0xff is 5). A block lost, doubled or swapped in the copy changes the
// content.
QByteArray binaryContent(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

} // namespace

void ImportTest::initTestCase()
{
    applyAppIdentity();
}

void ImportTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The import does not make this folder itself, as missingDataFolderIsNotCreated() checks, so
    // it has to exist beforehand.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
}

void ImportTest::verifyDataFolderHolds(const QStringList& names)
{
    // Hidden and System are asked for so that leftovers with a leading dot and special files count
    // as well. A mismatch returns from this helper only: the test is marked as failed, but its
    // caller runs on.
    QCOMPARE(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             names);
}

void ImportTest::copiesEveryByte_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("bankExists");

    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("CR, lone LF, Ctrl-Z, NUL and high bytes")
        << QByteArray("[I]A1\r\r\n\x1a[Q]\xb2\xe2\n\0\xff\x1a", 17) << true;
    // 196625 bytes, an odd number, so a copy in blocks of any even size has to end with a short
    // one. This row also checks that data.txt is created where there was none.
    QTest::newRow("several chunks, no bank before") << binaryContent(3 * 64 * 1024 + 17) << false;
}

void ImportTest::copiesEveryByte()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, bankExists);

    // Two copies, 90 bytes, are longer than the first two contents, so a copy that wrote over the
    // old file without cutting it off would leave a tail.
    if (bankExists)
        TestFiles::write(bankPath(), OldBank + OldBank);
    TestFiles::write(path("chosen.bin"), content);
    QVERIFY(importBankFile(path("chosen.bin"), dataFolder()));
    QCOMPARE(TestFiles::read(bankPath()), content);
    // The source is copied, not moved or changed.
    QCOMPARE(TestFiles::read(path("chosen.bin")), content);
    verifyDataFolderHolds({"data.txt"});
}

void ImportTest::failureLeavesPreviousBank_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("unreadable");

    QTest::newRow("missing source") << "missing.txt" << false;
    QTest::newRow("source is a folder") << "folder" << false;
    // chosen.bin is a regular file, so nothing can lie below it and the path cannot be opened.
    QTest::newRow("path through a regular file") << "chosen.bin/data.txt" << false;
    // Here the opening succeeds and only the reading fails, so the old bank must also outlive an
    // error that comes after the opening.
    QTest::newRow("source fails to read") << "mem-link" << true;
}

void ImportTest::failureLeavesPreviousBank()
{
    QFETCH(QString, source);
    QFETCH(bool, unreadable);

    TestFiles::write(bankPath(), OldBank);
    // Written for each row, though only the path through a regular file uses it.
    TestFiles::write(path("chosen.bin"), "[I]NEW\r\n");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    if (unreadable && !TestFiles::linkToUnreadableFile(path(source)))
        QSKIP("no file that opens but fails to read here");

    QVERIFY(!importBankFile(path(source), dataFolder()));
    QCOMPARE(TestFiles::read(bankPath()), OldBank);
    verifyDataFolderHolds({"data.txt"});
}

void ImportTest::onlyRegularFilesAreCopied_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("linkTarget"); // empty: no link
    QTest::addColumn<bool>("copied");

    // The kinds "fifo", "folder" and "file" are created by the test; other kinds are taken as a
    // path. A link target starting with "/" is linked to as it stands, while any other text only
    // says that the created object is to be reached through a link.
    QTest::newRow("FIFO") << "fifo"
                          << "" << false;
    QTest::newRow("link to a FIFO") << "fifo"
                                    << "fifo" << false;
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "" << false;
    QTest::newRow("link to /dev/zero") << ""
                                       << "/dev/zero" << false;
    QTest::newRow("/dev/urandom") << "/dev/urandom"
                                  << "" << false;
    QTest::newRow("folder") << "folder"
                            << "" << false;
    QTest::newRow("link to a folder") << "folder"
                                      << "folder" << false;
    QTest::newRow("link to a regular file") << "file"
                                            << "file" << true;
}

// Each import runs in a child process that may write no file beyond 1 MB and
// is ended by an alarm after 5 s: an import that reads a device for ever or
// waits for a FIFO's writer fails the test instead of filling the disk or
// hanging it.
void ImportTest::onlyRegularFilesAreCopied()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, linkTarget);
    QFETCH(bool, copied);

    QString special = kind;
    if (kind == u"fifo") {
        special = path("fifo");
        QVERIFY(TestFiles::makeFifo(special));
    } else if (kind == u"folder") {
        special = path("folder");
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    } else if (kind == u"file") {
        special = path("file");
        TestFiles::write(special, testBank({"Q1"}));
    }
    QString source = special;
    if (!linkTarget.isEmpty()) {
        source = path("link");
        QVERIFY(QFile::link(linkTarget.startsWith(u'/') ? linkTarget : special, source));
    }
    // exists() follows links, so a link to a device that this system lacks is skipped as well.
    if (!QFileInfo::exists(source))
        QSKIP("no such device here");
    TestFiles::write(bankPath(), OldBank);

    // A folder is refused with the system's own reason, the other special files with the program's
    // text. The row that is copied does not use this value.
    const QString expectedReason = kind == u"folder" ? systemErrorText(EISDIR) : notRegularFileText();
    // The child can hand back only a number, so the result is judged inside it and returned as its
    // exit code: 0, 1 or 2.
    enum Outcome { AsExpected, Other, TooSlow };
    const std::optional<int> outcome = TestFiles::exitCodeUnderFileSizeLimit(1024 * 1024, [&] {
        // The time check further down is reached only if the import returns. One that blocks while
        // opening a FIFO never gets there, and the alarm signal ends the process.
        alarm(5);
        QElapsedTimer timer;
        timer.start();
        const BankImportResult result = importBankFile(source, dataFolder());
        // Between 1 s and the alarm's 5 s the import has come back, but too late, which gets a
        // code of its own.
        if (timer.elapsed() >= 1000)
            return int(TooSlow);
        if (copied)
            return result ? int(AsExpected) : int(Other);
        const QString expected
            = QStringLiteral("无法打开文件“%1”：%2").arg(QDir::toNativeSeparators(source), expectedReason);
        return result.failureReason == expected ? int(AsExpected) : int(Other);
    });
    // Has to come before the dereference below: without an exit code the optional is empty.
    QVERIFY(outcome);
    QCOMPARE(*outcome, int(AsExpected));
    // The child worked in the same folder on disk, so its effect can be checked from here.
    QCOMPARE(TestFiles::read(bankPath()), copied ? testBank({"Q1"}) : OldBank);
    verifyDataFolderHolds({"data.txt"});
#else
    QSKIP("FIFOs and devices are files of Unix systems");
#endif
}

void ImportTest::missingDataFolderIsNotCreated()
{
    QVERIFY(QDir(dataFolder()).removeRecursively());
    TestFiles::write(path("chosen.bin"), OldBank);
    QVERIFY(!importBankFile(path("chosen.bin"), dataFolder()));
    QVERIFY(!QFileInfo::exists(dataFolder()));

    // A folder where the bank file should be cannot be replaced.
    QVERIFY(QDir().mkpath(bankPath()));
    // mkpath() has made the data folder again, so this attempt fails for the folder named data.txt
    // and not for a missing data folder.
    QVERIFY(!importBankFile(path("chosen.bin"), dataFolder()));
    QVERIFY(QFileInfo(bankPath()).isDir());
}

void ImportTest::importOfTheBankItselfKeepsIt()
{
    // 71680 bytes, more than 64 KiB. Source and target are one file here, so an import that
    // emptied the target before reading the source would lose the bank.
    const QByteArray bank = binaryContent(70 * 1024);
    TestFiles::write(bankPath(), bank);
    QVERIFY(importBankFile(bankPath(), dataFolder()));
    QCOMPARE(TestFiles::read(bankPath()), bank);
    verifyDataFolderHolds({"data.txt"});
}

void ImportTest::cancelChangesNothing()
{
    TestFiles::write(bankPath(), OldBank);
    WindowUnderTest w(dataFolder());
    // std::nullopt stands for a dialog closed without a choice.
    w.dialogs.answerFileDialog(std::nullopt);
    w.click("btLoad");
    // One entry, and that empty: the dialog opened once, with no file name to start from.
    QCOMPARE(w.dialogs.fileDialogStarts, QStringList{QString()});
    QVERIFY(w.dialogs.messages.isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());
    QCOMPARE(TestFiles::read(bankPath()), OldBank);
    QCOMPARE(w.text("edLable"), QStringLiteral("OLD"));

    // A cancelled dialog is no choice: the next one starts empty as well.
    w.dialogs.answerFileDialog(std::nullopt);
    w.click("btLoad");
    QCOMPARE(w.dialogs.fileDialogStarts, (QStringList{QString(), QString()}));
}

void ImportTest::importReplacesBankForTheNextPractice()
{
    TestFiles::write(bankPath(), testBank({"Q1", "Q2"}));
    TestFiles::write(dataFolder() + "/hald.txt", "[I]Q2\r\n");
    // Bytes after a Ctrl-Z at the start of a line are no part of the bank, but
    // the import copies them all the same.
    const QByteArray newBank = testBank({"Q7", "Q8", "Q9"}) + QByteArray("\x1a\r\xff\0\x80\r\r\n[I]Q1\n", 14);
    // The bytes after the Ctrl-Z include an "[I]Q1" line. If it were read as part of the bank, the
    // list of all questions would get a fourth entry below.
    TestFiles::write(path("new bank.txt"), newBank);

    WindowUnderTest w(dataFolder());
    // Leaves the first question, so that the return to number 1 at the next practice start can be
    // seen.
    w.click("btNext");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q2"));
    w.dialogs.answerFileDialog(path("new bank.txt"));
    w.click("btLoad");
    QCOMPARE(w.dialogs.messages, QStringList{"导入完毕，点击练习开始训练!"});
    QVERIFY(w.dialogs.errors.isEmpty());
    QCOMPARE(TestFiles::read(bankPath()), newBank);

    // The question on show and both lists stay until the next practice start.
    QCOMPARE(w.text("edLable"), QStringLiteral("Q2"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("2"));
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目2"));
    QCOMPARE(w.lines("mmAllList"), (QStringList{"[I]Q1", "[I]Q2"}));
    QCOMPARE(w.lines("mmHardList"), QStringList{"[I]Q2"});

    w.click("btPractice");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q7"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目7"));
    QCOMPARE(w.lines("mmAllList"), (QStringList{"[I]Q7", "[I]Q8", "[I]Q9"}));
    // Q2 is not in the new bank and the list on show is empty, yet hald.txt keeps its line:
    // starting a practice does not write that file.
    QVERIFY(w.lines("mmHardList").isEmpty());
    QCOMPARE(TestFiles::read(dataFolder() + "/hald.txt"), QByteArray("[I]Q2\r\n"));
}

void ImportTest::failedImportSaysSo_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("dataFolderExists");
    QTest::addColumn<QString>("failedFile"); // relative to the temporary folder

    QTest::newRow("typed name of a missing file") << "missing.txt" << true << "missing.txt";
    QTest::newRow("missing data folder") << "chosen.txt" << false << "data/data.txt";
}

void ImportTest::failedImportSaysSo()
{
    QFETCH(QString, source);
    QFETCH(bool, dataFolderExists);
    QFETCH(QString, failedFile);

    TestFiles::write(bankPath(), OldBank);
    TestFiles::write(path("chosen.txt"), testBank({"Q1"}));
    // The window is built while the data folder still exists, so it has OLD on show in both rows;
    // only then is the folder removed.
    WindowUnderTest w(dataFolder());
    if (!dataFolderExists)
        QVERIFY(QDir(dataFolder()).removeRecursively());

    w.dialogs.answerFileDialog(path(source));
    w.click("btLoad");
    // The first line as ever, and the reason on the next: the file that
    // failed, by its full path, and the system's reason.
    QCOMPARE(w.dialogs.messages.size(), 1);
    const QStringList lines = w.dialogs.messages.front().split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("复制文件失败!"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("无法")), qPrintable(lines[1]));
    // The file named is the one that failed: the missing source in the first row, but
    // data/data.txt, the target, in the second, where the chosen file itself is readable.
    QVERIFY2(lines[1].contains(QStringLiteral("“%1”：").arg(QDir::toNativeSeparators(path(failedFile)))),
             qPrintable(lines[1]));
    QVERIFY2(!lines[1].endsWith(QStringLiteral("：")), qPrintable(lines[1]));
    QVERIFY(w.dialogs.errors.isEmpty());
    if (dataFolderExists) {
        QCOMPARE(TestFiles::read(bankPath()), OldBank);
        verifyDataFolderHolds({"data.txt"});
    } else {
        QVERIFY(!QFileInfo::exists(dataFolder()));
    }
    QCOMPARE(w.text("edLable"), QStringLiteral("OLD"));
}

void ImportTest::secondImportStartsAtTheFirstChoice()
{
    TestFiles::write(path("first.txt"), testBank({"Q1"}));
    TestFiles::write(path("second.txt"), testBank({"Q2"}));
    WindowUnderTest w(dataFolder());
    w.dialogs.answerFileDialog(path("first.txt"));
    w.click("btLoad");
    w.dialogs.answerFileDialog(path("second.txt"));
    w.click("btLoad");
    // The third dialog is cancelled; it is opened only to record which name it starts with after
    // the second import.
    w.dialogs.answerFileDialog(std::nullopt);
    w.click("btLoad");

    QCOMPARE(w.dialogs.fileDialogStarts, (QStringList{QString(), path("first.txt"), path("second.txt")}));
    // Cancelling leaves the last choice in place.
    QCOMPARE(w.control<OpenFileDialog>("OpenDialog1")->fileName(), path("second.txt"));
    QCOMPARE(w.dialogs.unexpectedFileDialogs, 0);
    QCOMPARE(TestFiles::read(bankPath()), testBank({"Q2"}));
    // One message for each of the two imports; the cancelled dialog adds none.
    QCOMPARE(w.dialogs.messages.size(), 2);
}

QTEST_MAIN(ImportTest)
#include "tst_import.moc"
