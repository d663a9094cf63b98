// Saving the hard list and importing a bank when the file system fails them:
// a full disk half-way through, a missing data folder, a data folder that is
// a regular file, a folder where the file should be. The window shows the
// right box, and "data.txt" and "hald.txt" stay byte for byte as they were.

#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

enum class Operation { Save, Import };
enum class Fault { None, FullDisk, MissingFolder, FolderIsFile, TargetIsFolder };

// The boxes one click showed, as bits, so that a child process can report
// them through its exit code.
enum Box : int {
    NoBox = 0,
    ErrorNamingTarget = 1, // one error box, naming the target's full path
    OtherError = 2,        // an error box that does not name it, or several
    Saved = 4,             // "保存完毕!"
    CopyFailed = 8,        // "复制文件失败!", then the reason naming the target
    Imported = 16,         // "导入完毕，点击练习开始训练!"
    OtherMessage = 32,
};

int boxesShown(const FakeDialogs& dialogs, const QString& target)
{
    int boxes = NoBox;
    if (dialogs.errors.size() == 1 && dialogs.errors.front().contains(QDir::toNativeSeparators(target)))
        boxes |= ErrorNamingTarget;
    else if (!dialogs.errors.isEmpty())
        boxes |= OtherError;
    for (const QString& message : dialogs.messages) {
        if (message == QStringLiteral("保存完毕!"))
            boxes |= Saved;
        else if (message.startsWith(QStringLiteral("复制文件失败!\n"))
                 && message.contains(QStringLiteral("“%1”：").arg(QDir::toNativeSeparators(target))))
            boxes |= CopyFailed;
        else if (message == QStringLiteral("导入完毕，点击练习开始训练!"))
            boxes |= Imported;
        else
            boxes |= OtherMessage;
    }
    if (dialogs.messages.size() > 1)
        boxes |= OtherMessage;
    return boxes;
}

QByteArray hardListOf(int count)
{
    QByteArray content;
    for (int i = 1; i <= count; ++i)
        content += "[I]H" + QByteArray::number(i) + "\r\n";
    return content;
}

const QByteArray OldBank = testBank({"Q1", "Q2"});
const QByteArray OldHardList = hardListOf(10);

} // namespace

class FaultTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString dataFolder() const { return path(QStringLiteral("data")); }

