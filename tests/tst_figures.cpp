/*
 * Tests two things that meet in the "figures" folder of the data folder: PracticeSession finding
 * the figure of the question on show, and FigureImport::importFolder copying image files there.
 * Before each test function and each data row, init makes a fresh temporary folder with an empty
 * "pictures" folder, the usual source of an import. Tests that need a bank and a hard list call
 * makeDataFolder first. After an import they compare the count, the failures and the files left in
 * the figures folder. A single file that cannot be taken appears in the result's failures, while a
 * source or figures folder that cannot be used raises an IoError.
 */
#include "TestFiles.h"
#include "bank/FigureImport.h"
#include "files/IoError.h"
#include "practice/PracticeSession.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// QDir::System also lists pipes and broken links, and QDir::Hidden dot files, so a stray temporary
// file would show up in the comparisons. The sort minds case, which puts "B.JPG" before "a.png" in
// the expected lists.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file whose header says PNG: what the import takes for an image.
QByteArray png(const QByteArray& rest)
{
    // The eight bytes of the PNG signature. Callers pass a different rest for each file, so that a
    // comparison of contents also tells which source file was copied.
    return QByteArray("\x89PNG\r\n\x1a\n") + rest;
}

// A symbolic link at `at` that holds `target` as it is given (relative or not).
bool makeLink(const QString& target, const QString& at)
{
    std::error_code error;
    // With an error_code the call reports failure instead of throwing. The target need not exist,
    // which the row with a link to nothing relies on.
    std::filesystem::create_symlink(QFile::encodeName(target).toStdString(), QFile::encodeName(at).toStdString(),
                                    error);
    return !error;
}

#ifdef Q_OS_UNIX
int modeOf(const QString& path)
{
    struct stat status
    {
    };
    // stat follows a link, so the mode is that of the file it leads to. The -1 for a failed call
    // cannot be mistaken for a mode.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return int(status.st_mode & 07777);
}

// Sets the process's umask for the life of the object.
class UmaskForTest
{
public:
    // umask sets the new mask and returns the old one in the same call; the destructor puts that
    // one back, also when a failed check leaves the scope early. The mask belongs to the whole
    // process, so the object should live no longer than the call under test.
    explicit UmaskForTest(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~UmaskForTest() { ::umask(m_previous); }
    // A copy would restore the mask a second time, perhaps after another one has been set.
    UmaskForTest(const UmaskForTest&) = delete;
    UmaskForTest& operator=(const UmaskForTest&) = delete;

private:
    mode_t m_previous;
};
#endif

} // namespace

// Shown by QCOMPARE when lists of failures differ.
char* toString(const FigureImportFailure& failure)
{
    // QCOMPARE finds this overload through the type of its argument, so it has to stand outside
    // the unnamed namespace, beside the global FigureImportFailure. The string is allocated by
    // QTest::toString, and QCOMPARE frees it.
    return QTest::toString(failure.fileName + QStringLiteral(": ") + failure.message);
}

