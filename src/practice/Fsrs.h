#pragma once

#include <array>
#include <vector>

// The FSRS-6 memory model of open-spaced-repetition: how well a question is
// remembered (its stability S in days and its difficulty D from 1 to 10),
// how that changes with each review, and when to review it next. Days are
// the program's whole day numbers; a review on the day of the one before
// has 0 elapsed days.
namespace Fsrs {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct MemoryState
{
    double stability = 0;
    double difficulty = 0;
};

// w0 to w20 as published for FSRS-6; w20 is the decay of the forgetting curve.
inline constexpr std::array<double, 21> DefaultWeights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                                       0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                                       1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double MinStability = 0.001;
inline constexpr double MaxStability = 36500;
inline constexpr int MaxIntervalDays = 36500;

class Model
{
public:
    explicit Model(const std::array<double, 21>& w = DefaultWeights);

    // The chance of recall elapsedDays after the last review: 1 at 0 days,
    // 0.9 at stability days. A negative elapsedDays counts as 0.
    double retrievability(double elapsedDays, double stability) const;

    // The state after the first review.
    MemoryState initial(Rating rating) const;
    // The state after a later review, elapsedDays after the one before. Less
    // than one day (also a negative count) is a review on the same day.
    MemoryState next(const MemoryState& state, double elapsedDays, Rating rating) const;

    // The days after which the chance of recall falls to desiredRetention.
    double intervalDays(double stability, double desiredRetention) const;
    // intervalDays rounded, from 1 to MaxIntervalDays.
    int nextIntervalDays(double stability, double desiredRetention) const;

private:
    double difficultyAfter(double difficulty, Rating rating) const;
    double stabilityAfterRecall(const MemoryState& state, double retrievability, Rating rating) const;
    double stabilityAfterLapse(const MemoryState& state, double retrievability) const;
    double stabilityOnSameDay(double stability, Rating rating) const;

    std::array<double, 21> m_w;
    double m_decay;
    double m_factor;
    // D0(Easy) before clamping: the difficulty every review reverts towards.
    double m_meanDifficulty;
};

struct Review
{
    long long day;
    Rating rating;
};

struct Card
{
    MemoryState state;
    long long lastDay = 0;
    int reviews = 0;
    // Again after the first review.
    int lapses = 0;
};

// The card after its reviews, oldest first. A day before the previous
// review's counts as that same day.
Card replay(const std::vector<Review>& history, const Model& model = Model());

} // namespace Fsrs
