/*
 * Binds the formulas to one set of weights in double and replays review histories through them.
 * The curve's factor depends on the weights alone, so the constructor works it out once and each
 * later call takes it ready-made.
 */
#include "practice/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace Fsrs {

using Plain = Formulas<double>;

Model::Model(const std::array<double, 21>& w)
    : m_w(w)
    , m_decay(w[20])
    , m_factor(Plain::factor(w))
{
}

double Model::retrievability(double elapsedDays, double stability) const
{
    return Plain::retrievability(m_w, m_factor, elapsedDays, stability);
}

MemoryState Model::initial(Rating rating) const
{
    MemoryState state;
    Plain::initial(m_w, rating, state.stability, state.difficulty);
    return state;
}

MemoryState Model::next(const MemoryState& state, double elapsedDays, Rating rating) const
{
    MemoryState after = state;
    Plain::next(m_w, m_factor, elapsedDays, rating, after.stability, after.difficulty);
    return after;
}

double Model::intervalDays(double stability, double desiredRetention) const
{
    // The curve solved for time: retention 0.9 makes the bracket equal m_factor, so a stability of
    // 10 gives 10 days.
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
        // The last day does not go back. Days 10, 8, 12 give gaps of -2, taken as the same day,
        // and then 2, not 4.
        card.lastDay = card.reviews == 0 ? review.day : std::max(card.lastDay, review.day);
        ++card.reviews;
    }
    return card;
}

} // namespace Fsrs
