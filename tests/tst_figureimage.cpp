/*
 * Checks FigureImage::load with real picture files: the size of the image it gives for a bound,
 * and a null image where there is nothing to show. initTestCase fills one temporary folder for the
 * whole run, and the rows of load_data only name files in it, so they can run in any order. An
 * invalid expected size marks a row that must give no figure.
 */
#include "FigureGenerator.h"
#include "TestFiles.h"
#include "app/widgets/FigureImage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Reading a question's figure: what shows, and what counts as no figure.
class FigureImageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // The first half of a figure's file.
    void writeCutShort(const char* from, const char* to)
    {
        // The first half keeps the start of the file, so the format can still be told and the
        // damage shows only further on.
        const QByteArray whole = TestFiles::read(path(from));
        TestFiles::write(path(to), whole.left(whole.size() / 2));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Comparing with a QByteArray compares the characters; two plain char pointers would
        // compare their addresses.
        for (const char* name : {"figure.png", "figure.jpg", "figure.bmp", "wide.png"})
            FigureGenerator::writeFigure(path(name), QLatin1String(name),
                                         name == QByteArray("wide.png") ? QSize(900, 100) : QSize(480, 320));
        FigureGenerator::writeFigure(path("huge.jpg"), QStringLiteral("huge"), QSize(8000, 8000));
        writeCutShort("figure.png", "cut.png");
        writeCutShort("figure.jpg", "cut.jpg");
        writeCutShort("figure.bmp", "cut.bmp");
        TestFiles::write(path("empty.png"), "");
        TestFiles::write(path("text.png"), "not an image\r\n");
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.png"));
#ifdef Q_OS_UNIX
        QVERIFY(TestFiles::makeFifo(path("pipe.png")));
#endif
    }

    void load_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("size");

        const QSize box(225, 89);
        // The height is the tighter side: 480 * 89 / 320 is 133.5, and 133 is expected.
        QTest::newRow("PNG scaled down to the box") << "figure.png" << box << QSize(133, 89);
        QTest::newRow("JPEG scaled down to the box") << "figure.jpg" << box << QSize(133, 89);
        QTest::newRow("BMP scaled down to the box") << "figure.bmp" << box << QSize(133, 89);
        // Here the width decides: 900 to 225 is a quarter, so 100 becomes 25, well under 89.
        QTest::newRow("wide figure keeps its proportions") << "wide.png" << box << QSize(225, 25);
        QTest::newRow("small figure is not enlarged") << "figure.png" << QSize(1000, 1000) << QSize(480, 320);
        // A default QSize is invalid and stands for "no bound".
        QTest::newRow("own size") << "figure.png" << QSize() << QSize(480, 320);
        QTest::newRow("huge figure in the box") << "huge.jpg" << box << QSize(89, 89);
        // Even without a bound, 8000 by 8000 must come back at half its width and height.
        QTest::newRow("huge figure at the size memory allows") << "huge.jpg" << QSize() << QSize(4000, 4000);
        QTest::newRow("no name") << "" << box << QSize();
        QTest::newRow("missing file") << "missing.png" << box << QSize();
        QTest::newRow("folder") << "folder.png" << box << QSize();
        QTest::newRow("empty file") << "empty.png" << box << QSize();
        QTest::newRow("text file") << "text.png" << box << QSize();
        QTest::newRow("PNG cut short") << "cut.png" << box << QSize();
        QTest::newRow("JPEG cut short") << "cut.jpg" << box << QSize();
        QTest::newRow("BMP cut short") << "cut.bmp" << box << QSize();
#ifdef Q_OS_UNIX
        QTest::newRow("pipe") << "pipe.png" << box << QSize();
#endif
    }

    void load()
    {
        QFETCH(QString, name);
        QFETCH(QSize, bound);
        QFETCH(QSize, size);
        QElapsedTimer timer;
        timer.start();
        // For an empty name, filePath would give the folder's own path, which is another case, so
        // a null path is passed instead.
        const QImage image = FigureImage::load(name.isEmpty() ? QString() : m_dir.filePath(name), bound);
        QCOMPARE(image.isNull(), !size.isValid());
        if (!image.isNull())
            QCOMPARE(image.size(), size);
        // A pipe would block the reading for good.
        QVERIFY(timer.elapsed() < 20000);
    }
};

QTEST_MAIN(FigureImageTest)
#include "tst_figureimage.moc"
