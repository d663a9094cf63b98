#include "app/widgets/DayTicks.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

constexpr qint64 MostTicks = 5;

qint64 startMs(const QDate& day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// The least of the usual steps (a day, a week, a month, …) that leaves at
// most MostTicks ticks on `days` days.
qint64 stepFor(qint64 days)
{
    constexpr std::array<qint64, 10> Steps{1, 2, 3, 7, 14, 30, 61, 91, 182, 365};
    for (const qint64 step : Steps) {
        // For 5 days, step 1 would give 6 ticks, while step 2 gives 5 / 2 + 1 = 3.
        if (days / step + 1 <= MostTicks)
            return step;
    }
    // From 1825 days on even 365 gives a sixth tick, so the step doubles until the ticks fit.
    qint64 step = Steps.back();
    while (days / step + 1 > MostTicks)
        step *= 2;
    return step;
}

} // namespace

DayTicks dayTicks(qint64 firstMs, qint64 lastMs)
{
    const QDate from = QDateTime::fromMSecsSinceEpoch(std::min(firstMs, lastMs)).date().addDays(-1);
    const QDate to = QDateTime::fromMSecsSinceEpoch(std::max(firstMs, lastMs)).date().addDays(2);
    DayTicks axis;
    axis.fromMs = startMs(from);
    axis.toMs = startMs(to);
    const qint64 days = from.daysTo(to);
    const qint64 step = stepFor(days);
    // Where the axis reaches into another year, its first tick and the first
    // of each new year name the year: the others are as narrow as within a year.
    const bool years = from.year() != to.year();
    int shownYear = 0;
    for (qint64 day = 0; day <= days; day += step) {
        const QDate date = from.addDays(day);
        const bool withYear = years && date.year() != shownYear;
        shownYear = date.year();
        axis.ticks.append(
            {startMs(date), date.toString(withYear ? QStringLiteral("yyyy/M/d") : QStringLiteral("M/d"))});
    }
    return axis;
}
