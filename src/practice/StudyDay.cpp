#include "practice/StudyDay.h"

#include <QDate>
#include <QDateTime>

namespace StudyDay {

qint64 of(qint64 utcMilliseconds)
{
    constexpr qint64 DayStartsAfterMidnightSeconds = 4 * 3600;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMilliseconds, Qt::LocalTime);
    return local.addSecs(-DayStartsAfterMidnightSeconds).date().toJulianDay();
}

} // namespace StudyDay
