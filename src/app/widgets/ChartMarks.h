#pragma once

#include "app/widgets/ChartContent.h"

#include <QPainter>
#include <QRect>

// The marks of a painted chart, drawn alike in its plot and in its legend.
namespace Chart {

// A point's mark of `radius` centred at `centre`.
void paintMark(QPainter& painter, QPointF centre, int radius, Shape shape, const QColor& colour);
// The pen of a rule: dashed, thinner than a line.
QPen rulePen(const QColor& colour, int lineWidth);
// The key of a legend entry in `box`, a line of text high.
void paintKey(QPainter& painter, const QRect& box, const LegendEntry& entry, int lineWidth, int markRadius);

} // namespace Chart
