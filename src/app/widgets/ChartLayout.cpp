/*
 * Computes where a chart's plot, texts and legend keys go, without painting anything. Measures
 * first takes every size that depends on the font alone; leastSize adds these up into the smallest
 * size, and layOut subtracts them from a given size to get the plot. Both use the same room
 * helpers, so a change to the spacing in layOut has to be made in Measures too. Labels are thinned
 * by neededLength and labelStep, which work on fractions of an axis and so serve both directions.
 */
#include "app/widgets/ChartLayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Chart {

namespace {

// An axis asks for the room of this many labels at the most; one with more
// ticks shows every so many of them.
constexpr int MostLabelsAsked = 12;
// The plot is never smaller than this many lines of text either way.
constexpr int LeastPlotLines = 5;

// Maps a value to its share of the axis: 4 on an axis from 0 to 10 gives 0.4. A value outside the
// axis gives a share below 0 or above 1, and an axis without extent puts everything in the middle
// instead of dividing by zero.
double fraction(const Axis& axis, double value)
{
    return axis.max > axis.min ? (value - axis.min) / (axis.max - axis.min) : 0.5;
}

// What a chart's parts take in its font, whatever its size.
struct Measures
{
    Measures(const Content& content, const QFont& font);

    QFont titleFont;
    int line = 0; // the height of a line of text
    int gap = 0;
    // A line's key is as long as two lines of text are high, a square's or a
    // mark's one line.
    int keyWidth(const LegendEntry& entry) const
    {
        return entry.key == Key::Line || entry.key == Key::Rule ? 2 * line : line;
    }
    int titleWidth = 0;
    int titleHeight = 0;
    int xTitleWidth = 0;
    int yLabelWidth = 0;
    int xHalfLabel = 0; // half the widest label of the horizontal axis
    QList<double> xFractions;
    QList<int> xWidths;
    QList<double> yFractions;
    QList<int> yHeights;
    QList<int> rowWidths; // of the legend

    // The title and the gap under it.
    int titleRoom(const Content& content) const { return content.title.isEmpty() ? 0 : titleHeight + gap; }
    // Above the plot: the upper half of the top label of the vertical axis.
    int overPlot(const Content& content) const { return content.y.ticks.isEmpty() ? gap : line / 2 + 1; }
    // Under the plot, the labels of the horizontal axis, clear of the lower
    // half of the bottom label of the vertical one.
    int xLabelsGap() const { return line / 2 + 2; }
    int underPlot(const Content& content) const
    {
        return xLabelsGap() + (content.x.ticks.isEmpty() ? 0 : line) + (content.x.title.isEmpty() ? 0 : gap + line)
            + legendHeight(content);
    }
    int legendHeight(const Content& content) const
    {
        const int rows = int(content.legend.size());
        // Must match the steps of rowTop in layOut: with lines of 16 and a gap of 4, two rows take
        // 4 + 32 + 2 = 38.
        return rows == 0 ? 0 : gap + rows * line + (rows - 1) * (gap / 2);
    }
    int leftOfPlot(const Content& content) const
    {
        const int labels = content.y.ticks.isEmpty() ? gap : yLabelWidth + 2 * gap;
        // The first label may be centred on the plot's left edge, so half of the widest one needs
        // room there even when the vertical labels are narrow.
        return std::max(labels, xHalfLabel + 1);
    }
    int rightOfPlot() const { return std::max(gap, xHalfLabel + 1); }
};

Measures::Measures(const Content& content, const QFont& font)
    : titleFont(font)
{
    titleFont.setBold(true);
    const QFontMetrics metrics(font);
    const QFontMetrics titleMetrics(titleFont);
    line = metrics.height();
    gap = std::max(3, line / 4);
    titleWidth = titleMetrics.horizontalAdvance(content.title);
    titleHeight = titleMetrics.height();
    xTitleWidth = metrics.horizontalAdvance(content.x.title);
    for (const Tick& tick : content.x.ticks) {
        xFractions.append(fraction(content.x, tick.value));
        xWidths.append(metrics.horizontalAdvance(tick.label));
        // Half is rounded up, so that a label 21 wide reserves 11 on each side.
        xHalfLabel = std::max(xHalfLabel, (xWidths.constLast() + 1) / 2);
    }
    // The vertical axis grows upwards: its fractions run from the bottom.
    for (const Tick& tick : content.y.ticks) {
        yFractions.append(fraction(content.y, tick.value));
        yHeights.append(line);
        yLabelWidth = std::max(yLabelWidth, metrics.horizontalAdvance(tick.label));
    }
    for (const QList<LegendEntry>& row : content.legend) {
        // Entries in a row are a line's height apart, with none after the last; layOut advances x
        // by the same amounts.
        int width = 0;
        for (const LegendEntry& entry : row)
            width += (width > 0 ? line : 0) + keyWidth(entry) + gap + metrics.horizontalAdvance(entry.text);
        rowWidths.append(width);
    }
}

int askedStep(qsizetype labels)
{
    // Division rounded up: 12 labels give step 1, 13 give 2 and 30 give 3. No labels still give 1,
    // as a step of 0 would never advance.
    return int(std::max<qsizetype>(1, (labels + MostLabelsAsked - 1) / MostLabelsAsked));
}

} // namespace

