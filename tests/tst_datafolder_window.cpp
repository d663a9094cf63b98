// The window on a per-user data folder: the import and the save make the
// folder when they first write into it, a folder that cannot be made gives the
// error box, and the "关于" page says which folder is in use.
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "files/DataFolderChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Place = DataFolderChoice::Place;

namespace {

// The two user actions that write into the data folder. Both run through the same test body, which
// picks the clicks and the expected file by this value.
enum class Operation { Import, Save };
// PerUserMissing and BesideProgramMissing use the same path, user/data, which does not exist; they
// differ just in the Place given to the window. A different outcome between them therefore comes
// from the place and not from the disk.
enum class Folder { PerUserMissing, PerUserCannotBeMade, BesideProgramMissing };

// Kept as bytes, because the import is checked by reading data.txt back and comparing it with
// exactly this content.
const QByteArray ChosenBank = testBank({"Q1"});

} // namespace

class DataFolderWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Answers the sample question wrongly, so that the hard list has an entry.
    static void answerWrongly(WindowUnderTest& w)
    {
        // The helper does not know which place holds the right answer, so it commits one choice
        // after another and stops as soon as the hard list has an entry.
        for (const char* slot : {"rbA", "rbB", "rbC", "rbD"}) {
            w.click(slot);
            w.click("btCommit");
            if (!w.window().session().hardList().isEmpty())
                return;
        }
        // QFAIL returns from this helper alone. The failure is recorded, but the calling test goes
        // on with its next line.
        QFAIL("every answer was right");
    }

