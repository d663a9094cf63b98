#pragma once

#include <QtGlobal>

// The program's day numbers: a day starts at 04:00 local time, so that an
// evening's study past midnight still counts to that evening's day.
namespace StudyDay {

// The milliseconds of a day: what a span of time in milliseconds is divided
// by to give it in days.
inline constexpr qint64 DayMs = 24 * 3600 * 1000;

// The day of a time given in milliseconds since 1970, UTC.
qint64 of(qint64 utcMilliseconds);

// When `day` starts, in milliseconds since 1970, UTC.
qint64 startMs(qint64 day);

} // namespace StudyDay
