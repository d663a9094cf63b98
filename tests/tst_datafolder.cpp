// Where the program keeps its files: the choice of the data folder, making a
// per-user folder when it is first needed, and the sample bank of the first
// start of an installed copy.
#include "TestFiles.h"
#include "bank/SampleBank.h"
#include "files/DataFolder.h"
#include "files/DataFolderChoice.h"
#include "files/IoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

using Place = DataFolderChoice::Place;

namespace {

// What choice() puts at bin/data before the choice is made.
enum class Beside { Nothing, Folder, ReadOnlyFolder, FileNamedData };
// How the program folder is spelled when it is passed on. Only the string differs; the folder on
// disk is the same in each case.
enum class ProgramFolder { Absolute, WithFinalSlash, Empty, Relative };

// One question of the user's own. Its text has to differ from the sample bank's, or an overwritten
// bank would go unnoticed.
const QByteArray UserBank = "[I]MINE\r\n[Q]q\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n";

} // namespace

// Each row works in a temporary folder of its own: init() makes it before the row and cleanup()
// runs after it, so no row sees what another has written.
class DataFolderTest : public QObject
{
    Q_OBJECT

private:
    // Assigning a new folder in init() destroys the previous one, which removes its files from
    // disk.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    // A regular file: no folder can be made through it, not even by root.
    QString throughAFile() const { return path(QStringLiteral("file/data")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // An obstacle for the tests of failure: throughAFile() and the ENOTDIR rows use this file
        // where a folder would be needed.
        TestFiles::write(path(QStringLiteral("file")), "not a folder");
    }

    // Gives bin/data back the write permission that the read-only row takes away, before the tree
    // is removed. It runs after failed rows too. Where there is no bin/data the call just returns
    // false, which is ignored.
    void cleanup()
    {
        QFile::setPermissions(path(QStringLiteral("bin/data")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void choice_data()
    {
        QTest::addColumn<Beside>("beside");
        QTest::addColumn<ProgramFolder>("programFolder");
        QTest::addColumn<Place>("place");

        QTest::newRow("folder data beside the program")
            << Beside::Folder << ProgramFolder::Absolute << Place::BesideProgram;
        QTest::newRow("program folder with a final slash")
            << Beside::Folder << ProgramFolder::WithFinalSlash << Place::BesideProgram;
        // Its errors are shown when it is written; it is never swapped for another folder.
        QTest::newRow("read-only folder data beside the program")
            << Beside::ReadOnlyFolder << ProgramFolder::Absolute << Place::BesideProgram;
        QTest::newRow("nothing beside the program") << Beside::Nothing << ProgramFolder::Absolute << Place::PerUser;
        QTest::newRow("a file named data beside the program")
            << Beside::FileNamedData << ProgramFolder::Absolute << Place::PerUser;
        // Qt reports an empty folder when its name is not valid text: never "/data".
        QTest::newRow("empty program folder")
            << Beside::Folder << ProgramFolder::Empty << Place::PerUserProgramFolderUnusable;
        QTest::newRow("relative program folder")
            << Beside::Folder << ProgramFolder::Relative << Place::PerUserProgramFolderUnusable;
    }

    void choice()
    {
        QFETCH(Beside, beside);
        QFETCH(ProgramFolder, programFolder);
        QFETCH(Place, place);

        const QString program = path(QStringLiteral("bin"));
        const QString besideData = program + QStringLiteral("/data");
        QVERIFY(QDir().mkpath(program));
        switch (beside) {
        case Beside::Nothing:
            break;
        case Beside::Folder:
            QVERIFY(QDir().mkpath(besideData));
            break;
        case Beside::ReadOnlyFolder:
            QVERIFY(QDir().mkpath(besideData));
            // Reading and entering stay allowed, only writing is taken away, so the folder can
            // still be recognised as one.
            QVERIFY(QFile::setPermissions(besideData, QFile::ReadOwner | QFile::ExeOwner));
            break;
        case Beside::FileNamedData:
            TestFiles::write(besideData, "");
            break;
        }
        // From here only the reported string changes. In the empty and relative rows bin/data does
        // exist, so a choice that looked for it anyway would give BesideProgram and fail.
        QString programFolderAsReported = program;
        if (programFolder == ProgramFolder::WithFinalSlash)
            programFolderAsReported += u'/';
        else if (programFolder == ProgramFolder::Empty)
            programFolderAsReported.clear();
        else if (programFolder == ProgramFolder::Relative) {
            programFolderAsReported = QDir::current().relativeFilePath(program);
            // Between two Windows drives relativeFilePath() returns the absolute path, which would
            // test the wrong case.
            if (QDir::isAbsolutePath(programFolderAsReported))
                QSKIP("no relative path leads from the working folder to the test folder (another Windows drive)");
        }
        const QString perUser = path(QStringLiteral("user/radio-exam-drill"));

        const DataFolderChoice chosen = chooseDataFolder(programFolderAsReported, perUser);

        QCOMPARE(chosen.place, place);
        // besideData is built without the final slash, so the row with one also checks that the
        // result is bin/data and not bin//data.
        QCOMPARE(chosen.path, place == Place::BesideProgram ? besideData : perUser + QStringLiteral("/data"));
        QCOMPARE(chosen.isPerUser(), place != Place::BesideProgram);
        // Choosing writes nothing: the per-user folder is made only when needed.
        QVERIFY(!QFileInfo::exists(perUser));
    }

    // With both folders empty there is nothing to build on. The empty path has to stay empty
    // through bankFile() and hardListFile(), since a name appended to it would point to the root
    // of the disk, and ensureExists() has to throw instead of accepting it.
    void noPerUserFolderGivesNoPathAtAll()
    {
        const DataFolderChoice chosen = chooseDataFolder(QString(), QString());
        QCOMPARE(chosen.place, Place::PerUserProgramFolderUnusable);
        QVERIFY(chosen.path.isEmpty());
        QVERIFY(DataFolder::bankFile(chosen.path).isEmpty());
        QVERIFY(DataFolder::hardListFile(chosen.path).isEmpty());
        QVERIFY_THROWS_EXCEPTION(IoError, DataFolder::ensureExists(chosen.path));
    }

    void installedSampleBankLiesInShare()
    {
        // Nothing is set up at this place, so the answer has to come from the path alone: from bin
        // to its sibling share. An empty or relative program folder gives an empty path.
        QCOMPARE(installedSampleBank(QStringLiteral("/usr/bin")),
                 QStringLiteral("/usr/share/radio-exam-drill/sample-bank.txt"));
        QVERIFY(installedSampleBank(QString()).isEmpty());
        QVERIFY(installedSampleBank(QStringLiteral("bin")).isEmpty());
    }

    void ensureExists_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error"); // 0: the folder is there afterwards

        // An empty name stands for the temporary folder itself, which init() has already made.
        QTest::newRow("there already") << QStringLiteral("") << 0;
        QTest::newRow("missing") << QStringLiteral("user/data") << 0;
        QTest::newRow("missing with its parents") << QStringLiteral("home/.local/share/drill/data") << 0;
        // ENOTDIR is expected both when a file blocks the way to the folder and when a file has
        // the folder's own name.
        QTest::newRow("parent is a regular file") << QStringLiteral("file/data") << ENOTDIR;
        QTest::newRow("a regular file by that name") << QStringLiteral("file") << ENOTDIR;
    }

    void ensureExists()
    {
        QFETCH(QString, folder);
        QFETCH(int, error);
        const QString full = folder.isEmpty() ? m_dir->path() : path(folder);

        if (error == 0) {
            DataFolder::ensureExists(full);
            QVERIFY(QFileInfo(full).isDir());
            return;
        }
        try {
            DataFolder::ensureExists(full);
            // Without this line a call that does not throw would pass the test unnoticed.
            QFAIL("no error");
        } catch (const IoError& e) {
            // The message must name the folder as the platform writes it and end with the system's
            // own text for the error, which strerror() gives in the local encoding.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(full)), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QString::fromLocal8Bit(std::strerror(error))), qPrintable(e.message()));
        }
        // The file in the way must come through the failed attempt unchanged.
        QCOMPARE(TestFiles::read(path(QStringLiteral("file"))), QByteArray("not a folder"));
    }

    void sampleBankOnFirstStart_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("bankBefore");
        QTest::addColumn<bool>("copied");

        QTest::newRow("first start: no folder yet") << QStringLiteral("user/data") << QByteArray() << true;
        QTest::newRow("folder without data.txt") << QStringLiteral("") << QByteArray() << true;
        QTest::newRow("the user's own bank") << QStringLiteral("") << UserBank << false;
        // QByteArray("") is empty but not null, unlike the QByteArray() of the first two rows.
        // Null means that no data.txt is written; this row writes one of zero bytes, and even that
        // counts as a bank to be kept.
        QTest::newRow("an empty data.txt") << QStringLiteral("") << QByteArray("") << false;
    }

    void sampleBankOnFirstStart()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, bankBefore);
        QFETCH(bool, copied);
        const QString dataFolder = folder.isEmpty() ? m_dir->path() : path(folder);
        const QString bank = DataFolder::bankFile(dataFolder);
        if (!bankBefore.isNull())
            TestFiles::write(bank, bankBefore);
        const QByteArray sample = TestFiles::read(TestFiles::sampleBankPath());

        QCOMPARE(copySampleBank(TestFiles::sampleBankPath(), dataFolder), copied);
        QCOMPARE(TestFiles::read(bank), copied ? sample : bankBefore);
        // The sample's figure comes with it.
        const QString figure = QStringLiteral("/figures/SB0001.png");
        // Where the bank is not copied, the figure must stay away as well.
        QCOMPARE(QFileInfo::exists(dataFolder + figure), copied);
        if (copied) {
            QCOMPARE(TestFiles::read(dataFolder + figure),
                     TestFiles::read(QFileInfo(TestFiles::sampleBankPath()).absolutePath() + figure));
        }

        // Once: the bank the user imports afterwards stays at the next start.
        TestFiles::write(bank, UserBank);
        // In the rows that copied the sample, data.txt now holds UserBank instead, so a second
        // copy would show in the comparison below.
        QVERIFY(!copySampleBank(TestFiles::sampleBankPath(), dataFolder));
        QCOMPARE(TestFiles::read(bank), UserBank);
    }

    void noSampleBankCopiedOverAFolderNamedDataTxt()
    {
        // A folder under the bank's name takes its place like a file would: the answer is false,
        // without an exception, and the folder stays.
        QVERIFY(QDir().mkpath(path(QStringLiteral("data.txt"))));
        QVERIFY(!copySampleBank(TestFiles::sampleBankPath(), m_dir->path()));
        QVERIFY(QFileInfo(path(QStringLiteral("data.txt"))).isDir());
    }

    void withoutAnInstalledSampleNothingIsMade()
    {
        const QString dataFolder = path(QStringLiteral("user/data"));
        QVERIFY(!copySampleBank(path(QStringLiteral("share/missing.txt")), dataFolder));
        // Looks at the parent, not just at user/data: a missing sample has to be noticed before
        // the first folder is made.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("user"))));
    }

    void sampleBankIntoAFolderThatCannotBeMade()
    {
        try {
            // Here the sample exists and only its target fails, so the result is an IoError that
            // names the folder, not the quiet false given for a missing sample.
            copySampleBank(TestFiles::sampleBankPath(), throughAFile());
            QFAIL("no error");
        } catch (const IoError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(throughAFile())), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
