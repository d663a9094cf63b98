#pragma once

#include "exam/ExamClass.h"
#include "practice/LearningMemory.h"
#include "readiness/Readiness.h"

#include <QList>

#include <optional>

// The plan to the exam day: from today to the eve of the exam, the reviews
// the schedule makes due and the new questions spread evenly up to a week
// before it, as many as the candidate's minutes a day hold (reviews first,
// what does not fit waiting for the next day); in the last week the
// questions whose recall on the day would fall below the target are due too,
// those that add most to the expected score first. Every review is
// taken to go as the memory model expects: the memory after it is the
// average of a right and a wrong answer, weighed by the chance of each.
//
// Deterministic for a given record and day.
struct PlanSettings
{
    qint64 examDay = 0;
    ExamClass examClass = ExamClass::A;
    int minutesPerDay = 30;
    double secondsPerQuestion = 8; // a question studied on a day, answers brought back included
    double retention = 0.9;
    // What was answered today before the plan was drawn.
    LearningMemory::TodayCounts doneToday;
};

struct PlanDay
{
    qint64 day = 0;
    int reviews = 0;
    int newQuestions = 0;

    friend bool operator==(const PlanDay&, const PlanDay&) = default;
};

struct ExamDayPlan
{
    // Today (with what is left of it) to the eve of the exam.
    QList<PlanDay> days;
    // Every question is seen by the cut-off and no review is left waiting
    // on the eve of the exam.
    bool fits = true;
    // When it does not fit: the minutes a day that would hold the plan (0
    // when not even a whole day's would), and the first later exam date the
    // minutes set would reach (none within a year).
    int neededMinutes = 0;
    std::optional<qint64> reachableDay;
    // The class's paper on the exam day if the plan is kept, and if study
    // stops today; canFill false when the bank cannot fill the paper.
    bool canFill = false;
    double passKept = 0;
    double passStopped = 0;
};

// The class the candidate sits, as the settings keep it.
ExamClass examClassOf(const LearningMemory& memory);

// The latest exam date the search for a later one looks at, in days after the date set.
inline constexpr int LatestPostponement = 365;

ExamDayPlan examDayPlanOf(const ReadinessOutline& outline, const ReadinessRecord& record, const PlanSettings& settings);
