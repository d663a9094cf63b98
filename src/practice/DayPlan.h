#pragma once

#include <QtGlobal>

// How a plan to the exam day shares out each day's study: the new questions
// spread evenly over the days up to a cut-off a week before the exam, and
// the reviews due before new questions when the day's minutes cannot hold
// both. Days are StudyDay numbers.
namespace DayPlan {

// The last new question comes this many days before the exam: a question
// first seen then is reviewed about three times before the day (after about
// one, two and four days as the schedule spaces a question answered right),
// which takes its recall on the day from about 75 % to above 90 %; the days
// between are left to the reviews and to the questions still weak.
inline constexpr int NewQuestionsEndBefore = 7;

// The days from the cut-off to the eve of the exam.
inline bool isLastWeek(qint64 day, qint64 examDay)
{
    return day >= examDay - NewQuestionsEndBefore && day < examDay;
}

// The last day that brings new questions: a week before the exam, or today
// when that is past; never the exam day itself.
qint64 lastNewDay(qint64 today, qint64 examDay);

// The new questions of `day`, of `unseen` not yet seen at its start: an
// even share of the days left up to `lastNew` (rounded up); all that are
// left after it.
int newQuota(qint64 day, qint64 lastNew, int unseen);

// In the last week before the exam, a question seen before is due also when
// its recall on the exam day, left alone, would fall below the target: so
// that it is fresh on the day.
inline bool weakOnExamDay(qint64 day, qint64 examDay, double recallOnExamDay, double target)
{
    return isLastWeek(day, examDay) && recallOnExamDay < target;
}

// The questions `minutes` hold at `secondsPerQuestion` each; at least one.
int questionsIn(int minutes, double secondsPerQuestion);

// The minutes `questions` take, rounded up.
int minutesOf(int questions, double secondsPerQuestion);

struct Split
{
    int reviews = 0;
    int newQuestions = 0;
};
// A day's share of `due` reviews and `quota` new questions within `capacity`
// questions: reviews first.
Split split(int due, int quota, int capacity);

} // namespace DayPlan
