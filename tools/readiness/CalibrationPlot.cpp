/*
 * Draws calibration figures into images in memory: a square of share passed against predicted
 * chance, and below it a strip of bars for the counts. Both functions map shares to pixels with
 * two small lambdas, paint the tolerance band, grid, diagonal and frame, then lay the deciles over
 * them. Whether a decile is off comes from its own flag and is not judged here. Later strokes
 * cover earlier ones, so the order of painting is part of the result. One function takes a single
 * list of deciles, the other several coloured series on one common scale.
 */
#include "CalibrationPlot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ReadinessSim {

QImage calibrationPlot(const QList<Decile>& deciles, const QString& title)
{
    constexpr int Width = 760;
    constexpr int Height = 900;
    constexpr int Left = 100;
    constexpr int Top = 70;
    constexpr int Side = 600;
    // Follows from the foot of the square: 70 + 600 + 90 puts the top of the bars at 760 and their
    // base at 850. The gap of 90 holds the axis labels and the heading of the bars.
    constexpr int BarsTop = Top + Side + 90;
    constexpr int BarsHeight = 90;

    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);

    auto x = [](double share) { return Left + share * Side; };
    // Pixels grow downwards, so the share is turned over: a share of 1 lies at 70, the top of the
    // square, and a share of 0 at 670. A share of 0.3 lies at 280 across.
    auto y = [](double share) { return Top + (1 - share) * Side; };

    QFont titleFont = font;
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, 10, Width, 40), Qt::AlignCenter, title);
    painter.setFont(font);

    // The band within which a decile counts as calibrated.
    QPainterPath band;
    // A hexagon around the diagonal, cut off at the square's corners. With a tolerance of 0.10 it
    // runs from (0, 0.1) to (0.9, 1), round the top right corner to (1, 0.9), and back through
    // (0.1, 0).
    band.moveTo(x(0), y(DecileTolerance));
    band.lineTo(x(1 - DecileTolerance), y(1));
    band.lineTo(x(1), y(1));
    band.lineTo(x(1), y(1 - DecileTolerance));
    band.lineTo(x(DecileTolerance), y(0));
    band.lineTo(x(0), y(0));
    band.closeSubpath();
    painter.fillPath(band, QColor(225, 238, 225));

    painter.setPen(QColor(220, 220, 220));
    for (int i = 0; i <= 10; ++i) {
        painter.drawLine(QPointF(x(i / 10.0), y(0)), QPointF(x(i / 10.0), y(1)));
        painter.drawLine(QPointF(x(0), y(i / 10.0)), QPointF(x(1), y(i / 10.0)));
    }
    // Drawn after the grid and the band, which would otherwise cover the diagonal.
    painter.setPen(QPen(Qt::gray, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(x(0), y(0)), QPointF(x(1), y(1)));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(QRectF(x(0), y(1), Side, Side));

    painter.setPen(Qt::black);
    for (int i = 0; i <= 10; i += 2) {
        const QString label = QString::number(i * 10) + u'%';
        painter.drawText(QRectF(x(i / 10.0) - 30, y(0) + 6, 60, 20), Qt::AlignHCenter | Qt::AlignTop, label);
        painter.drawText(QRectF(x(0) - 60, y(i / 10.0) - 10, 52, 20), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.drawText(QRectF(x(0), y(0) + 26, Side, 20), Qt::AlignCenter,
                     QStringLiteral("Predicted pass chance (mean of the decile)"));
    // The painter itself is moved and turned, so that the text reads upwards along the left edge.
    // Without the matching restore() all that follows would be drawn turned as well.
    painter.save();
    painter.translate(24, y(0.5));
    painter.rotate(-90);
    painter.drawText(QRectF(-Side / 2.0, -12, Side, 24), Qt::AlignCenter, QStringLiteral("Share of mocks passed"));
    painter.restore();

    // Starts at 1 and not 0, because the dots and the bars divide by it; with no mocks at all the
    // bars then get height 0.
    int most = 1;
    for (const Decile& decile : deciles)
        most = std::max(most, decile.count);

    // The line through the deciles, then each as a dot whose area follows its count.
    QPainterPath line;
    bool started = false;
    for (const Decile& decile : deciles) {
        // An empty decile has no mean and no share of its own; drawn, its zeros would pull the
        // line down to the corner.
        if (decile.count == 0)
            continue;
        const QPointF at(x(decile.meanPredicted), y(decile.observed));
        // A path that begins with lineTo() starts at the image's origin, so the first decile that
        // has mocks must move there instead.
        if (!started)
            line.moveTo(at);
        else
            line.lineTo(at);
        started = true;
    }
    painter.setPen(QPen(QColor(40, 90, 170), 2));
    painter.drawPath(line);
    for (const Decile& decile : deciles) {
        if (decile.count == 0)
            continue;
        const QPointF at(x(decile.meanPredicted), y(decile.observed));
        // The root makes the area, not the radius, grow with the count; the 4 keeps a tiny decile
        // visible. The largest decile gets a radius of 14, one with a quarter of its mocks 4 + 10
        // * 0.5 = 9.
        const double radius = 4 + 10 * std::sqrt(double(decile.count) / most);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(decile.off ? QColor(200, 40, 40) : QColor(40, 90, 170));
        painter.drawEllipse(at, radius, radius);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() - 40, at.y() - radius - 20, 80, 18), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("n=%1").arg(decile.count));
    }

    // The count of each decile below, on the same scale of prediction.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRectF(x(0), BarsTop - 26, Side, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Mocks in each decile of prediction"));
    painter.drawLine(QPointF(x(0), BarsTop + BarsHeight), QPointF(x(1), BarsTop + BarsHeight));
    for (const Decile& decile : deciles) {
        const double height = BarsHeight * double(decile.count) / most;
        // Each bar stands under its own tenth of the axis, 4 pixels in from either side: decile 3
        // starts at 100 + 180 + 4 = 284 and is 52 wide. The height is linear in the count, unlike
        // the dots.
        const QRectF bar(x(decile.index / 10.0) + 4, BarsTop + BarsHeight - height, Side / 10.0 - 8, height);
        painter.fillRect(bar, decile.off ? QColor(200, 40, 40) : QColor(150, 170, 210));
        painter.drawText(QRectF(bar.left() - 10, BarsTop + BarsHeight + 2, bar.width() + 20, 18), Qt::AlignCenter,
                         QString::number(decile.count));
    }
    painter.drawText(QRectF(10, BarsTop + BarsHeight + 24, Width - 20, 20), Qt::AlignCenter,
                     QStringLiteral("Dashed: perfect calibration. Green: within ±10 points. Red: a decile of "
                                    "≥ %1 mocks outside it.")
                         .arg(DecileMinimum));
    // Painting ends before the image is returned, so that no active painter holds it when it is
    // handed over.
    painter.end();
    return image;
}

} // namespace ReadinessSim

