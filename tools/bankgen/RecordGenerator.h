#pragma once

#include "practice/Fsrs.h"
#include "practice/FsrsFit.h"

#include <cstdint>
#include <vector>

// Synthetic answer histories of a candidate whose memory follows a known
// FSRS model, for the tests and benchmarks of the fit.
namespace RecordGenerator {

struct Plan
{
    int questions = 300;
    // New questions are first seen over the first half of these days.
    int days = 60;
    // Each question comes again when the candidate's recall falls to this,
    // give or take a fifth of the interval.
    double retention = 0.85;
    // A wrong answer is tried again the same day with this chance.
    double sameDayRetry = 0.5;
    std::uint64_t seed = 1;
};

// One history per question, oldest answer first; each answer right with the
// chance of recall that `truth` gives.
std::vector<FsrsFit::History> histories(const Fsrs::Model& truth, const Plan& plan);

// A candidate who forgets faster than the published weights say, and whose
// first answers and lapses hold better: a record a fit can improve on.
FsrsFit::Weights fastForgetter();

// The answers in all.
long long answerCount(const std::vector<FsrsFit::History>& histories);

} // namespace RecordGenerator
