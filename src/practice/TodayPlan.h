#pragma once

#include <QList>
#include <QString>

#include <optional>

class LearningMemory;
struct MemoryRecord;

// What the plan to the exam day asks of today, as it stands after the
// answers given so far today: the reviews and new questions left, and the
// minutes they take.
struct TodayPlan
{
    enum class State {
        None,    // no exam date set
        Planned, // the exam is to come
        ExamDay, // the exam is today
        Over,    // the exam date is past
        Passed,  // a pass of the class planned for is recorded
    };
    State state = State::None;
    qint64 examDay = 0;
    int daysLeft = 0;
    int reviews = 0;
    int newQuestions = 0;
    int minutes = 0;
    // The new questions of the whole day, those seen so far included.
    int dayNew = 0;

    bool done() const { return state == State::Planned && reviews == 0 && newQuestions == 0; }
};

// The exam date of the settings as a day number; none when none is set or
// it is no date.
std::optional<qint64> examDayOf(const LearningMemory& memory);

// A question answered before is due today as the plan sees it: the schedule
// makes it due, or in the last week its recall on the exam day would fall
// below the target (DayPlan::weakOnExamDay()) and it was not answered today.
bool isDueForPlan(const LearningMemory& memory, const MemoryRecord& record, qint64 today, qint64 examDay);

// Today's share of the plan for the questions with these codes (the bank's,
// each once).
TodayPlan todayPlanOf(const LearningMemory& memory, const QList<QString>& codes);
