// The error texts a candidate reads: what failed, in Chinese, the file's full
// path, and the system's reason in the user's language. Running out of memory
// says so in Chinese too.

#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "bank/Bank.h"
#include "bank/HardListFile.h"
#include "files/IoError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Names the file call that errorOf makes, so that one table can mix writing and reading.
enum class Operation { SaveHardList, ReadHardList, ReadBank };

// Runs the operation on `path`; the message of the IoError it raised, or
// nothing when it raised none.
std::optional<QString> errorOf(Operation operation, const QString& path)
{
    // Just IoError is turned into a result. Any other exception passes through to the caller and
    // is not mistaken for a file error.
    try {
        switch (operation) {
        case Operation::SaveHardList:
            HardListFile::write(path, {"[I]A"});
            break;
        case Operation::ReadHardList:
            HardListFile::read(path);
            break;
        case Operation::ReadBank:
            Bank::read(path);
            break;
        }
    } catch (const IoError& error) {
        return error.message();
    }
    // Lets the caller tell "no error raised" from an error whose message is empty.
    return std::nullopt;
}

// Switches the C library to the user's locale of a Chinese candidate for the
// life of the object, where the system has that locale.
class ChineseLocale
{
public:
    ChineseLocale()
        : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        // setlocale returns null and leaves the locale as it was when the system lacks the one
        // asked for, so the object can be built anywhere and the test asks switched() afterwards.
        m_switched = std::setlocale(LC_ALL, "zh_CN.UTF-8") != nullptr;
    }
    // The locale belongs to the whole process. Restoring it in the destructor also covers the
    // early returns of QSKIP and a failed QCOMPARE, so later tests do not run in Chinese.
    ~ChineseLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool switched() const { return m_switched; }

private:
    // A copy, because the text setlocale returns may be overwritten by the next call to setlocale.
    std::string m_previous;
    bool m_switched = false;
};

} // namespace

class ErrorMessageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // The folder's plain file, its folder and its link to a file that opens
    // but cannot be read.
    void makeFixture()
    {
        // The rows with plain/hald.txt use this file as if it were a folder, which gives ENOTDIR
        // instead of ENOENT.
        TestFiles::write(path(QStringLiteral("plain")), "x");
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        // Still readable here; the permission test takes its rights away itself.
        TestFiles::write(path(QStringLiteral("locked.txt")), "[I]A\r\n");
        // The link may be impossible on some systems. That is not checked here; the rows that need
        // it look for the file and skip.
        TestFiles::linkToUnreadableFile(path(QStringLiteral("unreadable.txt")));
    }

    static bool isRoot()
    {
#ifdef Q_OS_UNIX
        // The effective user id counts, as it is the one the system checks file permissions
        // against.
        return geteuid() == 0;
#else
        return false;
#endif
    }

