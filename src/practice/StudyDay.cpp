/*
 * Converts between UTC milliseconds and Julian day numbers of days that begin at 04:00 local time.
 */
#include "practice/StudyDay.h"

#include <QDate>
#include <QDateTime>

namespace StudyDay {

namespace {

constexpr qint64 DayStartsAfterMidnightSeconds = 4 * 3600;

} // namespace

qint64 of(qint64 utcMilliseconds)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMilliseconds, Qt::LocalTime);
    // 03:59 on the 5th shifts to 23:59 on the 4th and counts to the 4th.
    return local.addSecs(-DayStartsAfterMidnightSeconds).date().toJulianDay();
}

qint64 startMs(qint64 day)
{
    const QDateTime start(QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(DayStartsAfterMidnightSeconds)),
                          Qt::LocalTime);
    return start.toMSecsSinceEpoch();
}

} // namespace StudyDay