private Q_SLOTS:
    void initTestCase() { applyAppIdentity(); }

    void init()
    {
        // Qt Test calls init before each data row. Replacing the pointer deletes the previous
        // temporary folder, so a folder made by one row cannot hide a missing one in the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This regular file later serves as a path component: file/data cannot be created beneath
        // it.
        TestFiles::write(path(QStringLiteral("file")), "not a folder");
        TestFiles::write(path(QStringLiteral("chosen.txt")), ChosenBank);
    }

    void firstWriteMakesThePerUserFolder_data()
    {
        // The column types must match those named in QFETCH, or Qt Test stops the run.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Folder>("folder");

        QTest::newRow("import, per-user folder missing") << Operation::Import << Folder::PerUserMissing;
        QTest::newRow("import, per-user folder cannot be made") << Operation::Import << Folder::PerUserCannotBeMade;
        QTest::newRow("import, folder beside the program missing") << Operation::Import << Folder::BesideProgramMissing;
        QTest::newRow("save, per-user folder missing") << Operation::Save << Folder::PerUserMissing;
        QTest::newRow("save, per-user folder cannot be made") << Operation::Save << Folder::PerUserCannotBeMade;
        QTest::newRow("save, folder beside the program missing") << Operation::Save << Folder::BesideProgramMissing;
    }

    void firstWriteMakesThePerUserFolder()
    {
        QFETCH(Operation, operation);
        QFETCH(Folder, folder);
        // A path through a regular file cannot be made, not even by root.
        const QString dataFolder = folder == Folder::PerUserCannotBeMade ? path(QStringLiteral("file/data"))
                                                                         : path(QStringLiteral("user/data"));
        const Place place = folder == Folder::BesideProgramMissing ? Place::BesideProgram : Place::PerUser;

        WindowUnderTest w(dataFolder);
        w.window().setDataFolderChoice({dataFolder, place});
        // Opening the window on a missing folder must neither complain nor create anything.
        // Without these two checks, a folder made at start-up would pass for one made by the first
        // write.
        QVERIFY(w.dialogs.errors.isEmpty());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("user"))));

        QString written;
        if (operation == Operation::Import) {
            // The answer has to be in place before the click, since the click is what opens the
            // file dialog.
            w.dialogs.answerFileDialog(path(QStringLiteral("chosen.txt")));
            w.click("btLoad");
            written = dataFolder + QStringLiteral("/data.txt");
        } else {
            answerWrongly(w);
            w.click("btSaveHardList");
            written = dataFolder + QStringLiteral("/hald.txt");
        }

        switch (folder) {
        case Folder::PerUserMissing:
            QCOMPARE(w.dialogs.errors, QStringList());
            QCOMPARE(w.dialogs.messages,
                     QStringList(operation == Operation::Import ? QStringLiteral("导入完毕，点击练习开始训练!")
                                                                : QStringLiteral("保存完毕!")));
            // The import must copy the bank byte for byte. The save must write the one wrongly
            // answered question's code line, ended by CR and LF.
            QCOMPARE(TestFiles::read(written),
                     operation == Operation::Import ? ChosenBank : QByteArray("[I]LK0001\r\n"));
            break;
        case Folder::PerUserCannotBeMade:
            QCOMPARE(w.dialogs.messages, QStringList());
            // The size is compared before errors[0] is read; a failed QCOMPARE returns here, so
            // the index is not used on an empty list.
            QCOMPARE(w.dialogs.errors.size(), 1);
            QVERIFY2(w.dialogs.errors[0].contains(QDir::toNativeSeparators(dataFolder)),
                     qPrintable(w.dialogs.errors[0]));
            // The failed attempt must leave the regular file in the way as it was, not replace it
            // by a folder.
            QCOMPARE(TestFiles::read(path(QStringLiteral("file"))), QByteArray("not a folder"));
            break;
        case Folder::BesideProgramMissing:
            // Never made: the import says it failed, the save shows the error.
            if (operation == Operation::Import) {
                QCOMPARE(w.dialogs.messages.size(), 1);
                // Just the first line has a fixed text. The folder's path is looked for in the
                // whole message.
                QCOMPARE(w.dialogs.messages[0].section(u'\n', 0, 0), QStringLiteral("复制文件失败!"));
                QVERIFY2(w.dialogs.messages[0].contains(QDir::toNativeSeparators(dataFolder)),
                         qPrintable(w.dialogs.messages[0]));
            } else
                QCOMPARE(w.dialogs.errors.size(), 1);
            // Checks the parent, user, so that a half-made path is noticed too.
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("user"))));
            break;
        }
        // The window goes on: the hard list and the question on show are kept.
        QVERIFY(w.isEnabled("btNext"));
        // In the import rows no question was answered, so the list must be empty; in the save rows
        // the entry from answerWrongly must still be there.
        QCOMPARE(w.window().session().hardList().isEmpty(), operation == Operation::Import);
    }

    void aboutPageNamesTheFolder_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("remark");

        QTest::newRow("beside the program") << Place::BesideProgram << QStringLiteral("/opt/drill/data") << QString();
        QTest::newRow("per-user") << Place::PerUser << QStringLiteral("/home/u/.local/share/radio-exam-drill/data")
                                  << QStringLiteral("本用户的数据文件夹");
        QTest::newRow("program folder unusable")
            << Place::PerUserProgramFolderUnusable << QStringLiteral("/home/u/.local/share/radio-exam-drill/data")
            << QStringLiteral("程序所在文件夹的名称无法识别");
    }

    void aboutPageNamesTheFolder()
    {
        QFETCH(Place, place);
        QFETCH(QString, folder);
        QFETCH(QString, remark);

        WindowUnderTest w(folder);
        w.window().setDataFolderChoice({folder, place});
        auto* note = w.window().findChild<QLabel*>(QStringLiteral("lbDataFolder"));
        QVERIFY(note);
        QVERIFY(w.control<QWidget>("TabSheet3")->isAncestorOf(note));
        QVERIFY2(note->text().contains(QDir::toNativeSeparators(folder)), qPrintable(note->text()));
        // An empty remark needs its own check, because contains() with an empty string is true for
        // any text. The row without a remark must show a text without a line break.
        QVERIFY2(remark.isEmpty() ? !note->text().contains(u'\n') : note->text().contains(remark),
                 qPrintable(note->text()));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(DataFolderWindowTest)
#include "tst_datafolder_window.moc"
