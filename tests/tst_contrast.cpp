// Expected ratios are those WCAG's own examples and common checkers give.
#include "app/Contrast.h"

#include <QTest>

#include <cmath>

// Qt Test fills a table from each slot ending in _data, then runs the slot of the same name once
// per row. A QFETCH must repeat a column's name and type exactly, or the run aborts.
class ContrastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ratios_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(120, 40, 200) << QColor(120, 40, 200) << 1.0;
        // The first row with its colours swapped: the ratio may not depend on which colour is
        // passed as foreground.
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        // Pure red on white: 3.998, short of 4.5.
        QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 3.998;
        // #767676 on white, the lightest grey that passes: 4.54.
        QTest::newRow("grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.542;
    }
    void ratios()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, expected);
        const double actual = Contrast::ratio(foreground, background);
        // The margin is absolute because the expected figures are rounded: 3.998 accepts results
        // between 3.993 and 4.003, still far from 4.5. On failure the message shows the computed
        // ratio with four decimals.
        QVERIFY2(std::abs(actual - expected) < 0.005, qPrintable(QString::number(actual, 'f', 4)));
    }

    void blends_data()
    {
        QTest::addColumn<QColor>("from");
        QTest::addColumn<QColor>("to");
        QTest::addColumn<double>("share");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("none of the way") << QColor(10, 20, 30) << QColor(Qt::white) << 0.0 << QColor(10, 20, 30);
        QTest::newRow("all of the way") << QColor(10, 20, 30) << QColor(Qt::white) << 1.0 << QColor(Qt::white);
        // 0.2 of 255 is 51 in each channel.
        QTest::newRow("a fifth from black to white")
            << QColor(Qt::black) << QColor(Qt::white) << 0.2 << QColor(51, 51, 51);
        // Each channel on its own: 200 + (100 - 200) * 0.4 = 160, 0 + 250 * 0.4 = 100.
        QTest::newRow("channels apart") << QColor(200, 0, 50) << QColor(100, 250, 50) << 0.4 << QColor(160, 100, 50);
    }
    void blends()
    {
        QFETCH(QColor, from);
        QFETCH(QColor, to);
        QFETCH(double, share);
        QFETCH(QColor, expected);
        // QColor's comparison has no tolerance and includes alpha and the colour model, so mixed()
        // has to return an RGB colour with exactly these channels.
        QCOMPARE(Contrast::mixed(from, to, share), expected);
    }
};

QTEST_GUILESS_MAIN(ContrastTest)
#include "tst_contrast.moc"