private slots:
    void initTestCase() { applyAppIdentity(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
        TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), OldBank);
        TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), OldHardList);
    }

    void failureKeepsBothFiles_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<long>("fileSizeLimit"); // -1: none
        QTest::addColumn<int>("expectedBoxes");

        // The rows with room enough show that the limit itself lets a whole file through.
        QTest::newRow("save, room enough") << Operation::Save << Fault::None << 1024L * 1024 << int(Saved);
        QTest::newRow("save, disk full half-way")
            << Operation::Save << Fault::FullDisk << 64L << int(ErrorNamingTarget);
        QTest::newRow("save, data folder missing")
            << Operation::Save << Fault::MissingFolder << -1L << int(ErrorNamingTarget);
        QTest::newRow("save, data folder is a regular file")
            << Operation::Save << Fault::FolderIsFile << -1L << int(ErrorNamingTarget);
        QTest::newRow("save, hald.txt is a folder")
            << Operation::Save << Fault::TargetIsFolder << -1L << int(ErrorNamingTarget);

        QTest::newRow("import, room enough") << Operation::Import << Fault::None << 1024L * 1024 << int(Imported);
        QTest::newRow("import, disk full half-way")
            << Operation::Import << Fault::FullDisk << 100L * 1024 << int(CopyFailed);
        QTest::newRow("import, data folder is a regular file")
            << Operation::Import << Fault::FolderIsFile << -1L << int(CopyFailed);
    }

    void failureKeepsBothFiles()
    {
        QFETCH(Operation, operation);
        QFETCH(Fault, fault);
        QFETCH(long, fileSizeLimit);
        QFETCH(int, expectedBoxes);

        // A new bank larger than one copy chunk, so that a full disk stops the copy half-way.
        QByteArray newBank;
        for (int i = 0; newBank.size() < 256 * 1024; ++i)
            newBank += testBank({QStringLiteral("N%1").arg(i)});
        TestFiles::write(path(QStringLiteral("chosen.txt")), newBank);

        WindowUnderTest w(dataFolder());
        QCOMPARE(w.lines("mmHardList").size(), 10);
        // A wrong answer makes the list to be saved longer than the file's.
        QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
        QVERIFY(w.clickAnswer(wrongAnswer(QStringLiteral("Q1"))));
        w.click("btCommit");
        const QStringList hardList = w.lines("mmHardList");
        QCOMPARE(hardList.size(), 11);
        QVERIFY(w.dialogs.errors.isEmpty() && w.dialogs.messages.isEmpty());

        // The data folder's two files, wherever the fault put them.
        QString keptFolder = dataFolder();
        const QByteArray plainFile("not a folder\r\n");
        switch (fault) {
        case Fault::None:
        case Fault::FullDisk:
            break;
        case Fault::MissingFolder:
        case Fault::FolderIsFile:
            keptFolder = path(QStringLiteral("moved"));
            QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("data"), QStringLiteral("moved")));
            if (fault == Fault::FolderIsFile)
                TestFiles::write(dataFolder(), plainFile);
            break;
        case Fault::TargetIsFolder:
            QVERIFY(QFile::remove(dataFolder() + QStringLiteral("/hald.txt")));
            QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("hald.txt")));
            break;
        }

        const QString target
            = dataFolder() + (operation == Operation::Save ? QStringLiteral("/hald.txt") : QStringLiteral("/data.txt"));
        const auto clickAndReport = [&]() -> int {
            if (operation == Operation::Save) {
                w.click("btSaveHardList");
            } else {
                w.dialogs.answerFileDialog(path(QStringLiteral("chosen.txt")));
                w.click("btLoad");
            }
            return boxesShown(w.dialogs, target);
        };

        int boxes = NoBox;
        if (fileSizeLimit < 0) {
            boxes = clickAndReport();
        } else {
            const std::optional<int> exitCode = TestFiles::exitCodeUnderFileSizeLimit(fileSizeLimit, clickAndReport);
            if (!exitCode)
                QSKIP("a full disk is made with a file size limit, which this system lacks");
            boxes = *exitCode;
        }
        QCOMPARE(boxes, expectedBoxes);

        // Nothing of the data folder changed, and nothing was left beside its files.
        const bool succeeded = fault == Fault::None;
        const QByteArray expectedHardList
            = (succeeded && operation == Operation::Save) ? OldHardList + "[I]Q1\r\n" : OldHardList;
        const QByteArray expectedBank = (succeeded && operation == Operation::Import) ? newBank : OldBank;
        QCOMPARE(TestFiles::read(keptFolder + QStringLiteral("/data.txt")), expectedBank);
        if (fault == Fault::TargetIsFolder)
            QVERIFY(QFileInfo(keptFolder + QStringLiteral("/hald.txt")).isDir());
        else
            QCOMPARE(TestFiles::read(keptFolder + QStringLiteral("/hald.txt")), expectedHardList);
        // The learning record beside them is written at the answer, before the fault.
        QStringList left
            = QDir(keptFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("progress.db")); });
        QCOMPARE(left, (QStringList{"data.txt", "hald.txt"}));
        if (fault == Fault::MissingFolder)
            QVERIFY(!QFileInfo::exists(dataFolder()));
        if (fault == Fault::FolderIsFile)
            QCOMPARE(TestFiles::read(dataFolder()), plainFile);

        // The window goes on as before: the list in memory and the question on show are kept.
        if (fileSizeLimit < 0) {
            QCOMPARE(w.lines("mmHardList"), hardList);
            QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
        }
    }
};

QTEST_MAIN(FaultTest)
#include "tst_faults.moc"
