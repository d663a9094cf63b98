#pragma once

#include <QList>
#include <QString>

// The time axis of a chart of days, in local time: from the start of the
// day before `firstMs` to the end of the day after `lastMs` (milliseconds
// since 1970), so that a single point stands inside; ticks at the starts of
// days, every so many days that there are at most five of them, labelled
// "12/7"; where the axis reaches into another year, the first tick and the
// first of each new year "2026/12/7".
struct DayTicks
{
    struct Tick
    {
        qint64 atMs = 0;
        QString label;
    };

    qint64 fromMs = 0;
    qint64 toMs = 0;
    QList<Tick> ticks;
};

DayTicks dayTicks(qint64 firstMs, qint64 lastMs);
