#pragma once

#include "practice/Fsrs.h"
#include "practice/ProgressStore.h"

#include <QList>
#include <QString>

// What the candidate's record says of one question today.
enum class Coverage {
    Unseen,   // never answered
    Learning, // answered, not yet known
    Known,    // predicted recall at least 0.9 and stability at least 21 days
    Slipping, // was known (stability of 21 days or more), recall now below 0.9
};

inline constexpr double KnownRecall = 0.9;
inline constexpr double KnownStabilityDays = 21;

// `memory` is null for a question never answered; `recall` is what the
// schedule predicts of it now.
Coverage coverageOf(const MemoryRecord* memory, double recall);

// The chance of a right answer on `day`: recalled, or else guessed, for a
// question answered before; the candidate's accuracy at first sight for one
// never answered.
double chanceOn(const MemoryRecord* memory, bool multiple, qint64 day, int firstAnswers, int firstRight,
                const Fsrs::Model& model = Fsrs::Model());
