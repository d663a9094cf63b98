/*
 * Works out what the plan to the exam day still asks of today, reading the learning memory without
 * changing it. todayPlanOf() first settles the cases that need no counting: no date, a recorded
 * pass, a date past or today. Otherwise it sorts the codes into unseen and due, has DayPlan split
 * the day as it stood at its start, and takes off what was answered since.
 */
#include "practice/TodayPlan.h"

#include "practice/DayPlan.h"
#include "practice/LearningMemory.h"

#include <QDate>

#include <algorithm>

std::optional<qint64> examDayOf(const LearningMemory& memory)
{
    const QDate date = QDate::fromString(memory.setting(Settings::ExamDate), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay();
}

bool isDueForPlan(const LearningMemory& memory, const MemoryRecord& record, qint64 today, qint64 examDay)
{
    if (record.reviews == 0)
        return false;
    if (record.dueDay <= today)
        return true;
    // Reviewed today already: once a day is all the last week asks.
    if (record.lastDay >= today)
        return false;
    // The time runs from the last answer to the exam day, as if no review came between: last
    // answered on day 100 with the exam on day 110, it is 10 days.
    const double recall = memory.model().retrievability(double(examDay - record.lastDay), record.stability);
    return DayPlan::weakOnExamDay(today, examDay, recall, memory.retention());
}

TodayPlan todayPlanOf(const LearningMemory& memory, const QList<QString>& codes)
{
    TodayPlan plan;
    const std::optional<qint64> examDay = examDayOf(memory);
    if (!examDay)
        return plan;
    const qint64 today = memory.today();
    plan.examDay = *examDay;
    plan.daysLeft = int(std::max<qint64>(*examDay - today, 0));
    const QString examClass = memory.setting(Settings::ExamClassLetter);
    // Checked before the dates, so a recorded pass of this class wins even on or after the exam
    // day.
    if (std::any_of(
            memory.examResults().cbegin(), memory.examResults().cend(),
            [&examClass](const ExamResultRecord& result) { return result.passed && result.examClass == examClass; })) {
        plan.state = TodayPlan::State::Passed;
        return plan;
    }
    if (today > *examDay) {
        plan.state = TodayPlan::State::Over;
        return plan;
    }
    if (today == *examDay) {
        plan.state = TodayPlan::State::ExamDay;
        return plan;
    }
    plan.state = TodayPlan::State::Planned;

    int unseen = 0;
    int due = 0;
    const qint64 lastNew = DayPlan::lastNewDay(today, *examDay);
    const QHash<QString, MemoryRecord>& records = memory.memory();
    for (const QString& code : codes) {
        const auto found = records.constFind(code);
        // A record without reviews counts as unseen, just like a missing one.
        if (found == records.cend() || found->reviews == 0)
            ++unseen;
        else if (isDueForPlan(memory, *found, today, *examDay))
            ++due;
    }
    // The day as it stood at its start: what was answered today was unseen or due then.
    const LearningMemory::TodayCounts done = memory.todayCounts();
    const double seconds = memory.secondsPerQuestion();
    const int capacity = DayPlan::questionsIn(int(memory.setting(Settings::MinutesPerDay)), seconds);
    const int quota = DayPlan::newQuota(today, lastNew, unseen + done.firstSeen);
    const DayPlan::Split day = DayPlan::split(due + done.reviewed, quota, capacity);
    plan.dayNew = day.newQuestions;
    // With 20 reviews in the split, 8 done and 15 due, 12 are left; with 25 done against those 20,
    // the clamp gives 0, not -5.
    plan.reviews = std::clamp(day.reviews - done.reviewed, 0, due);
    plan.newQuestions = std::clamp(day.newQuestions - done.firstSeen, 0, unseen);
    plan.minutes = DayPlan::minutesOf(plan.reviews + plan.newQuestions, seconds);
    return plan;
}