namespace ReadinessSim {

QImage seriesPlot(const QList<PlotSeries>& series, const QString& title, double tolerance, const QString& note)
{
    constexpr int Width = 760;
    // Taller by 40 than the plot of one list, for the rows of counts and a note that may wrap.
    constexpr int Height = 940;
    constexpr int Left = 100;
    constexpr int Top = 70;
    constexpr int Side = 600;
    constexpr int BarsTop = Top + Side + 90;
    constexpr int BarsHeight = 90;

    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);

    auto x = [](double share) { return Left + share * Side; };
    auto y = [](double share) { return Top + (1 - share) * Side; };

    QFont titleFont = font;
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, 10, Width, 40), Qt::AlignCenter, title);
    painter.setFont(font);

    // The same hexagon as in calibrationPlot(), but with the caller's tolerance: at 0.08 its upper
    // edge reaches the top at a prediction of 0.92.
    QPainterPath band;
    band.moveTo(x(0), y(tolerance));
    band.lineTo(x(1 - tolerance), y(1));
    band.lineTo(x(1), y(1));
    band.lineTo(x(1), y(1 - tolerance));
    band.lineTo(x(tolerance), y(0));
    band.lineTo(x(0), y(0));
    band.closeSubpath();
    painter.fillPath(band, QColor(225, 238, 225));

    painter.setPen(QColor(220, 220, 220));
    for (int i = 0; i <= 10; ++i) {
        painter.drawLine(QPointF(x(i / 10.0), y(0)), QPointF(x(i / 10.0), y(1)));
        painter.drawLine(QPointF(x(0), y(i / 10.0)), QPointF(x(1), y(i / 10.0)));
    }
    painter.setPen(QPen(Qt::gray, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(x(0), y(0)), QPointF(x(1), y(1)));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(QRectF(x(0), y(1), Side, Side));

    painter.setPen(Qt::black);
    for (int i = 0; i <= 10; i += 2) {
        const QString label = QString::number(i * 10) + u'%';
        painter.drawText(QRectF(x(i / 10.0) - 30, y(0) + 6, 60, 20), Qt::AlignHCenter | Qt::AlignTop, label);
        painter.drawText(QRectF(x(0) - 60, y(i / 10.0) - 10, 52, 20), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.drawText(QRectF(x(0), y(0) + 26, Side, 20), Qt::AlignCenter,
                     QStringLiteral("Predicted pass chance (mean of the decile)"));
    painter.save();
    painter.translate(24, y(0.5));
    painter.rotate(-90);
    painter.drawText(QRectF(-Side / 2.0, -12, Side, 24), Qt::AlignCenter, QStringLiteral("Share passed"));
    painter.restore();

    // One maximum over all series, so that dots and bars of different series can be compared by
    // size.
    int most = 1;
    for (const PlotSeries& each : series) {
        for (const Decile& decile : each.deciles)
            most = std::max(most, decile.count);
    }

    for (qsizetype s = 0; s < series.size(); ++s) {
        const PlotSeries& each = series.at(s);
        QPainterPath line;
        bool started = false;
        for (const Decile& decile : each.deciles) {
            if (decile.count == 0)
                continue;
            const QPointF at(x(decile.meanPredicted), y(decile.observed));
            if (!started)
                line.moveTo(at);
            else
                line.lineTo(at);
            started = true;
        }
        painter.setPen(QPen(each.colour, 2));
        // The dots of the series before leave their colour as the brush; without this reset the
        // path would be filled as an area.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
        for (const Decile& decile : each.deciles) {
            if (decile.count == 0)
                continue;
            const QPointF at(x(decile.meanPredicted), y(decile.observed));
            const double radius = 4 + 9 * std::sqrt(double(decile.count) / most);
            // The fill keeps the colour of the series, so a decile that is off is told by a thick
            // red rim instead of a red dot.
            painter.setPen(decile.off ? QPen(QColor(200, 40, 40), 3) : QPen(Qt::white, 1));
            painter.setBrush(each.colour);
            painter.drawEllipse(at, radius, radius);
            painter.setPen(each.colour.darker(130));
            // The counts of the series above and below their dots, apart.
            const QRectF label = s % 2 == 0 ? QRectF(at.x() - 40, at.y() - radius - 20, 80, 18)
                                            : QRectF(at.x() - 40, at.y() + radius + 2, 80, 18);
            painter.drawText(label, Qt::AlignCenter, QStringLiteral("n=%1").arg(decile.count));
        }
    }

    // The legend, top left inside the square.
    for (qsizetype s = 0; s < series.size(); ++s) {
        // One row of 22 pixels for each series: the first dot of the legend is centred at (120,
        // 90), the second at (120, 112).
        const QPointF at(x(0) + 20, y(1) + 20 + 22 * double(s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(series.at(s).colour);
        painter.drawEllipse(at, 7, 7);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() + 14, at.y() - 10, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         series.at(s).name);
    }

    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRectF(x(0), BarsTop - 26, Side, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Candidates in each decile of prediction"));
    painter.drawLine(QPointF(x(0), BarsTop + BarsHeight), QPointF(x(1), BarsTop + BarsHeight));
    const double slot = Side / 10.0 - 8;
    // The 52 pixels of a decile are divided among the series: two series get 26 each. The lower
    // limit of 1 avoids a division by zero when there is no series.
    const double barWidth = slot / double(std::max<qsizetype>(series.size(), 1));
    for (qsizetype s = 0; s < series.size(); ++s) {
        for (const Decile& decile : series.at(s).deciles) {
            const double height = BarsHeight * double(decile.count) / most;
            const QRectF bar(x(decile.index / 10.0) + 4 + barWidth * double(s), BarsTop + BarsHeight - height, barWidth,
                             height);
            painter.fillRect(bar, series.at(s).colour.lighter(140));
            painter.setPen(series.at(s).colour.darker(130));
            // Each series writes its counts on a row of its own, 16 pixels below the last, since
            // neighbouring numbers could overlap on one row.
            painter.drawText(QRectF(bar.left() - 8, BarsTop + BarsHeight + 2 + 16 * double(s), bar.width() + 16, 16),
                             Qt::AlignCenter, QString::number(decile.count));
        }
    }
    painter.setPen(Qt::black);
    // Placed below the last row of counts: with two series it starts at 850 + 4 + 32 = 886 and
    // ends at 926, inside the 940 of the image.
    painter.drawText(QRectF(10, BarsTop + BarsHeight + 4 + 16 * double(series.size()), Width - 20, 40),
                     Qt::AlignCenter | Qt::TextWordWrap, note);
    painter.end();
    return image;
}

} // namespace ReadinessSim
