#include "practice/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace Fsrs {

namespace {

constexpr double MinDifficulty = 1;
constexpr double MaxDifficulty = 10;

int grade(Rating rating)
{
    return static_cast<int>(rating);
}

double clampStability(double stability)
{
    return std::clamp(stability, MinStability, MaxStability);
}

double clampDifficulty(double difficulty)
{
    return std::clamp(difficulty, MinDifficulty, MaxDifficulty);
}

double rawInitialDifficulty(const std::array<double, 21>& w, Rating rating)
{
    return w[4] - std::exp(w[5] * (grade(rating) - 1)) + 1;
}

} // namespace

Model::Model(const std::array<double, 21>& w)
    : m_w(w)
    , m_decay(w[20])
    , m_factor(std::pow(0.9, -1 / w[20]) - 1)
    , m_meanDifficulty(rawInitialDifficulty(w, Rating::Easy))
{
}

double Model::retrievability(double elapsedDays, double stability) const
{
    const double t = std::max(elapsedDays, 0.0);
    return std::pow(1 + m_factor * t / clampStability(stability), -m_decay);
}

MemoryState Model::initial(Rating rating) const
{
    return {clampStability(m_w[grade(rating) - 1]), clampDifficulty(rawInitialDifficulty(m_w, rating))};
}

MemoryState Model::next(const MemoryState& state, double elapsedDays, Rating rating) const
{
    double stability;
    if (elapsedDays < 1) {
        stability = stabilityOnSameDay(state.stability, rating);
    } else {
        const double r = retrievability(elapsedDays, state.stability);
        stability = rating == Rating::Again ? stabilityAfterLapse(state, r) : stabilityAfterRecall(state, r, rating);
    }
    return {clampStability(stability), difficultyAfter(state.difficulty, rating)};
}

double Model::difficultyAfter(double difficulty, Rating rating) const
{
    const double delta = -m_w[6] * (grade(rating) - 3);
    const double damped = difficulty + delta * (10 - difficulty) / 9;
    return clampDifficulty(m_w[7] * m_meanDifficulty + (1 - m_w[7]) * damped);
}

double Model::stabilityAfterRecall(const MemoryState& state, double retrievability, Rating rating) const
{
    const double s = state.stability;
    const double hardPenalty = rating == Rating::Hard ? m_w[15] : 1;
    const double easyBonus = rating == Rating::Easy ? m_w[16] : 1;
    const double growth = std::exp(m_w[8]) * (11 - state.difficulty) * std::pow(s, -m_w[9])
        * (std::exp(m_w[10] * (1 - retrievability)) - 1) * hardPenalty * easyBonus;
    return s * (growth + 1);
}

double Model::stabilityAfterLapse(const MemoryState& state, double retrievability) const
{
    const double s = state.stability;
    const double afterLapse = m_w[11] * std::pow(state.difficulty, -m_w[12]) * (std::pow(s + 1, m_w[13]) - 1)
        * std::exp(m_w[14] * (1 - retrievability));
    // Below S by the factor of a same-day Good, so that relearning it that day does not lift it above S.
    return std::min(afterLapse, s / std::exp(m_w[17] * m_w[18]));
}

double Model::stabilityOnSameDay(double stability, Rating rating) const
{
    double increase = std::exp(m_w[17] * (grade(rating) - 3 + m_w[18])) * std::pow(stability, -m_w[19]);
    if (rating == Rating::Good || rating == Rating::Easy)
        increase = std::max(increase, 1.0);
    return stability * increase;
}

double Model::intervalDays(double stability, double desiredRetention) const
{
    return stability / m_factor * (std::pow(desiredRetention, -1 / m_decay) - 1);
}

int Model::nextIntervalDays(double stability, double desiredRetention) const
{
    const double days = std::round(intervalDays(stability, desiredRetention));
    if (!(days >= 1)) // also NaN, from a negative retention
        return 1;
    return static_cast<int>(std::min(days, static_cast<double>(MaxIntervalDays)));
}

Card replay(const std::vector<Review>& history, const Model& model)
{
    Card card;
    for (const Review& review : history) {
        if (card.reviews == 0) {
            card.state = model.initial(review.rating);
        } else {
            card.state = model.next(card.state, static_cast<double>(review.day - card.lastDay), review.rating);
            if (review.rating == Rating::Again)
                ++card.lapses;
        }
        card.lastDay = card.reviews == 0 ? review.day : std::max(card.lastDay, review.day);
        ++card.reviews;
    }
    return card;
}

} // namespace Fsrs
