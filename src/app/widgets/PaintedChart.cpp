/*
 * Paints a chart from the content that a derived class builds. refresh() stores that content; the
 * size hints, the plot area, the list of texts and the painting are then each worked out from it
 * with the font of the moment, and no layout is kept between calls. What the checks are told
 * therefore agrees with what is painted. Painting goes from back to front: grid, bars, rules,
 * lines, single marks, then axes, texts and legend.
 */
#include "app/widgets/PaintedChart.h"

#include "app/ThemeColours.h"
#include "app/widgets/ChartLayout.h"
#include "app/widgets/ChartMarks.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Chart;

PaintedChart::PaintedChart(QWidget* parent)
    : QWidget(parent)
{
}

void PaintedChart::refresh()
{
    // build() is pure virtual, so the constructor cannot call it: a derived class calls refresh()
    // once its own data is ready, and again whenever that data changes. Until then the content is
    // a default one.
    m_content = build();
    updateGeometry();
    update();
}

QRect PaintedChart::plotArea() const
{
    return layOut(m_content, font(), size()).plot;
}

QSize PaintedChart::minimumSizeHint() const
{
    return leastSize(m_content, font());
}

// A taller plot than the least, where the page has the room.
QSize PaintedChart::sizeHint() const
{
    return leastSize(m_content, font()) + QSize(0, 3 * fontMetrics().height());
}

QList<DrawnText> PaintedChart::drawnTexts() const
{
    return layOut(m_content, font(), size()).texts;
}

// A change of theme: the colours of the new palette. A change of text size:
// the room for the new text.
void PaintedChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
    else if (event->type() == QEvent::FontChange) {
        // The content holds no font, so it need not be built again; only the room asked for and
        // the picture change.
        updateGeometry();
        update();
    }
}

void PaintedChart::paintEvent(QPaintEvent*)
{
    const Layout layout = layOut(m_content, font(), size());
    const QRect& plot = layout.plot;
    const QColor text = palette().color(QPalette::WindowText);
    const QColor grid = ThemeColours::forPalette(palette()).gridLine;
    QPainter painter(this);

    painter.setPen(grid);
    if (m_content.y.grid) {
        for (const Tick& tick : m_content.y.ticks) {
            const int y = qRound(layout.yOf(m_content, tick.value));
            painter.drawLine(plot.left(), y, plot.right(), y);
        }
    }
    if (m_content.x.grid) {
        for (const Tick& tick : m_content.x.ticks) {
            const int x = qRound(layout.xOf(m_content, tick.value));
            painter.drawLine(x, plot.top(), x, plot.bottom());
        }
    }

    // The clip keeps bars, lines and marks that reach past the axis ranges inside the plot.
    // restore() ends both the clip and the antialiasing set below, which the axes, tick marks and
    // texts outside the plot rely on.
    painter.save();
    painter.setClipRect(plot);
    // From units of the x axis to pixels: a width of 0.5 on an axis from 0 to 10, in a plot 201
    // pixels wide, gives 0.5 * 200 / 10 = 10. The lower bound keeps an axis of no length from
    // dividing by zero.
    const double barWidth = m_content.barWidth * (plot.width() - 1) / std::max(1e-9, m_content.x.max - m_content.x.min);
    for (const Bar& bar : m_content.bars) {
        const double x = layout.xOf(m_content, bar.at) - barWidth / 2;
        // Parts stack upwards from zero in their order: values 3 and 2 fill 0 to 3 and 3 to 5.
        double from = 0;
        for (const BarPart& part : bar.parts) {
            const double top = layout.yOf(m_content, from + part.value);
            const double bottom = layout.yOf(m_content, from);
            // The extra pixel takes in the row at the bottom edge itself, so no gap shows between
            // stacked parts.
            painter.fillRect(QRectF(x, top, barWidth, bottom - top + 1), part.colour);
            from += part.value;
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Rule& rule : m_content.rules) {
        painter.setPen(rulePen(rule.colour, layout.lineWidth));
        const double y = layout.yOf(m_content, rule.value);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (const Line& line : m_content.lines) {
        QPainterPath path;
        // Points are joined in the order they are given; nothing sorts them by x.
        for (const QPointF& point : line.points) {
            const QPointF at = layout.place(m_content, point);
            if (path.elementCount() == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.setPen(QPen(line.colour, layout.lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        // A second pass, so that the marks lie on top of the whole line.
        for (const QPointF& point : line.points)
            paintMark(painter, layout.place(m_content, point), layout.markRadius, line.shape, line.colour);
    }
    for (const Mark& mark : m_content.marks)
        paintMark(painter, layout.place(m_content, mark.at), layout.markRadius, mark.shape, mark.colour);
    painter.restore();

    // Drawn after the data, so that bars do not cover the axes.
    painter.setPen(text);
    painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    painter.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
    for (const Tick& tick : m_content.y.ticks) {
        // Rounded as the grid lines are, so that each tick mark meets its line.
        const int y = qRound(layout.yOf(m_content, tick.value));
        painter.drawLine(plot.left() - layout.tickLength, y, plot.left(), y);
    }
    for (const Tick& tick : m_content.x.ticks) {
        const int x = qRound(layout.xOf(m_content, tick.value));
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + layout.tickLength);
    }
    for (const DrawnText& drawn : layout.texts) {
        painter.setFont(drawn.font);
        painter.drawText(drawn.rect, Qt::AlignCenter, drawn.text);
    }
    // Needed again for the legend, since restore() took the earlier hint back.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Layout::PlacedKey& key : layout.keys)
        paintKey(painter, key.rect, key.entry, layout.lineWidth, layout.markRadius);
}
