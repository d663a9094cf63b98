#pragma once

#include "exam/ExamClass.h"
#include "practice/ProgressStore.h"

#include <QDate>
#include <QString>

#include <optional>

// A real exam's result as the candidate enters it.
struct ExamResultEntry
{
    QDate date;
    ExamClass examClass = ExamClass::A;
    // None when the candidate knows no score, only whether it was passed.
    std::optional<int> score;
    bool passed = false; // what the candidate says, without a score

    friend bool operator==(const ExamResultEntry&, const ExamResultEntry&) = default;
};

// Why the learning record cannot keep `entry`, in the program's words: a
// date after `today` or none, a score outside 0 … the class's questions.
// Empty when it can.
QString examResultProblem(const ExamResultEntry& entry, QDate today);

// What the learning record keeps of `entry`: with a score, passed when it
// reaches the class's pass mark; without one, as the candidate said.
ExamResultRecord examResultRecordOf(const ExamResultEntry& entry);