// The figure of the question on show, and the import of figures into the
// data folder.
class FiguresTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    QString figures() const { return m_dir->filePath(QStringLiteral("data/figures")); }
    QString source() const { return m_dir->filePath(QStringLiteral("pictures")); }

    // The data folder with a bank and a hard list that no import may touch.
    void makeDataFolder()
    {
        // "figures" is left out on purpose, so a first import has to create it. Tests that need
        // the folder beforehand make it themselves.
        QDir(m_dir->path()).mkpath(QStringLiteral("data"));
        TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), "[I]A\r\n");
        TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), "[I]A\r\n");
    }

    // A QCOMPARE that fails here returns from this helper only: the test counts as failed, but the
    // lines after the call still run.
    void verifyBankAndHardListUntouched()
    {
        QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/data.txt")), QByteArray("[I]A\r\n"));
        QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/hald.txt")), QByteArray("[I]A\r\n"));
    }

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes that folder
        // with its contents. No row sees files of an earlier one.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir(m_dir->path()).mkpath(QStringLiteral("pictures"));
    }

    void figureOfTheQuestionOnShow_data()
    {
        // The name is what the bank says, the path where the file is looked for. They differ where
        // a name is refused as a path: "../../x.png" is still reported as the name, but its path
        // is empty.
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pathInFigures");

        const QByteArray answers = "[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n";
        QTest::newRow("[F] line") << "[I]K\r\n" + answers + "[F]LK0944.jpg\r\n[P]\r\n"
                                  << "LK0944.jpg"
                                  << "LK0944.jpg";
        // In this layout the "[P]" line stands before "[I]" and holds a section number. The
        // "[P]3.3.2" after the blank line belongs to the next record and must not be taken for the
        // end line of "K".
        QTest::newRow("2025 record") << "[J]LK0944\r\n[P]3.3.1\r\n[I]K\r\n[Q]q\r\n[T]A\r\n" + answers
                + "[F]LK0944.jpg\r\n\r\n[J]LX\r\n[P]3.3.2\r\n[I]L\r\n"
                                     << "LK0944.jpg"
                                     << "LK0944.jpg";
        QTest::newRow("2025 record without figure") << "[P]3.3.1\r\n[I]K\r\n[Q]q\r\n" + answers + "\r\n[P]3.3.2\r\n"
                                                    << ""
                                                    << "";
        QTest::newRow("classic end line naming an image") << "[I]K\r\n" + answers + "[P]LK0944.JPG\r\n"
                                                          << "LK0944.JPG"
                                                          << "LK0944.JPG";
        QTest::newRow("classic end line naming no image") << "[I]K\r\n" + answers + "[P]LK0944.txt\r\n"
                                                          << ""
                                                          << "";
        QTest::newRow("bare end line") << "[I]K\r\n" + answers + "[P]\r\n"
                                       << ""
                                       << "";
        QTest::newRow("no end line") << "[I]K\r\n" + answers << ""
                                     << "";
        QTest::newRow("[F] wins over the end line") << "[I]K\r\n" + answers + "[F]f.png\r\n[P]p.png\r\n"
                                                    << "f.png"
                                                    << "f.png";
        // An "[F]" line settles the matter even when empty; the image on the end line is not used
        // in its place.
        QTest::newRow("empty [F]: no figure") << "[I]K\r\n" + answers + "[F]\r\n[P]p.png\r\n"
                                              << ""
                                              << "";
        // The first line stands before the answers and the second after them, so the place within
        // the record does not matter, only the order.
        QTest::newRow("two [F] lines: the first counts") << "[I]K\r\n[F]one.png\r\n" + answers + "[F]two.png\r\n[P]\r\n"
                                                         << "one.png"
                                                         << "one.png";
        QTest::newRow("blanks around the name") << "[I]K\r\n" + answers + "[F] a b.png \r\n[P]\r\n"
                                                << "a b.png"
                                                << "a b.png";
        // The name has to be decoded with the bank's encoding before it becomes a file name; the
        // bytes taken as they are would not match 天线.png.
        QTest::newRow("GBK name") << "[I]K\r\n[Q]\xd6\xd0\r\n" + answers + "[F]\xcc\xec\xcf\xdf.png\r\n[P]\r\n"
                                  << QStringLiteral("天线.png") << QStringLiteral("天线.png");
        QTest::newRow("parent folders") << "[I]K\r\n" + answers + "[F]../../x.png\r\n[P]\r\n"
                                        << "../../x.png"
                                        << "";
        QTest::newRow("absolute path") << "[I]K\r\n" + answers + "[P]/etc/x.png\r\n"
                                       << "/etc/x.png"
                                       << "";
        QTest::newRow("drive") << "[I]K\r\n" + answers + "[F]C:\\x.png\r\n[P]\r\n"
                               << "C:\\x.png"
                               << "";
    }

    void figureOfTheQuestionOnShow()
    {
        QFETCH(QByteArray, bank);
        QFETCH(QString, name);
        QFETCH(QString, pathInFigures);
        makeDataFolder();
        TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
        PracticeSession s(dataFolder(), AnswerShuffler(1));
        s.practise();
        // Makes sure that "K" is on show before its figure is checked; some banks here hold part
        // of a second record.
        QCOMPARE(s.questionCodeText(), QStringLiteral("K"));
        QCOMPARE(s.figureName(), name);
        // No picture is written in this test, so the path has to follow from the name alone,
        // whether or not the file is there.
        QCOMPARE(s.figurePath(), pathInFigures.isEmpty() ? QString() : figures() + u'/' + pathInFigures);
    }

    void figureFollowsTheQuestionShown()
    {
        makeDataFolder();
        // "F" has a figure and "N" has none, so stepping on and back shows that a figure neither
        // stays behind on the next question nor is lost on return. The hard list pairs "F" with a
        // code that the bank lacks.
        TestFiles::write(dataFolder() + QStringLiteral("/data.txt"),
                         "[I]F\r\n[F]f.png\r\n[P]\r\n[I]N\r\n[Q]n\r\n[P]\r\n");
        TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), "[I]F\r\n[I]missing\r\n");
        PracticeSession s(dataFolder(), AnswerShuffler(1));
        s.startUp();
        QCOMPARE(s.figureName(), QStringLiteral("f.png"));
        s.stepQuestion(true);
        QCOMPARE(s.figureName(), QString());
        QCOMPARE(s.figurePath(), QString());
        s.stepQuestion(false);
        QCOMPARE(s.figureName(), QStringLiteral("f.png"));

        // An entry that is not in the bank shows as missing, without a figure.
        s.setPractisesHardList(true);
        // After the switch the first step lands on the first entry, "F", and the second on entry
        // 2, the missing one.
        s.stepQuestion(true);
        QCOMPARE(s.figureName(), QStringLiteral("f.png"));
        s.stepQuestion(true);
        QCOMPARE(s.currentNumber(), 2);
        QCOMPARE(s.questionCodeText(), QStringLiteral("missing"));
        QCOMPARE(s.figureName(), QString());
    }

    // The sample bank shows what the 2025 layout brings: keys of several
    // answers, one of them without "A", and a figure that comes with it.
    void sampleBank()
    {
        makeDataFolder();
        // QFile::copy does not overwrite, so the bank written by makeDataFolder has to go first.
        QFile::remove(dataFolder() + QStringLiteral("/data.txt"));
        QVERIFY(QFile::copy(TestFiles::sampleBankPath(), dataFolder() + QStringLiteral("/data.txt")));
        const QString sampleFigures
            = QFileInfo(TestFiles::sampleBankPath()).absolutePath() + QStringLiteral("/figures");
        // The sample's pictures go through the import itself, so that figurePath leads to real
        // files in this data folder below.
        FigureImport::importFolder(sampleFigures, dataFolder());
        PracticeSession s(dataFolder(), AnswerShuffler(1));
        s.practise();
        QCOMPARE(s.bankEncoding(), TextEncoding::Gb18030);
        int multiple = 0;
        int keysWithoutA = 0;
        int figuresThere = 0;
        for (qsizetype number = 1; number <= s.allList().size(); ++number) {
            // The loop visits each question once only if practise starts at number 1 and each step
            // moves on by one; this check holds both to it.
            QCOMPARE(s.currentNumber(), number);
            multiple += s.isMultipleAnswer() ? 1 : 0;
            keysWithoutA += s.rightAnswers().contains(0) ? 0 : 1;
            if (!s.figureName().isEmpty()) {
                QVERIFY2(QFileInfo(s.figurePath()).isFile(), qPrintable(s.figureName()));
                ++figuresThere;
            }
            // A decoder puts the replacement character where bytes do not fit the encoding, so
            // this also catches a bank read with the wrong one.
            for (const AnswerSlot& slot : s.answerSlots())
                QVERIFY(!slot.text.isEmpty() && !slot.text.contains(QChar::ReplacementCharacter));
            s.stepQuestion(true);
        }
        QVERIFY(multiple >= 2);
        QVERIFY(keysWithoutA >= 1);
        QVERIFY(figuresThere >= 1);
        // The left side counts picture files, the right side questions with a figure. They agree
        // as long as each sample picture belongs to exactly one question: an unused picture breaks
        // the equality, and so does one shared by two questions.
        QCOMPARE(filesIn(sampleFigures).size(), figuresThere);
    }

    void importFromAMixedFolder()
    {
        makeDataFolder();
        QDir(dataFolder()).mkdir(QStringLiteral("figures"));
        // "a.png" is also in the source and must be replaced; "kept.png" is not, and must survive
        // the import.
        TestFiles::write(figures() + QStringLiteral("/a.png"), "old");
        TestFiles::write(figures() + QStringLiteral("/kept.png"), "kept");
        for (const char* name : {"a.png", "B.JPG", "c.jpeg", "d.Gif", "e.bmp", ".hidden.png"})
            TestFiles::write(source() + u'/' + QLatin1String(name), png(name));
        // These hold PNG bytes under names that are no image names. They must be passed over
        // without a word, neither imported nor listed as failures.
        for (const char* name : {"notes.txt", "noextension", "png", "x.png.txt"})
            TestFiles::write(source() + u'/' + QLatin1String(name), png("named as no image"));
        QDir(source()).mkpath(QStringLiteral("sub"));
        TestFiles::write(source() + QStringLiteral("/sub/inner.png"), "in a subfolder");
        // A folder with an image name is passed over in the same way, and "sub" is not searched.
        QDir(source()).mkpath(QStringLiteral("folder.png"));
        const bool fifo = TestFiles::makeFifo(source() + QStringLiteral("/pipe.png"));
#ifdef Q_OS_UNIX
        // Where pipes exist, failing to make one must fail the test; otherwise the branch for
        // systems without them would be taken below and hide it.
        QVERIFY(fifo);
#endif

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        QCOMPARE(result.imported, 6);
        // Seven names: the six imported, of which "a.png" replaces the old file, and "kept.png".
        QCOMPARE(filesIn(figures()),
                 (QStringList{".hidden.png", "B.JPG", "a.png", "c.jpeg", "d.Gif", "e.bmp", "kept.png"}));
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/a.png")), png("a.png"));
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/kept.png")), QByteArray("kept"));
        // Unlike a folder, a pipe with an image name counts as a file that could not be imported.
        // It has to be recognised before it is read, since opening a pipe without a writer would
        // block.
        if (fifo) {
            QCOMPARE(result.failures.size(), 1);
            QCOMPARE(result.failures.front().fileName, QStringLiteral("pipe.png"));
            QCOMPARE(
                result.failures.front().message,
                QStringLiteral("无法打开文件“%1”：不是普通文件").arg(QDir::toNativeSeparators(source() + "/pipe.png")));
        } else {
            QVERIFY(result.failures.isEmpty());
        }
        verifyBankAndHardListUntouched();
    }

    void partialFailure()
    {
        makeDataFolder();
        TestFiles::write(source() + QStringLiteral("/good.png"), png("good"));
        TestFiles::write(source() + QStringLiteral("/blocked.png"), png("blocked"));
        // A folder in the place of the figure keeps its copy out, for root too.
        QDir(dataFolder()).mkpath(QStringLiteral("figures/blocked.png"));
        // The link cannot be made on each system, so the result decides whether a second failure
        // is expected below.
        const bool unreadable = TestFiles::linkToUnreadableFile(source() + QStringLiteral("/mem.png"));

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        // "blocked.png" comes before "good.png" by name, so the copy of the good file shows that
        // one failure does not end the import.
        QCOMPARE(result.imported, 1);
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/good.png")), png("good"));
        QCOMPARE(result.failures.size(), unreadable ? 2 : 1);
        // Failures are expected in the order of the names: "blocked.png" first, "mem.png" last.
        QCOMPARE(result.failures.front().fileName, QStringLiteral("blocked.png"));
        // When writing fails, the message names the place of the copy in the figures folder; the
        // link below is reported with its path in the source folder.
        QVERIFY2(result.failures.front().message.contains(QDir::toNativeSeparators(figures() + "/blocked.png")),
                 qPrintable(result.failures.front().message));
        QVERIFY(QFileInfo(figures() + QStringLiteral("/blocked.png")).isDir());
        if (unreadable) {
            // A link to a file outside the folder is never read.
            QCOMPARE(result.failures.back().fileName, QStringLiteral("mem.png"));
            QCOMPARE(result.failures.back().message,
                     QStringLiteral("无法打开文件“%1”：链接指向所选文件夹以外")
                         .arg(QDir::toNativeSeparators(source() + QStringLiteral("/mem.png"))));
            QVERIFY(!QFileInfo::exists(figures() + QStringLiteral("/mem.png")));
        }
        QCOMPARE(filesIn(figures()), (QStringList{"blocked.png", "good.png"}));
        verifyBankAndHardListUntouched();
    }

    void linksAreFollowedOnlyInsideTheFolder_data()
    {
        QTest::addColumn<QString>("target"); // of the link "link.png" in the chosen folder; "@" is the test's folder
        QTest::addColumn<QByteArray>("importedAs"); // empty: refused
        QTest::addColumn<QString>("reason");

        const QString out = QStringLiteral("链接指向所选文件夹以外");
        QTest::newRow("relative, out to a private file") << "../outside/secret.png" << QByteArray() << out;
        QTest::newRow("absolute, out to a private file") << "@/outside/secret.png" << QByteArray() << out;
        // As text this target stays inside the chosen folder; it leads out only once "outlink" is
        // resolved. Checking the written path alone would let it through.
        QTest::newRow("through a link to a folder outside") << "outlink/secret.png" << QByteArray() << out;
        QTest::newRow("through a link in the folder that leads out") << "hop" << QByteArray() << out;
        // Reading this device never reaches an end, so the refusal has to come before the read.
        QTest::newRow("to a device") << "/dev/zero" << QByteArray() << out;
        QTest::newRow("to a file in the folder") << "real.png" << png("real") << "";
        // Files in subfolders are not imported by themselves, but a link at the top level may lead
        // to one.
        QTest::newRow("to a file in a subfolder") << "inner/deep.png" << png("deep") << "";
        // The path leaves the folder on its way and ends inside it. What counts is where it ends,
        // so a target with ".." is not refused as such.
        QTest::newRow("out and back in") << "../pictures/real.png" << png("real") << "";
        // A broken link leads nowhere, so the system's reason is given and not the one for links
        // that lead out.
        QTest::newRow("to nothing") << "missing.png" << QByteArray() << systemErrorText(ENOENT);
    }

    // A link in the chosen folder is followed only to a file inside that
    // folder. Whoever runs the import, root too, a link that leads out is
    // refused without being read, and named in the result.
    void linksAreFollowedOnlyInsideTheFolder()
    {
#ifndef Q_OS_UNIX
        // QSKIP returns from the function. What follows still has to compile on Windows, where it
        // is not run.
        QSKIP("Links need rights on Windows that the tests do not have");
#endif
        QFETCH(QString, target);
        QFETCH(QByteArray, importedAs);
        QFETCH(QString, reason);
        makeDataFolder();
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("outside")));
        TestFiles::write(m_dir->filePath(QStringLiteral("outside/secret.png")), png("secret"));
        QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("outside/secret.png")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        TestFiles::write(source() + QStringLiteral("/real.png"), png("real"));
        QVERIFY(QDir(source()).mkpath(QStringLiteral("inner")));
        TestFiles::write(source() + QStringLiteral("/inner/deep.png"), png("deep"));
        // "outlink" and "hop" have no image extension, so the import does not take them for
        // figures. Only "link.png" and "real.png" count in the results below.
        QVERIFY(makeLink(QStringLiteral("../outside"), source() + QStringLiteral("/outlink")));
        QVERIFY(makeLink(QStringLiteral("../outside/secret.png"), source() + QStringLiteral("/hop")));
        // target is this row's own copy, so replacing "@" in place leaves the table alone. It
        // turns the target into an absolute path, which is known only once the temporary folder
        // exists.
        QVERIFY(makeLink(target.replace(u'@', m_dir->path()), source() + QStringLiteral("/link.png")));

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        if (importedAs.isEmpty()) {
            // The one file imported is "real.png"; a refused link does not stop the others.
            QCOMPARE(result.imported, 1);
            // Passing both strings to one arg call fills both places in a single pass, so a "%2"
            // within the path would not be taken for a place.
            QCOMPARE(result.failures,
                     (QList<FigureImportFailure>{
                         {QStringLiteral("link.png"),
                          QStringLiteral("无法打开文件“%1”：%2")
                              .arg(QDir::toNativeSeparators(source() + QStringLiteral("/link.png")), reason)}}));
            QCOMPARE(filesIn(figures()), QStringList{"real.png"});
        } else {
            QCOMPARE(result.imported, 2);
            QVERIFY(result.failures.isEmpty());
            QCOMPARE(filesIn(figures()), (QStringList{"link.png", "real.png"}));
            QCOMPARE(TestFiles::read(figures() + QStringLiteral("/link.png")), importedAs);
            // The figure has to be a file of its own and not a copy of the link, or it would
            // depend on the source folder staying where it is.
            QVERIFY(!QFileInfo(figures() + QStringLiteral("/link.png")).isSymLink());
        }
        verifyBankAndHardListUntouched();
    }

    void onlyImagesAreImported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("imported");

        QTest::newRow("PNG") << png("rest") << true;
        // A hex escape takes in each hex digit that follows it, so the text after one must not
        // begin with 0-9 or a-f. "rest" is fine here.
        QTest::newRow("JPEG") << QByteArray("\xff\xd8\xff\xe0rest") << true;
        QTest::newRow("GIF 87a") << QByteArray("GIF87arest") << true;
        QTest::newRow("GIF 89a") << QByteArray("GIF89arest") << true;
        // No bitmap follows the two letters, yet the file is imported: the start is compared and
        // the picture is not decoded.
        QTest::newRow("BMP") << QByteArray("BMrest") << true;
        QTest::newRow("text") << QByteArray("not an image\r\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("PNG signature cut short") << QByteArray("\x89PNG\r\n") << false;
        // Only the last of the eight signature bytes differs, so the comparison has to cover the
        // whole signature.
        QTest::newRow("PNG signature with a byte changed") << QByteArray("\x89PNG\r\n\x1a\rrest") << false;
        // The third byte is "r" where a JPEG has 0xff; the first two bytes alone are not enough.
        QTest::newRow("JPEG start without its marker") << QByteArray("\xff\xd8rest") << false;
        QTest::newRow("GIF without its version") << QByteArray("GIF8rest") << false;
        QTest::newRow("lower-case bm") << QByteArray("bmrest") << false;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html>") << false;
    }

    // The extension picks the files; their first bytes decide whether they
    // are images of a kind the program reads. A JPEG named ".png" is one.
    void onlyImagesAreImported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, imported);
        makeDataFolder();
        // The name is the same for each row and passes the choice by extension, so the content
        // alone decides.
        TestFiles::write(source() + QStringLiteral("/figure.png"), content);

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        if (imported) {
            QCOMPARE(result.imported, 1);
            QVERIFY(result.failures.isEmpty());
            // The bytes arrive unchanged under the source's name: a JPEG called "figure.png" is
            // neither converted nor renamed.
            QCOMPARE(TestFiles::read(figures() + QStringLiteral("/figure.png")), content);
        } else {
            QCOMPARE(result.imported, 0);
            QCOMPARE(result.failures,
                     (QList<FigureImportFailure>{
                         {QStringLiteral("figure.png"),
                          QStringLiteral("无法导入文件“%1”：不是 PNG、JPEG、GIF 或 BMP 图片")
                              .arg(QDir::toNativeSeparators(source() + QStringLiteral("/figure.png")))}}));
            // entryList is also empty for a folder that does not exist, so this holds whether or
            // not the import made the figures folder.
            QCOMPARE(filesIn(figures()), QStringList());
        }
    }

    void importedFigureModes_data()
    {
        // For a new figure the expected mode is the source's mode & 0666 & ~mask. With source 0755
        // and mask 022 that is 0755 & 0644 = 0644, so the execute bits go; with source 0644 and
        // mask 077 it is 0644 & 0600 = 0600.
        QTest::addColumn<int>("sourceMode");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("replacedMode"); // -1: no figure of that name before
        QTest::addColumn<int>("mode");

        QTest::newRow("private source") << 0600 << 022 << -1 << 0600;
        QTest::newRow("source readable by the group") << 0640 << 022 << -1 << 0640;
        QTest::newRow("source for all, umask of the user") << 0644 << 077 << -1 << 0600;
        QTest::newRow("source for all, umask of a group") << 0666 << 002 << -1 << 0664;
        QTest::newRow("executable source") << 0755 << 022 << -1 << 0644;
        QTest::newRow("read-only source") << 0444 << 022 << -1 << 0444;
        // For a replaced figure its old mode takes the place of 0666 & ~mask: 0600 & 0644 and, in
        // the next row, 0644 & 0600 both give 0600. A replacement never opens up a private figure
        // or a private source.
        QTest::newRow("private source replaces a figure for all") << 0600 << 022 << 0644 << 0600;
        QTest::newRow("source for all replaces a private figure") << 0644 << 022 << 0600 << 0600;
    }

    // A figure gets the permissions a new file gets from the user's umask
    // (or those of the figure it replaces), and never more than its source has.
    void importedFigureModes()
    {
#ifndef Q_OS_UNIX
        QSKIP("File modes are Unix's");
#else
        QFETCH(int, sourceMode);
        QFETCH(int, mask);
        QFETCH(int, replacedMode);
        QFETCH(int, mode);
        makeDataFolder();
        const QString sourceFile = source() + QStringLiteral("/f.png");
        const QString figure = figures() + QStringLiteral("/f.png");
        TestFiles::write(sourceFile, png("f"));
        // chmod sets the mode exactly, whatever umask the tests run under.
        QCOMPARE(::chmod(QFile::encodeName(sourceFile).constData(), mode_t(sourceMode)), 0);
        if (replacedMode >= 0) {
            QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("figures")));
            TestFiles::write(figure, "old");
            QCOMPARE(::chmod(QFile::encodeName(figure).constData(), mode_t(replacedMode)), 0);
        }

        // Declared outside the block so that the result outlives the mask, which covers the import
        // and nothing else.
        FigureImportResult result;
        {
            const UmaskForTest masked{mode_t(mask)};
            result = FigureImport::importFolder(source(), dataFolder());
        }

        QCOMPARE(result.imported, 1);
        QCOMPARE(TestFiles::read(figure), png("f"));
        // As octal text a mismatch reads "644" and "600" instead of 420 and 384.
        QCOMPARE(QString::number(modeOf(figure), 8), QString::number(mode, 8));
        QCOMPARE(modeOf(sourceFile), sourceMode);
