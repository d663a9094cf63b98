/*
 * Paints the marks and legend keys of a chart with a painter the caller provides. paintKey draws a
 * key's line or square itself and leaves point marks to paintMark, so both look the same wherever
 * they are used. Each of the two saves and restores the painter, so pens and brushes set here do
 * not reach the caller.
 */
#include "app/widgets/ChartMarks.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Chart {

void paintMark(QPainter& painter, QPointF centre, int radius, Shape shape, const QColor& colour)
{
    painter.save();
    const double r = radius;
    switch (shape) {
    case Shape::Circle:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, r, r);
        break;
    case Shape::Diamond: {
        // The corners reach further than the circle's radius, since a diamond of the same reach
        // covers less area and would look smaller.
        const double d = r * 1.4;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF{centre + QPointF(0, -d), centre + QPointF(d, 0), centre + QPointF(0, d),
                                      centre + QPointF(-d, 0)});
        break;
    }
    case Shape::Ring:
        // The outline grows with the mark but stays at least 1.5 wide: radius 5 gives 2, radius 3
        // would give 1.2 and gets 1.5.
        painter.setPen(QPen(colour, std::max(1.5, r / 2.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r, r);
        break;
    case Shape::Star:
    case Shape::HollowStar: {
        // Five points, larger than a circle of the radius, so that it reads as a star.
        const double outer = r * 1.7;
        const double inner = outer * 0.45;
        QPolygonF star;
        for (int corner = 0; corner < 10; ++corner) {
            // Starts straight up, as y grows downwards, and turns by 36 degrees; even corners are
            // the points, odd ones the notches between them.
            const double angle = -std::numbers::pi / 2 + corner * std::numbers::pi / 5;
            const double reach = corner % 2 == 0 ? outer : inner;
            star << centre + QPointF(reach * std::cos(angle), reach * std::sin(angle));
        }
        if (shape == Shape::Star) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        } else {
            painter.setPen(QPen(colour, std::max(1.5, r / 2.5)));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPolygon(star);
        break;
    }
    }
    painter.restore();
}

QPen rulePen(const QColor& colour, int lineWidth)
{
    // Two thirds in whole numbers: 4 gives 2, and 1 would give 0, which Qt draws as a cosmetic
    // pen, so 1 is the least.
    QPen pen(colour, std::max(1, lineWidth * 2 / 3), Qt::DashLine);
    // A square cap, the default, would lengthen each dash into the spaces.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintKey(QPainter& painter, const QRect& box, const LegendEntry& entry, int lineWidth, int markRadius)
{
    painter.save();
    const QPointF centre = QRectF(box).center();
    const QPointF left(box.left(), centre.y());
    // QRect::right() is the last pixel inside, so 1 more reaches the box's edge.
    const QPointF right(box.right() + 1, centre.y());
    switch (entry.key) {
    case Key::Bar: {
        const double side = box.height() * 0.7;
        painter.fillRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), entry.colour);
        break;
    }
    case Key::Line:
        // The line goes first, so that the mark lies on top of it.
        painter.setPen(QPen(entry.colour, lineWidth));
        painter.drawLine(left, right);
        paintMark(painter, centre, markRadius, entry.shape, entry.colour);
        break;
    case Key::Rule:
        painter.setPen(rulePen(entry.colour, lineWidth));
        painter.drawLine(left, right);
        break;
    case Key::Mark:
        paintMark(painter, centre, markRadius, entry.shape, entry.colour);
        break;
    }
    painter.restore();
}

} // namespace Chart
