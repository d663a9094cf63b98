#pragma once

#include "app/widgets/ChartContent.h"
#include "app/widgets/DrawnTexts.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>

namespace Chart {

// Where each part of a chart goes in a widget of a given size, measured in
// its font: the title on top, the plot with the vertical axis's labels on
// its left and the horizontal axis's under it, the axis's title, and the
// legend at the bottom. Every text gets a box as large as it needs; where
// the axis is too short for all its labels, every second (third, …) is
// shown, never one cut or on top of another.
struct Layout
{
    struct PlacedKey
    {
        QRect rect;
        LegendEntry entry;
    };

    QRect plot;
    QList<DrawnText> texts;
    QList<PlacedKey> keys; // the legend's keys, each before its text
    int tickLength = 0;
    int lineWidth = 0;  // of a line through points
    int markRadius = 0; // of a point's mark

    // Where a point in the axes' values is drawn.
    QPointF place(const Content& content, QPointF value) const;
    double xOf(const Content& content, double value) const;
    double yOf(const Content& content, double value) const;
};

Layout layOut(const Content& content, const QFont& font, QSize size);
// The least size at which every text of `content` has its room: all the
// labels of an axis of a few ticks, every so many of a longer one.
QSize leastSize(const Content& content, const QFont& font);

// The least length of an axis on which labels of `extents`, centred at
// `fractions` of its length, stand `gap` apart when every `step`-th of
// them is shown from the first.
int neededLength(const QList<double>& fractions, const QList<int>& extents, int step, int gap);
// The least step at which the labels stand apart on an axis of `length`.
int labelStep(const QList<double>& fractions, const QList<int>& extents, int length, int gap);

} // namespace Chart
