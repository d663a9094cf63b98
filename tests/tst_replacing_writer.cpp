// Writing a file by replacing it: the temporary file beside the target has a
// name that the next start knows as ours and removes when a killed program
// left it, and a read-only folder is refused even when its file is writable,
// rather than have its only copy written in place.

#include "TestFiles.h"
#include "bank/HardListFile.h"
#include "files/IoError.h"
#include "files/ReplacingFileWriter.h"
#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray Previous("[I]OLD1\r\n[I]OLD2\r\n");

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class ReplacingWriterTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString folder() const { return path(QStringLiteral("data")); }
    QString target() const { return folder() + QStringLiteral("/hald.txt"); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
        TestFiles::write(target(), Previous);
    }

    void cleanup()
    {
        // A read-only folder would keep the temporary folder from being removed.
        QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void leftoversOfOursAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, folder or link
        QTest::addColumn<bool>("removed");

        QTest::newRow("ours") << ".radio-exam-drill-AbCd12.tmp"
                              << "file" << true;
        QTest::newRow("ours, all letters") << ".radio-exam-drill-qwErTy.tmp"
                                           << "file" << true;
        QTest::newRow("a folder of our name") << ".radio-exam-drill-AbCd12.tmp"
                                              << "folder" << false;
        QTest::newRow("a link of our name") << ".radio-exam-drill-AbCd12.tmp"
                                            << "link" << false;
        QTest::newRow("five random letters") << ".radio-exam-drill-AbCd1.tmp"
                                             << "file" << false;
        QTest::newRow("seven random letters") << ".radio-exam-drill-AbCd123.tmp"
                                              << "file" << false;
        QTest::newRow("other characters") << ".radio-exam-drill-Ab-d12.tmp"
                                          << "file" << false;
        QTest::newRow("other ending") << ".radio-exam-drill-AbCd12.tmp~"
                                      << "file" << false;
        QTest::newRow("without the dot") << "radio-exam-drill-AbCd12.tmp"
                                         << "file" << false;
        QTest::newRow("another program's temporary file") << "data.txt.AbCd12"
                                                          << "file" << false;
        QTest::newRow("the lock file") << ".radio-exam-drill.lock"
                                       << "file" << false;
        QTest::newRow("the user's backup") << "data.txt.backup"
                                           << "file" << false;
    }

    void leftoversOfOursAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);

        const QString planted = folder() + u'/' + name;
        const QString outside = path(QStringLiteral("outside.txt"));
        TestFiles::write(outside, "the user's file");
#ifdef Q_OS_WIN
        if (kind == u"link")
            QSKIP("a link made here is a shortcut: a plain file, which may go");
#endif
        if (kind == u"file")
            TestFiles::write(planted, "half a bank");
        else if (kind == u"folder")
            QVERIFY(QDir(folder()).mkdir(name));
        else
            QVERIFY(QFile::link(outside, planted));

        QCOMPARE(TemporaryFiles::removeLeftovers(folder()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(planted) || QFileInfo(planted).isSymLink(), !removed);
        QCOMPARE(TestFiles::read(target()), Previous);
        QCOMPARE(TestFiles::read(outside), QByteArray("the user's file"));
    }

    // A write killed half-way leaves the target as it was, and nothing
    // beside it but a file of our name, which the next start removes.
    void killedWriteLeavesOnlyOurLeftover()
    {
        const std::optional<int> exitCode = TestFiles::exitCodeUnderFileSizeLimit(1 << 30, [&]() -> int {
            ReplacingFileWriter writer(target());
            writer.write("[I]NEW1\r\n");
            _exit(0); // killed: no commit, no clean-up
        });
        if (!exitCode)
            QSKIP("no child processes here");
        QCOMPARE(*exitCode, 0);
        QCOMPARE(TestFiles::read(target()), Previous);
        for (const QString& name : entriesOf(folder()))
            QVERIFY2(name == u"hald.txt" || TemporaryFiles::isOurName(name), qPrintable(name));

        TemporaryFiles::removeLeftovers(folder());
        QCOMPARE(entriesOf(folder()), QStringList{"hald.txt"});
    }

    // A write killed half-way into a folder that is no data folder (a stick
    // the record was exported to, whose file system makes the temporary file
    // under its name) leaves a file of ours, which the next write into that
    // folder removes; the file of a write under way stays.
    void nextWriteRemovesWhatAKilledOneLeft()
    {
        const QString killed = folder() + QStringLiteral("/.radio-exam-drill-Ki11ed.tmp");
        TestFiles::write(killed, QByteArray(100000, 'x'));
        const QString underWay = folder() + QStringLiteral("/.radio-exam-drill-L1veWr.tmp");
        TestFiles::write(underWay, "an export under way");
        QFile held(underWay);
        QVERIFY(held.open(QIODevice::ReadWrite));
        TemporaryFiles::hold(held);

        ReplacingFileWriter next(target());
        next.write("[I]NEW\r\n");
        next.commit();
        QCOMPARE(TestFiles::read(target()), QByteArray("[I]NEW\r\n"));
        QCOMPARE(entriesOf(folder()), (QStringList{".radio-exam-drill-L1veWr.tmp", "hald.txt"}));
    }

    void temporaryFileCarriesOurName()
    {
        ReplacingFileWriter writer(target());
        writer.write("[I]NEW\r\n");
        writer.commit();
        QCOMPARE(TestFiles::read(target()), QByteArray("[I]NEW\r\n"));
        QCOMPARE(entriesOf(folder()), QStringList{"hald.txt"});
        QVERIFY(TemporaryFiles::isOurName(QFileInfo(TemporaryFiles::templateIn(folder()))
                                              .fileName()
                                              .replace(QStringLiteral("XXXXXX"), QStringLiteral("aB3dE9"))));
    }

    void replacedFileKeepsItsPermissions()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps no owner, group and other permissions of this kind");
