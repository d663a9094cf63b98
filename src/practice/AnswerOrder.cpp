/*
 * Sorts answers by time without copying them: each entry points into the caller's list, which must
 * outlive the result unchanged.
 */
#include "practice/AnswerOrder.h"

#include <algorithm>

std::vector<TimedAnswer> inTimeOrder(const QList<AnswerRecord>& answers, qint64 nowMs)
{
    std::vector<TimedAnswer> ordered;
    ordered.reserve(std::size_t(answers.size()));
    for (const AnswerRecord& answer : answers)
        ordered.push_back(TimedAnswer{std::min(answer.answeredAtMs, nowMs), &answer});
    // Stability matters because answers capped at nowMs all tie.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TimedAnswer& a, const TimedAnswer& b) { return a.atMs < b.atMs; });
    return ordered;
}
