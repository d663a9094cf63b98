// The readiness charts painted by hand, for builds without Qt Charts.
#include "app/widgets/ReadinessCharts.h"

#include "app/ThemeColours.h"
#include "exam/ExamClass.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The plot area inside a chart with a title on top and percent labels on the left.
QRect plotArea(const QWidget& widget)
{
    const QFontMetrics metrics = widget.fontMetrics();
    // The left margin fits the widest percent label. The margin below the plot leaves one row of
    // text for the labels under the bars.
    const int left = metrics.horizontalAdvance(QStringLiteral("100%")) + 6;
    return widget.rect().adjusted(left, metrics.height() + 6, -6, -(metrics.height() + 6));
}

void paintFrame(QPainter& painter, const QWidget& widget, const QString& title, const QRect& plot)
{
    const QFontMetrics metrics = widget.fontMetrics();
    painter.drawText(QRect(0, 0, widget.width(), metrics.height() + 4), Qt::AlignCenter, title);
    for (int percent = 0; percent <= 100; percent += 20) {
        // Widget coordinates grow downwards, so the height is taken off the bottom edge.
        // Multiplying first matters in integers: 250 * 20 / 100 is 50, whereas 20 / 100 alone
        // would be 0.
        const int y = plot.bottom() - plot.height() * percent / 100;
        painter.setPen(ThemeColours::forPalette(widget.palette()).gridLine);
        painter.drawLine(plot.left(), y, plot.right(), y);
        // The text colour is set again after each grid line. It is also the pen the caller gets
        // back, and ChapterBarsView writes its chapter labels with it.
        painter.setPen(widget.palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y - metrics.height() / 2, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(percent));
    }
}

} // namespace

void ChapterBarsView::setChapters(const QList<ChapterState>& chapters)
{
    m_chapters = chapters;
    // update() only schedules a repaint, so several changes in a row can end in a single
    // paintEvent().
    update();
}

void ChapterBarsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect plot = plotArea(*this);
    paintFrame(painter, *this, QStringLiteral("各章已掌握"), plot);
    // The frame is painted even without chapters; the slot width below divides by their number.
    if (m_chapters.isEmpty())
        return;
    // Whole pixels only: 500 pixels for 7 chapters give slots of 71 and leave 3 unused at the
    // right.
    const int slot = plot.width() / int(m_chapters.size());
    const QColor known = ThemeColours::forPalette(palette()).known;
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        const int x = plot.left() + int(i) * slot;
        const int height = int(plot.height() * knownPercent(m_chapters.at(i)) / 100);
        // The bar fills the middle three fifths of its slot. A slot of 50 has 10 pixels free, a
        // bar of 30 and 10 free again.
        painter.fillRect(QRect(x + slot / 5, plot.bottom() - height, slot * 3 / 5, height), known);
        painter.drawText(QRect(x, plot.bottom() + 2, slot, fontMetrics().height()), Qt::AlignCenter,
                         m_chapters.at(i).chapter);
    }
}

void MockHistoryView::setHistory(const QList<MockPoint>& history)
{
    m_history = history;
    update();
}

void MockHistoryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect plot = plotArea(*this);
    paintFrame(painter, *this, QStringLiteral("模拟考试成绩"), plot);
    if (m_history.isEmpty())
        return;
    // The earliest and latest start are searched for, so the time range does not depend on the
    // order of the list.
    qint64 first = m_history.constFirst().startedAtMs;
    qint64 last = first;
    for (const MockPoint& point : m_history) {
        first = std::min(first, point.startedAtMs);
        last = std::max(last, point.startedAtMs);
    }
    const double span = double(std::max<qint64>(last - first, 1));
    // Maps a time and a percentage to a point in the plot. If all mocks share one start there is
    // no range to spread them over, and they stand at the centre.
    auto at = [&](qint64 time, double percent) {
        const double x = last == first ? plot.center().x() : plot.left() + plot.width() * double(time - first) / span;
        return QPointF(x, plot.bottom() - plot.height() * percent / 100);
    };
    for (const ExamRules& rules : ExamClasses) {
        QPainterPath line;
        for (const MockPoint& point : m_history) {
            if (point.examClass != rules.examClass)
                continue;
            const QPointF place = at(point.startedAtMs, 100.0 * point.share);
            // The first point must be a moveTo(), as a path begun with lineTo() would start at the
            // origin.
            if (line.elementCount() == 0)
                line.moveTo(place);
            else
                line.lineTo(place);
            // Brush and pen are set for each dot because the previous class leaves no brush and a
            // dashed pen behind. The dots come before the path, which is therefore drawn over
            // them.
            painter.setBrush(colourOf(rules.examClass));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(place, 3, 3);
        }
        if (line.elementCount() == 0)
            continue;
        // With a brush set, drawPath() would fill the area the line encloses.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colourOf(rules.examClass), 2));
        painter.drawPath(line);
        painter.setPen(QPen(colourOf(rules.examClass), 1, Qt::DashLine));
        // Only the height is used, so any time would do here.
        const double y = at(first, passPercent(rules.examClass)).y();
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
}