int neededLength(const QList<double>& fractions, const QList<int>& extents, int step, int gap)
{
    // Finds the tightest pair of neighbours among the labels shown. Labels 20 wide at 0, 0.5 and 1
    // with a gap of 4 need 24 between centres, so 24 / 0.5 = 48 at step 1. With fewer than two
    // labels shown the result is 0; ticks that coincide or run backwards fit no length, hence
    // INT_MAX.
    int needed = 0;
    for (qsizetype i = 0; i + step < fractions.size(); i += step) {
        const double apart = fractions.at(i + step) - fractions.at(i);
        const double room = (extents.at(i) + extents.at(i + step)) / 2.0 + gap;
        if (apart <= 0)
            return INT_MAX;
        needed = std::max(needed, int(std::ceil(room / apart)));
    }
    return needed;
}

int labelStep(const QList<double>& fractions, const QList<int>& extents, int length, int gap)
{
    // Tries ever larger steps until one fits. Five labels 20 wide at even quarters with a gap of 4
    // need 96 at step 1 and 48 at step 2, so a length of 60 gives 2. When none fits, the step
    // equals the number of labels and just the first is shown.
    for (int step = 1; step < fractions.size(); ++step) {
        if (neededLength(fractions, extents, step, gap) <= length)
            return step;
    }
    return int(std::max<qsizetype>(1, fractions.size()));
}

double Layout::xOf(const Content& content, double value) const
{
    // The axis spans width - 1 pixels, from the centre of the first to that of the last: in a plot
    // 101 wide from 30, the middle is at 80 and the maximum at 130.
    return plot.left() + fraction(content.x, value) * (plot.width() - 1);
}

double Layout::yOf(const Content& content, double value) const
{
    // Widget coordinates grow downwards, so the fraction is taken off the bottom; the axis's
    // maximum lands on the plot's top row.
    return plot.bottom() - fraction(content.y, value) * (plot.height() - 1);
}

QPointF Layout::place(const Content& content, QPointF value) const
{
    return {xOf(content, value.x()), yOf(content, value.y())};
}

QSize leastSize(const Content& content, const QFont& font)
{
    const Measures m(content, font);
    // The 1 added turns a distance between pixels into a number of pixels; layOut takes it off
    // again when it calls labelStep.
    const int plotWidth = std::max(
        {LeastPlotLines * m.line, neededLength(m.xFractions, m.xWidths, askedStep(m.xWidths.size()), m.gap) + 1});
    const int plotHeight = std::max(
        {LeastPlotLines * m.line, neededLength(m.yFractions, m.yHeights, askedStep(m.yHeights.size()), m.gap) + 1});
    int width = m.leftOfPlot(content) + plotWidth + m.rightOfPlot();
    // The title, the axis title and the legend rows span the whole widget, so they are compared
    // with the full width and not added to it.
    width = std::max({width, m.titleWidth, m.xTitleWidth});
    for (const int row : m.rowWidths)
        width = std::max(width, row);
    const int height = m.titleRoom(content) + m.overPlot(content) + plotHeight + m.underPlot(content);
    return {width, height};
}

