#include "FigureGenerator.h"
#include "LayoutCheck.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/TextSize.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

// The windows on a screen of small pixels: run with QT_SCALE_FACTOR set (the
// test command runs it at 1.5 and at 2).
class HighDpiTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // A figure larger than its box, so that it is scaled down.
        TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")),
                         "[I]F1\r\n[Q]q F1\r\n[T]A\r\n[A]a F1\r\n[B]b F1\r\n[C]c F1\r\n[D]d F1\r\n[F]f.png\r\n[P]\r\n");
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("figures")));
        FigureGenerator::writeFigure(m_dir->filePath(QStringLiteral("figures/f.png")), QStringLiteral("f"));
    }
    void cleanup() { applyTextSize(100); }

    // The figure is scaled to the screen's pixels: as many as its box has.
    void figureDrawnAtTheScreensPixels()
    {
        WindowUnderTest w(m_dir->path());
        const qreal ratio = w.window().devicePixelRatioF();
        if (ratio <= 1.0)
            QSKIP("run with QT_SCALE_FACTOR above 1");
        auto* box = w.control<FigureView>("Image1");
        QVERIFY(box->hasImage());
        const QPixmap shown = box->pixmap();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        const QSize room = box->contentsRect().size() * ratio;
        // As large as the box holds in the screen's pixels, on one side at least.
        QVERIFY2(std::abs(shown.width() - room.width()) <= 1 || std::abs(shown.height() - room.height()) <= 1,
                 qPrintable(QStringLiteral("%1×%2 in %3×%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(room.width())
                                .arg(room.height())));
        QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
    }

    // The figure's own window at the largest text: whole, and on the screen.
    void figureWindowWhole()
    {
        WindowUnderTest w(m_dir->path());
        applyTextSize(200);
        QApplication::processEvents();
        emit w.control<FigureView>("Image1")->clicked();
        auto* figureWindow = w.window().findChild<QWidget*>(QStringLiteral("FigureWindow"));
        QVERIFY(figureWindow);
        QVERIFY(figureWindow->isVisible());
        QApplication::processEvents();
        const QStringList faults = layoutFaults(figureWindow);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(figureWindow->screen()->availableGeometry().contains(figureWindow->frameGeometry()));
    }

    void nothingCutAtEachTextSize_data()
    {
        QTest::addColumn<int>("percent");
        for (const int percent : {100, 200})
            QTest::addRow("%d%%", percent) << percent;
    }

    void nothingCutAtEachTextSize()
    {
        QFETCH(int, percent);
        WindowUnderTest w(m_dir->path());
        applyTextSize(percent);
        QApplication::processEvents();
        w.window().resize(1024, 570);
        QApplication::processEvents();
        const QStringList faults = layoutFaults(&w.window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(HighDpiTest)
#include "tst_hidpi.moc"
