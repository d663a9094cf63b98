/*
 * Plays out a candidate's answers to a set of questions, with an FSRS model as the truth about
 * their memory. After the first answer, histories() draws each one with a chance taken from the
 * model, feeds it back into the memory state and takes the next day from that state. One generator
 * seeded from the plan serves all the draws in turn, so adding, dropping or reordering a draw
 * changes what later answers get for the same seed.
 */
#include "RecordGenerator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace RecordGenerator {

namespace {

// Uniform in [0, 1), the same on every platform.
double uniform(std::mt19937_64& random)
{
    // The top 53 bits fit a double exactly, so the largest value is 1 − 2^-53 and never rounds up
    // to 1.
    return double(random() >> 11) * 0x1.0p-53;
}

} // namespace

std::vector<FsrsFit::History> histories(const Fsrs::Model& truth, const Plan& plan)
{
    std::mt19937_64 random(plan.seed);
    std::vector<FsrsFit::History> all;
    all.reserve(std::size_t(plan.questions));
    const int firstDays = std::max(plan.days / 2, 1);
    for (int question = 0; question < plan.questions; ++question) {
        FsrsFit::History history;
        // With 300 questions and 60 days, firstDays is 30: ten questions start each day, and
        // question 299 starts on day 29.
        long long day = (long long)question * firstDays / std::max(plan.questions, 1);
        // A question seen for the first time is answered right about half the time.
        bool correct = uniform(random) < 0.5;
        Fsrs::MemoryState state = truth.initial(correct ? Fsrs::Rating::Good : Fsrs::Rating::Again);
        history.push_back({day, correct});
        long long lastDay = day;
        while (true) {
            if (!correct && uniform(random) < plan.sameDayRetry) {
                // Tried again the same day, with the answer just shown in mind.
                const bool again = uniform(random) < truth.retrievability(0, state.stability) * 0.9;
                state = truth.next(state, 0, again ? Fsrs::Rating::Good : Fsrs::Rating::Again);
                history.push_back({day, again});
            }
            const double interval = truth.intervalDays(state.stability, plan.retention) * (0.8 + 0.4 * uniform(random));
            // At least one day ahead, so the day grows on every pass and the loop ends.
            day = lastDay + std::max<long long>(1, std::llround(interval));
            if (day >= plan.days)
                break;
            const double elapsed = double(day - lastDay);
            correct = uniform(random) < truth.retrievability(elapsed, state.stability);
            state = truth.next(state, elapsed, correct ? Fsrs::Rating::Good : Fsrs::Rating::Again);
            history.push_back({day, correct});
            lastDay = day;
        }
        all.push_back(std::move(history));
    }
    return all;
}

long long answerCount(const std::vector<FsrsFit::History>& histories)
{
    long long count = 0;
    for (const FsrsFit::History& history : histories)
        count += (long long)history.size();
    return count;
}

FsrsFit::Weights fastForgetter()
{
    FsrsFit::Weights w = Fsrs::DefaultWeights;
    w[0] = 1.0;
    w[2] = 1.0;
    w[8] = 1.2;
    w[9] = 0.3;
    w[11] = 0.8;
    w[20] = 0.6;
    return w;
}

} // namespace RecordGenerator
