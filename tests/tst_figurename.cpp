/*
 * Checks the text rules of FigureName on plain strings; no file or folder is made. One table
 * covers which name a bank's figure line or end line gives, the other which names may become a
 * path in the figures folder. An empty string is the answer for "no figure" and for a refused name
 * alike. Each table feeds the test function that shares its name.
 */
#include "bank/FigureName.h"

#include <QTest>

class FigureNameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromLines_data()
    {
        // One value goes through both functions: a figure line keeps whatever is left after
        // trimming, while an end line gives a name only if it looks like an image file.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fromFigureLine");
        QTest::addColumn<QString>("fromEndLine");

        QTest::newRow("jpg") << "LK0944.jpg"
                             << "LK0944.jpg"
                             << "LK0944.jpg";
        QTest::newRow("blanks around") << " LK0944.jpg\t"
                                       << "LK0944.jpg"
                                       << "LK0944.jpg";
        QTest::newRow("capital extension") << "A.PNG"
                                           << "A.PNG"
                                           << "A.PNG";
        QTest::newRow("jpeg") << "a.jpeg"
                              << "a.jpeg"
                              << "a.jpeg";
        QTest::newRow("gif") << "a.gif"
                             << "a.gif"
                             << "a.gif";
        QTest::newRow("bmp") << "a.Bmp"
                             << "a.Bmp"
                             << "a.Bmp";
        // An end line can hold a section number. "3.3.1" has dots, but "1" is no image extension,
        // so no figure may come of it.
        QTest::newRow("section number") << "3.3.1"
                                        << "3.3.1"
                                        << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The extension is a known one, but no name stands before it.
        QTest::newRow("extension alone") << ".png"
                                         << ".png"
                                         << "";
        QTest::newRow("other extension") << "a.tif"
                                         << "a.tif"
                                         << "";
        QTest::newRow("Chinese name") << QStringLiteral("天线.png") << QStringLiteral("天线.png")
                                      << QStringLiteral("天线.png");
    }

    void fromLines()
    {
        QFETCH(QString, value);
        QFETCH(QString, fromFigureLine);
        QFETCH(QString, fromEndLine);
        QCOMPARE(FigureName::fromFigureLine(value), fromFigureLine);
        QCOMPARE(FigureName::fromEndLine(value), fromEndLine);
    }

    void pathInFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");

        const QString folder = QStringLiteral("/d/figures");
        QTest::newRow("plain") << "LK0944.jpg" << folder + "/LK0944.jpg";
        QTest::newRow("Chinese") << QStringLiteral("天线.png") << folder + QStringLiteral("/天线.png");
        QTest::newRow("no extension") << "README" << folder + "/README";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("parent") << "../../x.png"
                                << "";
        QTest::newRow("dots alone") << ".."
                                    << "";
        // Two dots in a row are refused even where they name no parent folder; a single leading
        // dot, as in ".hidden.png" below, is accepted.
        QTest::newRow("dots inside") << "a..png"
                                     << "";
        QTest::newRow("the folder itself") << "."
                                           << "";
        // Windows drops dots and spaces at the end of a name, so this one would mean the folder
        // itself.
        QTest::newRow("dot and spaces, the folder on Windows") << ". "
                                                               << "";
        QTest::newRow("leading dot") << ".hidden.png" << folder + "/.hidden.png";
        QTest::newRow("subfolder") << "sub/x.png"
                                   << "";
        // On Unix a backslash is an ordinary character in a name. The row has no platform
        // condition, so it is refused there too.
        QTest::newRow("backslash") << "sub\\x.png"
                                   << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        // Without a root, Windows reads this as a file in the current folder of drive C.
        QTest::newRow("drive") << "C:x.png"
                               << "";
        QTest::newRow("drive and root") << "C:\\x.png"
                                        << "";
        QTest::newRow("control character") << QStringLiteral("x\u0001.png") << "";
        QTest::newRow("line break") << "x\n.png"
                                    << "";
    }

    void pathInFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(FigureName::pathInFolder(QStringLiteral("/d/figures"), name), path);
    }

    void figuresFolderIsInTheDataFolder()
    {
        QCOMPARE(FigureName::figuresFolder(QStringLiteral("/x/data")), QStringLiteral("/x/data/figures"));
    }
};

QTEST_GUILESS_MAIN(FigureNameTest)
#include "tst_figurename.moc"
