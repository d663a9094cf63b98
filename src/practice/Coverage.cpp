/*
 * Sorts a question by its memory record and predicts the chance of answering it right; both
 * functions treat a null record and one without reviews as never answered.
 */
#include "practice/Coverage.h"

#include "practice/ScoreChance.h"

#include <algorithm>

Coverage coverageOf(const MemoryRecord* memory, double recall)
{
    if (!memory || memory->reviews == 0)
        return Coverage::Unseen;
    if (memory->stability < KnownStabilityDays)
        return Coverage::Learning;
    return recall >= KnownRecall ? Coverage::Known : Coverage::Slipping;
}

double chanceOn(const MemoryRecord* memory, bool multiple, qint64 day, int firstAnswers, int firstRight,
                const Fsrs::Model& model)
{
    if (!memory || memory->reviews == 0)
        return ScoreChance::unseen(firstAnswers, firstRight);
    // A day before the last review counts as no time passed.
    const double recall = model.retrievability(double(std::max<qint64>(day - memory->lastDay, 0)), memory->stability);
    return ScoreChance::seen(recall, multiple);
}
