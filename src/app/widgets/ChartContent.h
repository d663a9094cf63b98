#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

// What a painted chart shows, in the values of its axes; PaintedChart lays it
// out and paints it. Colours are given by the chart that fills it in (from
// ThemeColours), except the texts', the axes' and the grid's, which come
// from the palette when it is painted.
namespace Chart {

// A value on an axis with the text that names it.
struct Tick
{
    double value = 0;
    QString label;
};

struct Axis
{
    double min = 0;
    double max = 1;
    QList<Tick> ticks; // in the order of their values
    QString title;     // under the labels of the horizontal axis; none on the vertical one
    bool grid = false; // a line across the plot at each tick
};

// How a value is marked at a point: the points of a line, a mark of its own,
// the key in the legend. A star stands out from the rest: it marks what
// happened for real, filled or only outlined.
enum class Shape { Circle, Diamond, Ring, Star, HollowStar };

// One part of a bar: from the end of the part before (or zero) up by `value`.
struct BarPart
{
    double value = 0;
    QColor colour;
};

// A bar standing at `at` on the horizontal axis, its parts stacked.
struct Bar
{
    double at = 0;
    QList<BarPart> parts;
};

// A line through points in the order given, with a mark at each.
struct Line
{
    QList<QPointF> points;
    QColor colour;
    Shape shape = Shape::Circle;
};

// A dashed line across the plot at a value of the vertical axis: a mark to
// reach, such as a pass mark.
struct Rule
{
    double value = 0;
    QColor colour;
};

// A single marked point.
struct Mark
{
    QPointF at;
    QColor colour;
    Shape shape = Shape::Diamond;
};

// What a line of the legend shows before its text.
enum class Key { Bar, Line, Rule, Mark };

struct LegendEntry
{
    Key key = Key::Bar;
    QColor colour;
    QString text;
    Shape shape = Shape::Circle; // of a line's or a mark's key
};

struct Content
{
    QString title;
    Axis x;
    Axis y;
    // The width of a bar, in values of the horizontal axis.
    double barWidth = 0.6;
    QList<Bar> bars;
    QList<Rule> rules;
    QList<Line> lines;
    QList<Mark> marks;
    // The legend under the chart, one row a list, each row centred.
    QList<QList<LegendEntry>> legend;
};

} // namespace Chart