#endif
    }

    void namesThatAreNoText_data()
    {
        QTest::addColumn<QByteArray>("name"); // the bytes the file system holds
        QTest::addColumn<QString>("shownAs");

        QTest::newRow("GBK") << QByteArray("\xcc\xec\xcf\xdf.png") << QStringLiteral("\\xCC\\xEC\\xCF\\xDF.png");
        // Only the bytes that are no UTF-8 are written as hex. The valid character before them
        // stays readable, and so does the extension.
        QTest::newRow("a stray byte after Chinese")
            << QByteArray("\xe5\x9b\xbe\xff.PNG") << QStringLiteral("图\\xFF.PNG");
        // The first byte announces three and only two are there; both are shown as hex, not just
        // the last.
        QTest::newRow("a character cut short") << QByteArray("a\xe5\x9b.jpg") << QStringLiteral("a\\xE5\\x9B.jpg");
        // In a lax decoder these two bytes give "/". UTF-8 allows only the shortest form of a
        // character, so they are no text.
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf.gif") << QStringLiteral("\\xC0\\xAF.gif");
        QTest::newRow("half a surrogate pair")
            << QByteArray("\xed\xa0\x80.bmp") << QStringLiteral("\\xED\\xA0\\x80.bmp");
    }

    // On Unix a file name is any bytes. A figure whose name is no UTF-8 could
    // never be named by a bank: it is listed, by its bytes in a form that can
    // be read, and the rest is imported.
    void namesThatAreNoText()
    {
#ifndef Q_OS_UNIX
        QSKIP("Windows' file names are always text");
#else
        QFETCH(QByteArray, name);
        QFETCH(QString, shownAs);
        makeDataFolder();
        // The path is put together from bytes and opened through the standard library, because a
        // QString could not carry these names unchanged.
        const QByteArray folder = QFile::encodeName(source()) + '/';
        // The name with ".txt" is no UTF-8 either, but it is no image name, so it must not be
        // listed. "ok.png" shows that the rest is still imported.
        for (const QByteArray& bytes : {name, QByteArray("\xcc\xec.txt"), QByteArray("ok.png")}) {
            std::ofstream out(std::filesystem::path((folder + bytes).toStdString()), std::ios::binary);
            out << png(bytes).toStdString();
            QVERIFY(out.good());
        }

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        QCOMPARE(result.imported, 1);
        QCOMPARE(result.failures,
                 (QList<FigureImportFailure>{
                     {shownAs, QStringLiteral("无法导入文件“%1/%2”：文件名不是 UTF-8 编码").arg(source(), shownAs)}}));
        QCOMPARE(filesIn(figures()), QStringList{"ok.png"});
#endif
    }

    void progressAndStop_data()
    {
        // The value is compared with the number of files done, which is never negative, so -1 does
        // not match.
        QTest::addColumn<int>("stopAt"); // files done when the progress says stop; -1: never

        QTest::newRow("never stopped") << -1;
        QTest::newRow("stopped before the first file") << 0;
        QTest::newRow("stopped half-way") << 5;
        QTest::newRow("stopped after the last file") << 12;
    }

    // The import tells how far it has come before the first image file and
    // after each; told to stop, it leaves the rest out and keeps each figure
    // it wrote whole.
    void progressAndStop()
    {
        QFETCH(int, stopAt);
        makeDataFolder();
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            // Two digits make the order by name the order of the numbers. Without the zero
            // "f10.png" would come before "f2.png", and the first names of this list would not be
            // the files imported first.
            names.append(QStringLiteral("f%1.png").arg(i, 2, 10, QLatin1Char('0')));
            TestFiles::write(source() + u'/' + names.back(), png(names.back().toLatin1()));
        }
        // Neither the text file nor the folder may count towards the total of 12.
        TestFiles::write(source() + QStringLiteral("/notes.txt"), "no image");
        QVERIFY(QDir(source()).mkdir(QStringLiteral("folder.png")));

        QList<std::pair<qsizetype, qsizetype>> told;
        const FigureImportResult result
            = FigureImport::importFolder(source(), dataFolder(), [&](qsizetype done, qsizetype total) {
                  told.append({done, total});
                  // Returning false asks the import to stop; the pair is recorded first, so the
                  // call that stops it is in the list too.
                  return done != stopAt;
              });

        // Stopped at 5, the import has reported (0, 12) to (5, 12), written "f00.png" to "f04.png"
        // and left out 7. Stopping at 12 comes too late to leave anything out and gives the same
        // result as never stopping.
        const qsizetype imported = stopAt < 0 ? 12 : stopAt;
        QList<std::pair<qsizetype, qsizetype>> expected;
        for (qsizetype done = 0; done <= imported; ++done)
            expected.append({done, 12});
        QCOMPARE(told, expected);
        QCOMPARE(result.imported, imported);
        QCOMPARE(result.leftOut, 12 - imported);
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(filesIn(figures()), names.first(imported));
        for (const QString& name : names.first(imported))
            QCOMPARE(TestFiles::read(figures() + u'/' + name), png(name.toLatin1()));
    }

    void importWithoutAPlaceForFigures_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<QByteArray>("figuresFile");
        QTest::addColumn<QString>("sourceName");
        // Relative to the test's folder, like sourceName: the path that the error must name, which
        // is the figures folder or the source, whichever cannot be used.
        QTest::addColumn<QString>("namedPath");

        QTest::newRow("no data folder") << false << QByteArray() << "pictures"
                                        << "data/figures";
        QTest::newRow("figures folder is a file") << true << QByteArray("a file") << "pictures"
                                                  << "data/figures";
        QTest::newRow("figures folder is an empty file") << true << QByteArray("") << "pictures"
                                                         << "data/figures";
        QTest::newRow("source folder missing") << true << QByteArray() << "nothing"
                                               << "nothing";
        QTest::newRow("source folder is a file") << true << QByteArray() << "data/hald.txt"
                                                 << "data/hald.txt";
    }

    void importWithoutAPlaceForFigures()
    {
        QFETCH(bool, dataFolderExists);
        QFETCH(QByteArray, figuresFile);
        QFETCH(QString, sourceName);
        QFETCH(QString, namedPath);
        if (dataFolderExists)
            makeDataFolder();
        // QByteArray() and QByteArray("") compare equal, so the content cannot tell "no file" from
        // "an empty file". The row's name decides, and has to be changed here as well if it is
        // changed in the table.
        const bool figuresIsFile = QTest::currentDataTag() == QByteArray("figures folder is a file")
            || QTest::currentDataTag() == QByteArray("figures folder is an empty file");
        if (figuresIsFile)
            TestFiles::write(figures(), figuresFile);
        TestFiles::write(source() + QStringLiteral("/a.png"), png("a"));

        try {
            // These problems concern the import as a whole, so an exception is expected and not a
            // result with failures.
            FigureImport::importFolder(m_dir->filePath(sourceName), dataFolder());
            QFAIL("no error raised");
        } catch (const IoError& error) {
            QVERIFY2(error.message().contains(
                         QStringLiteral("“%1”：").arg(QDir::toNativeSeparators(m_dir->filePath(namedPath)))),
                     qPrintable(error.message()));
            if (QTest::currentDataTag() == QByteArray("source folder missing")) {
                // The system's own words for a missing folder. On Windows
                // the C++ library gives some failures as C library errors,
                // others as Windows' own codes, which are no errno values.
#ifdef Q_OS_WIN
                const QStringList reasons{qt_error_string(ERROR_PATH_NOT_FOUND), qt_error_string(ERROR_FILE_NOT_FOUND),
                                          systemErrorText(ENOENT)};
#else
                const QStringList reasons{systemErrorText(ENOENT)};
#endif
                // Takes what follows the last closing quote and colon, which is the reason alone
                // without the path.
                QVERIFY2(reasons.contains(error.message().section(QStringLiteral("”："), -1)),
                         qPrintable(error.message()));
            }
        }
        // Checked both ways: a missing data folder must not be created by the import, and an
        // existing one must still be there.
        QCOMPARE(QFileInfo(dataFolder()).isDir(), dataFolderExists);
        // An empty file in the place of the folder must be left alone just like one with content.
        if (figuresIsFile)
            QCOMPARE(TestFiles::read(figures()), figuresFile);
        if (dataFolderExists) {
            verifyBankAndHardListUntouched();
            QVERIFY(!QFileInfo::exists(figures() + QStringLiteral("/a.png")));
        }
    }

    void importOfThousandsOfFiles()
    {
        makeDataFolder();
        // Numbers divisible by 10 become ".png" and the others ".txt", which gives 300 images
        // among 3000 files, the last of them "2990.png".
        for (int i = 0; i < 3000; ++i)
            TestFiles::write(source() + QStringLiteral("/%1.%2").arg(i).arg(i % 10 ? "txt" : "png"),
                             png(QByteArray::number(i)));
        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());
        QCOMPARE(result.imported, 300);
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(filesIn(figures()).size(), 300);
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/2990.png")), png("2990"));
    }

    void importOfTheFiguresFolderItself()
    {
        makeDataFolder();
        QDir(dataFolder()).mkdir(QStringLiteral("figures"));
        TestFiles::write(figures() + QStringLiteral("/a.png"), png("a"));
        // Source and destination are the same file here. Its content has to be read before the
        // figure is replaced, or the import would empty what it is copying.
        const FigureImportResult result = FigureImport::importFolder(figures(), dataFolder());
        QCOMPARE(result.imported, 1);
        QCOMPARE(filesIn(figures()), QStringList{"a.png"});
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/a.png")), png("a"));
    }
};

// Figures are handled here as names and bytes and are not drawn, so a QCoreApplication is enough
// and no display is needed.
QTEST_GUILESS_MAIN(FiguresTest)
#include "tst_figures.moc"
