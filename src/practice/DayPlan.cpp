/*
 * Plain arithmetic on day numbers and counts, without state: lastNewDay() gives the cut-off
 * newQuota() spreads towards, and split() fits that quota beside the reviews.
 */
#include "practice/DayPlan.h"

#include <algorithm>
#include <cmath>

namespace DayPlan {

qint64 lastNewDay(qint64 today, qint64 examDay)
{
    return std::max(today, std::min(examDay - NewQuestionsEndBefore, examDay - 1));
}

int newQuota(qint64 day, qint64 lastNew, int unseen)
{
    if (unseen <= 0)
        return 0;
    if (day >= lastNew)
        return unseen;
    const qint64 days = lastNew - day + 1;
    // Rounds up: 10 unseen over 4 days give 3, then 3, 2 and 2 as later days ask again.
    return int((unseen + days - 1) / days);
}

int questionsIn(int minutes, double secondsPerQuestion)
{
    return std::max(1, int(std::floor(minutes * 60.0 / std::max(secondsPerQuestion, 0.1))));
}

int minutesOf(int questions, double secondsPerQuestion)
{
    // The small subtraction keeps a floating-point excess over a whole minute from adding another.
    return int(std::ceil(std::max(questions, 0) * secondsPerQuestion / 60.0 - 1e-9));
}

Split split(int due, int quota, int capacity)
{
    Split split;
    split.reviews = std::clamp(due, 0, std::max(capacity, 0));
    split.newQuestions = std::clamp(quota, 0, std::max(capacity - split.reviews, 0));
    return split;
}

} // namespace DayPlan
