// Expected ratios are those WCAG's own examples and common checkers give.
#include "app/Contrast.h"

#include <QTest>

#include <cmath>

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
        QVERIFY2(std::abs(actual - expected) < 0.005, qPrintable(QString::number(actual, 'f', 4)));
    }
};

QTEST_GUILESS_MAIN(ContrastTest)
#include "tst_contrast.moc"
