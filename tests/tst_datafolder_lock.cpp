// Two programs on one data folder. The first program is a child process:
// this test program started again with "--claim <folder>", which claims the
// folder, prints what came of it and holds the claim until its input closes.

#include "FakeDialogs.h"
#include "TestFiles.h"
#include "app/DataFolderClaim.h"
#include "app/DataFolderStart.h"
#include "files/DataFolderLock.h"
#include "files/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int ChildTimeoutMs = 30 * 1000;

int runAsFirstProgram(const QString& dataFolder)
{
    FakeDialogs dialogs;
    DataFolderLock lock(dataFolder);
    std::puts(claimDataFolder(lock, dialogs) ? "claimed" : "refused");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

enum class FirstProgram { Running, Ended, Crashed };

} // namespace

class DataFolderLockTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }

    // What another program says when it claims the folder; it ends at once.
    QByteArray claimInAnotherProgram(const QString& folder = QString()) const
    {
        QProcess next;
        next.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--claim"), folder.isEmpty() ? dataFolder() : folder});
        if (!next.waitForReadyRead(ChildTimeoutMs))
            return QByteArrayLiteral("no answer: ") + next.errorString().toUtf8();
        const QByteArray answer = next.readLine().trimmed();
        next.closeWriteChannel();
        if (!next.waitForFinished(ChildTimeoutMs) || next.exitCode() != 0)
            return QByteArrayLiteral("did not end well after: ") + answer;
        return answer;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    }

    void secondProgram_data()
    {
        QTest::addColumn<FirstProgram>("first");
        QTest::addColumn<bool>("claimed");

        QTest::newRow("first still running: turned away") << FirstProgram::Running << false;
        QTest::newRow("first ended") << FirstProgram::Ended << true;
        QTest::newRow("first crashed: its lock taken over") << FirstProgram::Crashed << true;
    }

    void secondProgram()
    {
        QFETCH(FirstProgram, first);
        QFETCH(bool, claimed);

        QProcess firstProgram;
        firstProgram.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim"), dataFolder()});
        QVERIFY(firstProgram.waitForStarted(ChildTimeoutMs));
        QVERIFY(firstProgram.waitForReadyRead(ChildTimeoutMs));
        QCOMPARE(firstProgram.readLine().trimmed(), QByteArray("claimed"));

        // What an import of the first program is writing just now.
        const QString inFlight = dataFolder() + QStringLiteral("/.radio-exam-drill-AbCd12.tmp");
        TestFiles::write(inFlight, "half a bank");
        if (first == FirstProgram::Ended) {
            firstProgram.closeWriteChannel();
            QVERIFY(firstProgram.waitForFinished(ChildTimeoutMs));
            QCOMPARE(firstProgram.exitCode(), 0);
        } else if (first == FirstProgram::Crashed) {
            firstProgram.kill();
            QVERIFY(firstProgram.waitForFinished(ChildTimeoutMs));
        }

        FakeDialogs dialogs;
        DataFolderLock second(dataFolder());
        QCOMPARE(claimDataFolder(second, dialogs), claimed);
        if (claimed) {
            QVERIFY(dialogs.messages.isEmpty());
            // Only now can no other program be writing it: the leftover goes.
            QVERIFY(!QFileInfo::exists(inFlight));
        } else {
            const QString text = dialogs.messages.value(0);
            QCOMPARE(dialogs.messages.size(), 1);
            QVERIFY2(text.startsWith(QStringLiteral("另一个窗口正在使用数据文件夹")), qPrintable(text));
            QVERIFY2(text.contains(QDir::toNativeSeparators(dataFolder())), qPrintable(text));
            QVERIFY(QFileInfo::exists(inFlight));
        }
        QVERIFY(dialogs.errors.isEmpty());

        if (firstProgram.state() != QProcess::NotRunning) {
            firstProgram.closeWriteChannel();
            QVERIFY(firstProgram.waitForFinished(ChildTimeoutMs));
        }
    }

    // A claim is given back when its lock goes at the end of the run: the
    // next program gets the folder.
    void claimIsGivenBackAtExit()
    {
        {
            FakeDialogs dialogs;
            DataFolderLock lock(dataFolder());
            QVERIFY(claimDataFolder(lock, dialogs));
        }
        QCOMPARE(claimInAnotherProgram(), QByteArray("claimed"));
    }

    // A run that was killed leaves its lock; when the next run gets the same
    // process id, as under Wine after its server restarts, the lock names a
    // program that runs under that name: this one. It is taken over.
    void leftoverLockOfThisProcessIdIsTakenOver()
    {
        const QString lockPath = dataFolder() + QStringLiteral("/.radio-exam-drill.lock");
        QByteArray leftover;
        {
            QLockFile earlierRun(lockPath);
            QVERIFY(earlierRun.tryLock());
            leftover = TestFiles::read(lockPath);
        }
        TestFiles::write(lockPath, leftover);
        const QString inFlight = dataFolder() + QStringLiteral("/.radio-exam-drill-AbCd12.tmp");
        TestFiles::write(inFlight, "half a bank");

        FakeDialogs dialogs;
        DataFolderLock lock(dataFolder());
        QVERIFY(claimDataFolder(lock, dialogs));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(inFlight));

        // It is held now: another program is turned away.
        QCOMPARE(claimInAnotherProgram(), QByteArray("refused"));
    }

    // No lock file can be made in a missing folder: the program goes on
    // without one and does not create the folder.
    void missingFolderIsUsedWithoutLock()
    {
        QVERIFY(QDir(dataFolder()).removeRecursively());
        FakeDialogs dialogs;
        DataFolderLock lock(dataFolder());
        QVERIFY(claimDataFolder(lock, dialogs));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(dataFolder()));
    }

    // The per-user folder is the program's own: a start makes it when it is
    // missing and holds its lock from then on, so a second window started
    // later is turned away. A folder beside the program is never made.
    void startMakesThePerUserFolderAndLocksIt()
    {
        const QString programFolder = m_dir->filePath(QStringLiteral("bin"));
        const QString perUser = m_dir->filePath(QStringLiteral("home/.local/share/radio-exam-drill"));
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(QDir(dataFolder()).removeRecursively());
        FakeDialogs dialogs;
        std::optional<DataFolderAtStart> start
            = startDataFolder(programFolder, perUser, m_dir->filePath(QStringLiteral("no-sample.txt")), dialogs);
        QVERIFY(start.has_value());
        QCOMPARE(start->choice.path, perUser + QStringLiteral("/data"));
        QVERIFY(QFileInfo(start->choice.path).isDir());
        QVERIFY(!QFileInfo::exists(programFolder + QStringLiteral("/data")));
        QVERIFY(dialogs.messages.isEmpty() && dialogs.errors.isEmpty());

        QCOMPARE(claimInAnotherProgram(start->choice.path), QByteArray("refused"));
        start.reset();
        QCOMPARE(claimInAnotherProgram(perUser + QStringLiteral("/data")), QByteArray("claimed"));
    }

    // A lock whose holder cannot be confirmed alive on this machine: another
    // computer's, or one that names no program. The user is asked, the lock
    // file, its host and process named; "否" (the default) leaves the folder
    // and its leftovers alone, "是" takes it over.
    void lockThatCannotBeJudged_data()
    {
        QTest::addColumn<QByteArray>("lockContent");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<bool>("takeOver");

        const QByteArray otherComputer = "4242\nradio-exam-drill\nother-computer\n";
        QTest::newRow("another computer's, quit") << otherComputer << QStringList{"other-computer", "4242"} << false;
        QTest::newRow("another computer's, taken over")
            << otherComputer << QStringList{"other-computer", "4242"} << true;
        QTest::newRow("empty lock file, quit") << QByteArray() << QStringList{"没有写明"} << false;
        QTest::newRow("empty lock file, taken over") << QByteArray() << QStringList{"没有写明"} << true;
    }

    void lockThatCannotBeJudged()
    {
        QFETCH(QByteArray, lockContent);
        QFETCH(QStringList, named);
        QFETCH(bool, takeOver);

        const QString lockPath = dataFolder() + QStringLiteral("/.radio-exam-drill.lock");
        TestFiles::write(lockPath, lockContent);
        const QString inFlight = dataFolder() + QStringLiteral("/.radio-exam-drill-AbCd12.tmp");
        TestFiles::write(inFlight, "half a bank");

        FakeDialogs dialogs;
        dialogs.answerQuestion(takeOver);
        DataFolderLock lock(dataFolder());
        QCOMPARE(claimDataFolder(lock, dialogs), takeOver);
        QCOMPARE(dialogs.questions.size(), 1);
        const QString question = dialogs.questions.front();
        QVERIFY2(question.contains(QDir::toNativeSeparators(lockPath)), qPrintable(question));
        for (const QString& part : named)
            QVERIFY2(question.contains(part), qPrintable(question));
        QVERIFY(dialogs.messages.isEmpty());
        // Leftovers go only once the lock is held.
        QCOMPARE(QFileInfo::exists(inFlight), !takeOver);
        if (takeOver)
            QCOMPARE(claimInAnotherProgram(), QByteArray("refused"));
        else
            QCOMPARE(TestFiles::read(lockPath), lockContent);
    }

    // What a killed import of figures left is removed with the folder's own
    // leftovers, and nothing else there.
    void leftoversInTheFiguresGoToo()
    {
        const QString figures = dataFolder() + QStringLiteral("/figures");
        QVERIFY(QDir().mkpath(figures));
        TestFiles::write(figures + QStringLiteral("/.radio-exam-drill-Xy12Ab.tmp"), "half a figure");
        TestFiles::write(figures + QStringLiteral("/LK0001.jpg"), "a figure");
        TestFiles::write(figures + QStringLiteral("/.radio-exam-drill.tmp"), "not ours");
        FakeDialogs dialogs;
        DataFolderLock lock(dataFolder());
        QVERIFY(claimDataFolder(lock, dialogs));
        QCOMPARE(QDir(figures).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{".radio-exam-drill.tmp", "LK0001.jpg"}));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--claim") == 0)
        return runAsFirstProgram(QString::fromLocal8Bit(argv[2]));
    DataFolderLockTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datafolder_lock.moc"
