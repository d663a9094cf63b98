#pragma once

#include "practice/ProgressStore.h"

#include <vector>

// An answer at the time the schedule counts it.
struct TimedAnswer
{
    qint64 atMs = 0;
    const AnswerRecord* answer = nullptr;
};

// The answers in the order of their times, those of the same time as given;
// an answer dated after `nowMs` counts as given then.
std::vector<TimedAnswer> inTimeOrder(const QList<AnswerRecord>& answers, qint64 nowMs);