private slots:
    void initTestCase()
    {
        applyAppIdentity();
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        makeFixture();
    }

    void fileErrorsSayWhatFailedAndWhy_data()
    {
        // whatFailed is the Chinese opening of the message, and errorNumber the errno value whose
        // system text must end it.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("whatFailed");
        QTest::addColumn<int>("errorNumber");

        QTest::newRow("save, folder missing") << Operation::SaveHardList << "missing/hald.txt"
                                              << "无法创建文件" << ENOENT;
        QTest::newRow("save, folder is a regular file") << Operation::SaveHardList << "plain/hald.txt"
                                                        << "无法创建文件" << ENOTDIR;
        QTest::newRow("save, target is a folder") << Operation::SaveHardList << "folder"
                                                  << "无法创建文件" << EISDIR;
        QTest::newRow("hard list, path through a regular file") << Operation::ReadHardList << "plain/hald.txt"
                                                                << "无法打开文件" << ENOTDIR;
        // Here opening succeeds and the first failure comes from reading, so the message must say
        // 无法读取文件 and not 无法打开文件.
        QTest::newRow("hard list opens but cannot be read") << Operation::ReadHardList << "unreadable.txt"
                                                            << "无法读取文件" << EIO;
        QTest::newRow("bank missing") << Operation::ReadBank << "missing.txt"
                                      << "无法打开文件" << ENOENT;
        QTest::newRow("bank opens but cannot be read") << Operation::ReadBank << "unreadable.txt"
                                                       << "无法读取文件" << EIO;
    }

    void fileErrorsSayWhatFailedAndWhy()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, relativePath);
        QFETCH(QString, whatFailed);
        QFETCH(int, errorNumber);
        // isFile follows links, so a link that is absent or leads nowhere skips the row.
        if (relativePath == u"unreadable.txt" && !QFileInfo(path(relativePath)).isFile())
            QSKIP("no file that opens but fails to read here");

        const std::optional<QString> message = errorOf(operation, path(relativePath));
        QVERIFY(message);
        // absoluteFilePath does not resolve links: the message must name unreadable.txt, the path
        // that was asked for, and not the link's target.
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(path(relativePath)).absoluteFilePath());
        // arg with three strings fills the places in one pass, so a percent sign inside the path
        // is not taken for a further place.
        QCOMPARE(*message, QStringLiteral("%1“%2”：%3").arg(whatFailed, fullPath, systemErrorText(errorNumber)));
        // An empty system text would match on both sides of the comparison above, so it is ruled
        // out here.
        QVERIFY(!systemErrorText(errorNumber).isEmpty());
    }

    // The C library's own texts of a Chinese system, not Qt's English ones.
    void reasonsInTheUserLanguage_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("expected"); // %1: the full path

        QTest::newRow("no such file") << Operation::ReadBank << "missing.txt"
                                      << "无法打开文件“%1”：没有那个文件或目录";
        QTest::newRow("not a folder") << Operation::SaveHardList << "plain/hald.txt"
                                      << "无法创建文件“%1”：不是目录";
        QTest::newRow("permission denied") << Operation::ReadHardList << "locked.txt"
                                           << "无法打开文件“%1”：权限不够";
    }

    void reasonsInTheUserLanguage()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, relativePath);
        QFETCH(QString, expected);

        const QString target = path(relativePath);
        if (relativePath == u"locked.txt") {
            // Root bypasses the permission bits, so the open would succeed and no error would be
            // raised.
            if (isRoot())
                QSKIP("root may open any file: permissions deny nothing");
            // An empty permission set denies the owner as well. The temporary folder can still be
            // removed, since deleting a file depends on the rights of its folder.
            QVERIFY(QFile::setPermissions(target, QFileDevice::Permissions()));
        }
        // Has to live until the function ends: the error is raised and its text fetched while the
        // Chinese locale is in force.
        const ChineseLocale locale;
        if (!locale.switched())
            QSKIP("this system has no zh_CN.UTF-8 locale");
        // A system can know the locale and yet lack the C library's translations. ENOENT is used
        // as the probe, as its English wording is well known.
        if (systemErrorText(ENOENT) == u"No such file or directory")
            QSKIP("the C library of this system has no Chinese texts");

        const std::optional<QString> message = errorOf(operation, target);
        QVERIFY(message);
        QCOMPARE(*message, expected.arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
    }

    void outOfMemorySaysSo()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
        WindowUnderTest w(path(QStringLiteral("data")));
        w.dialogs.fileDialogRunsOutOfMemory = true;
        w.click("btLoad");
        QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("内存不足，操作没有完成。")});
        // The failed import must not also report success.
        QVERIFY(w.dialogs.messages.isEmpty());

        // The window goes on: the next import works.
        TestFiles::write(path(QStringLiteral("bank.txt")), testBank({"Q1"}));
        w.dialogs.answerFileDialog(path(QStringLiteral("bank.txt")));
        w.click("btLoad");
        QCOMPARE(w.dialogs.messages, QStringList{"导入完毕，点击练习开始训练!"});
    }
};

QTEST_MAIN(ErrorMessageTest)
#include "tst_error_messages.moc"