#endif
        const auto readOnlyForOthers
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QVERIFY(QFile::setPermissions(target(), readOnlyForOthers));
        HardListFile::write(target(), {"[I]A"});
        QCOMPARE(QFile::permissions(target()), readOnlyForOthers);

        // A new file gets what any new file of this process gets.
        const QString plain = folder() + QStringLiteral("/plain.txt");
        TestFiles::write(plain, "x");
        const QString created = folder() + QStringLiteral("/new.txt");
        HardListFile::write(created, {"[I]A"});
        QCOMPARE(QFile::permissions(created), QFile::permissions(plain));
    }

    // A folder that refuses new files while its file stays writable: the
    // save is refused, naming the folder, and the file stays whole; writing
    // it in place could leave the only copy cut short. Permissions bind only
    // an ordinary user, so a child of root gives up root's rights for the write.
    void readOnlyFolderWithWritableFile_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("targetWritable");

        QTest::newRow("writable file") << true << true;
        QTest::newRow("read-only file") << true << false;
        QTest::newRow("no file") << false << false;
    }

    void readOnlyFolderWithWritableFile()
    {
        QFETCH(bool, targetExists);
        QFETCH(bool, targetWritable);

        using P = QFileDevice;
        const auto everyone = P::ReadOwner | P::ReadUser | P::ReadGroup | P::ReadOther;
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      everyone | P::WriteOwner | P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther));
        if (!targetExists)
            QVERIFY(QFile::remove(target()));
        else
            QVERIFY(QFile::setPermissions(
                target(),
                targetWritable ? everyone | P::WriteOwner | P::WriteUser | P::WriteGroup | P::WriteOther : everyone));
        QVERIFY(QFile::setPermissions(folder(), everyone | P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther));

        enum Outcome { Written = 0, Refused = 2, RefusedWithoutPath = 3, RefusedWithoutFolder = 4 };
        const std::optional<int> exitCode = TestFiles::exitCodeAsOrdinaryUser([&]() -> int {
            try {
                ReplacingFileWriter writer(target());
                writer.write("[I]NEW\r\n");
                writer.commit();
                return Written;
            } catch (const IoError& error) {
                if (!error.message().contains(QDir::toNativeSeparators(target())))
                    return RefusedWithoutPath;
                // The folder is the culprit when there is a file that could have been written.
                if (targetExists
                    && !error.message().contains(QStringLiteral("文件夹“%1”").arg(QDir::toNativeSeparators(folder()))))
                    return RefusedWithoutFolder;
                return Refused;
            }
        });
        if (!exitCode)
            QSKIP("no child processes here");
        if (*exitCode == TestFiles::CannotDropRoot)
            QSKIP("root cannot give up its rights here, and permissions do not bind root");
        QCOMPARE(*exitCode, int(Refused));
        if (targetExists)
            QCOMPARE(TestFiles::read(target()), Previous);
        QCOMPARE(entriesOf(folder()), targetExists ? QStringList{"hald.txt"} : QStringList{});
    }
};

QTEST_GUILESS_MAIN(ReplacingWriterTest)
#include "tst_replacing_writer.moc"
