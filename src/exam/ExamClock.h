#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The exam's time, read through a source that tests can drive by hand.
namespace ExamClock {

// Milliseconds of a clock that never goes back.
using Source = std::function<qint64()>;

// The system's monotonic clock.
Source steady();

// "mm:ss" of a time left, counted in whole seconds rounded up, so that "00:00"
// shows only when no time is left: 59'001 ms are "01:00".
QString minutesSeconds(qint64 milliseconds);

} // namespace ExamClock
