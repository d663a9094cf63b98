/*
 * Supplies a clock that counts from its creation and turns a time left into text.
 */
#include "exam/ExamClock.h"

#include <QElapsedTimer>

#include <memory>

namespace ExamClock {

Source steady()
{
    // Copies of the returned function share this timer, which lives as long as the last of them.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

QString minutesSeconds(qint64 milliseconds)
{
    // Adding 999 rounds up: 1 ms and 1000 ms both give 1, 1001 ms gives 2. Minutes are not carried
    // into hours, so 90 minutes show as "90:00".
    const qint64 seconds = milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace ExamClock