Layout layOut(const Content& content, const QFont& font, QSize size)
{
    const Measures m(content, font);
    Layout layout;
    layout.tickLength = m.gap;
    layout.lineWidth = std::max(2, m.line / 8);
    layout.markRadius = std::max(3, m.line / 5);
    const int left = m.leftOfPlot(content);
    const int top = m.titleRoom(content) + m.overPlot(content);
    // The plot gets what the texts leave over, but at least one pixel, so a widget below leastSize
    // still yields a valid rectangle. It has to be set before xOf and yOf are called below.
    layout.plot = QRect(left, top, std::max(1, size.width() - left - m.rightOfPlot()),
                        std::max(1, size.height() - top - m.underPlot(content)));
    const QRect& plot = layout.plot;

    if (!content.title.isEmpty())
        layout.texts.append(
            {QRect((size.width() - m.titleWidth) / 2, 0, m.titleWidth, m.titleHeight), content.title, m.titleFont});

    const QFontMetrics metrics(font);
    const int yStep = labelStep(m.yFractions, m.yHeights, plot.height() - 1, m.gap);
    for (qsizetype i = 0; i < content.y.ticks.size(); i += yStep) {
        const Tick& tick = content.y.ticks.at(i);
        const int width = metrics.horizontalAdvance(tick.label);
        const int y = qRound(layout.yOf(content, tick.value) - m.line / 2.0);
        // Right-aligned to end two gaps left of the plot: one for the tick, whose length is a gap,
        // and one of air. leftOfPlot reserves the same two.
        layout.texts.append({QRect(plot.left() - 2 * m.gap - width, y, width, m.line), tick.label, font});
    }

    // QRect::bottom() is the last row inside the plot, hence the 1. From here on `below` moves
    // down past each part that is present.
    int below = plot.bottom() + 1 + m.xLabelsGap();
    const int xStep = labelStep(m.xFractions, m.xWidths, plot.width() - 1, m.gap);
    for (qsizetype i = 0; i < content.x.ticks.size(); i += xStep) {
        const Tick& tick = content.x.ticks.at(i);
        const int width = m.xWidths.at(i);
        const int x = qRound(layout.xOf(content, tick.value) - width / 2.0);
        layout.texts.append({QRect(x, below, width, m.line), tick.label, font});
    }
    if (!content.x.ticks.isEmpty())
        below += m.line;
    if (!content.x.title.isEmpty()) {
        // Centred under the plot, then pushed back inside the widget. The inner max keeps the
        // upper bound from falling below 0, which std::clamp does not allow.
        const int x = std::clamp(plot.center().x() - m.xTitleWidth / 2, 0, std::max(0, size.width() - m.xTitleWidth));
        layout.texts.append({QRect(x, below + m.gap, m.xTitleWidth, m.line), content.x.title, font});
        below += m.gap + m.line;
    }

    int rowTop = below + m.gap;
    for (qsizetype row = 0; row < content.legend.size(); ++row) {
        // A row wider than the widget starts at the left edge, so its beginning stays visible.
        int x = std::max(0, (size.width() - m.rowWidths.at(row)) / 2);
        for (const LegendEntry& entry : content.legend.at(row)) {
            layout.keys.append({QRect(x, rowTop, m.keyWidth(entry), m.line), entry});
            x += m.keyWidth(entry) + m.gap;
            const int width = metrics.horizontalAdvance(entry.text);
            layout.texts.append({QRect(x, rowTop, width, m.line), entry.text, font});
            x += width + m.line;
        }
        rowTop += m.line + m.gap / 2;
    }
    return layout;
}

} // namespace Chart
