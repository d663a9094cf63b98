#include "TestFiles.h"
#include "bank/FigureImport.h"
#include "files/IoError.h"
#include "practice/PracticeSession.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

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
        QDir(m_dir->path()).mkpath(QStringLiteral("data"));
        TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), "[I]A\r\n");
        TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), "[I]A\r\n");
    }

    void verifyBankAndHardListUntouched()
    {
        QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/data.txt")), QByteArray("[I]A\r\n"));
        QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/hald.txt")), QByteArray("[I]A\r\n"));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QDir(m_dir->path()).mkpath(QStringLiteral("pictures"));
    }

    void figureOfTheQuestionOnShow_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pathInFigures");

        const QByteArray answers = "[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n";
        QTest::newRow("[F] line") << "[I]K\r\n" + answers + "[F]LK0944.jpg\r\n[P]\r\n"
                                  << "LK0944.jpg"
                                  << "LK0944.jpg";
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
        QTest::newRow("empty [F]: no figure") << "[I]K\r\n" + answers + "[F]\r\n[P]p.png\r\n"
                                              << ""
                                              << "";
        QTest::newRow("two [F] lines: the first counts") << "[I]K\r\n[F]one.png\r\n" + answers + "[F]two.png\r\n[P]\r\n"
                                                         << "one.png"
                                                         << "one.png";
        QTest::newRow("blanks around the name") << "[I]K\r\n" + answers + "[F] a b.png \r\n[P]\r\n"
                                                << "a b.png"
                                                << "a b.png";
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
        QCOMPARE(s.questionCodeText(), QStringLiteral("K"));
        QCOMPARE(s.figureName(), name);
        QCOMPARE(s.figurePath(), pathInFigures.isEmpty() ? QString() : figures() + u'/' + pathInFigures);
    }

    void figureFollowsTheQuestionShown()
    {
        makeDataFolder();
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
        QFile::remove(dataFolder() + QStringLiteral("/data.txt"));
        QVERIFY(QFile::copy(TestFiles::sampleBankPath(), dataFolder() + QStringLiteral("/data.txt")));
        const QString sampleFigures
            = QFileInfo(TestFiles::sampleBankPath()).absolutePath() + QStringLiteral("/figures");
        FigureImport::importFolder(sampleFigures, dataFolder());
        PracticeSession s(dataFolder(), AnswerShuffler(1));
        s.practise();
        QCOMPARE(s.bankEncoding(), TextEncoding::Gb18030);
        int multiple = 0;
        int keysWithoutA = 0;
        int figuresThere = 0;
        for (qsizetype number = 1; number <= s.allList().size(); ++number) {
            QCOMPARE(s.currentNumber(), number);
            multiple += s.isMultipleAnswer() ? 1 : 0;
            keysWithoutA += s.rightAnswers().contains(0) ? 0 : 1;
            if (!s.figureName().isEmpty()) {
                QVERIFY2(QFileInfo(s.figurePath()).isFile(), qPrintable(s.figureName()));
                ++figuresThere;
            }
            for (const AnswerSlot& slot : s.answerSlots())
                QVERIFY(!slot.text.isEmpty() && !slot.text.contains(QChar::ReplacementCharacter));
            s.stepQuestion(true);
        }
        QVERIFY(multiple >= 2);
        QVERIFY(keysWithoutA >= 1);
        QVERIFY(figuresThere >= 1);
        QCOMPARE(filesIn(sampleFigures).size(), figuresThere);
    }

    void importFromAMixedFolder()
    {
        makeDataFolder();
        QDir(dataFolder()).mkdir(QStringLiteral("figures"));
        TestFiles::write(figures() + QStringLiteral("/a.png"), "old");
        TestFiles::write(figures() + QStringLiteral("/kept.png"), "kept");
        for (const char* name : {"a.png", "B.JPG", "c.jpeg", "d.Gif", "e.bmp", ".hidden.png"})
            TestFiles::write(source() + u'/' + QLatin1String(name), QByteArray("image ") + name);
        for (const char* name : {"notes.txt", "noextension", "png", "x.png.txt"})
            TestFiles::write(source() + u'/' + QLatin1String(name), "not an image");
        QDir(source()).mkpath(QStringLiteral("sub"));
        TestFiles::write(source() + QStringLiteral("/sub/inner.png"), "in a subfolder");
        QDir(source()).mkpath(QStringLiteral("folder.png"));
        const bool fifo = TestFiles::makeFifo(source() + QStringLiteral("/pipe.png"));
#ifdef Q_OS_UNIX
        QVERIFY(fifo);
#endif

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        QCOMPARE(result.imported, 6);
        QCOMPARE(filesIn(figures()),
                 (QStringList{".hidden.png", "B.JPG", "a.png", "c.jpeg", "d.Gif", "e.bmp", "kept.png"}));
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/a.png")), QByteArray("image a.png"));
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/kept.png")), QByteArray("kept"));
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
        TestFiles::write(source() + QStringLiteral("/good.png"), "good");
        TestFiles::write(source() + QStringLiteral("/blocked.png"), "blocked");
        // A folder in the place of the figure keeps its copy out, for root too.
        QDir(dataFolder()).mkpath(QStringLiteral("figures/blocked.png"));
        const bool unreadable = TestFiles::linkToUnreadableFile(source() + QStringLiteral("/mem.png"));

        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());

        QCOMPARE(result.imported, 1);
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/good.png")), QByteArray("good"));
        QCOMPARE(result.failures.size(), unreadable ? 2 : 1);
        QCOMPARE(result.failures.front().fileName, QStringLiteral("blocked.png"));
        QVERIFY2(result.failures.front().message.contains(QDir::toNativeSeparators(figures() + "/blocked.png")),
                 qPrintable(result.failures.front().message));
        QVERIFY(QFileInfo(figures() + QStringLiteral("/blocked.png")).isDir());
        if (unreadable) {
            QCOMPARE(result.failures.back().fileName, QStringLiteral("mem.png"));
            QVERIFY2(result.failures.back().message.startsWith(QStringLiteral("无法读取文件")),
                     qPrintable(result.failures.back().message));
            QVERIFY(!QFileInfo::exists(figures() + QStringLiteral("/mem.png")));
        }
        QCOMPARE(filesIn(figures()), (QStringList{"blocked.png", "good.png"}));
        verifyBankAndHardListUntouched();
    }

    void importWithoutAPlaceForFigures_data()
    {
        QTest::addColumn<bool>("dataFolderExists");
        QTest::addColumn<QByteArray>("figuresFile");
        QTest::addColumn<QString>("sourceName");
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
        const bool figuresIsFile = QTest::currentDataTag() == QByteArray("figures folder is a file")
            || QTest::currentDataTag() == QByteArray("figures folder is an empty file");
        if (figuresIsFile)
            TestFiles::write(figures(), figuresFile);
        TestFiles::write(source() + QStringLiteral("/a.png"), "a");

        try {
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
                QVERIFY2(reasons.contains(error.message().section(QStringLiteral("”："), -1)),
                         qPrintable(error.message()));
            }
        }
        QCOMPARE(QFileInfo(dataFolder()).isDir(), dataFolderExists);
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
        for (int i = 0; i < 3000; ++i)
            TestFiles::write(source() + QStringLiteral("/%1.%2").arg(i).arg(i % 10 ? "txt" : "png"),
                             QByteArray::number(i));
        const FigureImportResult result = FigureImport::importFolder(source(), dataFolder());
        QCOMPARE(result.imported, 300);
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(filesIn(figures()).size(), 300);
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/2990.png")), QByteArray("2990"));
    }

    void importOfTheFiguresFolderItself()
    {
        makeDataFolder();
        QDir(dataFolder()).mkdir(QStringLiteral("figures"));
        TestFiles::write(figures() + QStringLiteral("/a.png"), "a");
        const FigureImportResult result = FigureImport::importFolder(figures(), dataFolder());
        QCOMPARE(result.imported, 1);
        QCOMPARE(filesIn(figures()), QStringList{"a.png"});
        QCOMPARE(TestFiles::read(figures() + QStringLiteral("/a.png")), QByteArray("a"));
    }
};

QTEST_GUILESS_MAIN(FiguresTest)
#include "tst_figures.moc"
