#pragma once

#include <array>
#include <cmath>
#include <cstddef>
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
inline constexpr double MinDifficulty = 1;
inline constexpr double MaxDifficulty = 10;

// The FSRS-6 formulas on weights of any number type T: double for the
// schedule, a number that carries its derivatives for fitting the weights.
// Same-day reviews (less than one day apart) change the stability by the
// short-term formula.
template <typename T>
struct Formulas
{
    using Weights = std::array<T, 21>;

    static int grade(Rating rating) { return static_cast<int>(rating); }

    static T clamped(const T& x, double low, double high)
    {
        if (x < T(low))
            return T(low);
        if (x > T(high))
            return T(high);
        return x;
    }

    // 0.9^(-1/decay) - 1: the curve passes 0.9 at the stability.
    static T factor(const Weights& w)
    {
        using std::pow;
        return pow(T(0.9), T(-1) / w[20]) - T(1);
    }

    static T retrievability(const Weights& w, const T& factor, double elapsedDays, const T& stability)
    {
        using std::pow;
        const double t = elapsedDays > 0 ? elapsedDays : 0;
        return pow(T(1) + factor * T(t) / clamped(stability, MinStability, MaxStability), -w[20]);
    }

    // D0 before clamping; D0(Easy) is the difficulty every review reverts towards.
    static T rawInitialDifficulty(const Weights& w, Rating rating)
    {
        using std::exp;
        return w[4] - exp(w[5] * T(grade(rating) - 1)) + T(1);
    }

    static void initial(const Weights& w, Rating rating, T& stability, T& difficulty)
    {
        stability = clamped(w[std::size_t(grade(rating) - 1)], MinStability, MaxStability);
        difficulty = clamped(rawInitialDifficulty(w, rating), MinDifficulty, MaxDifficulty);
    }

    // The state after a review elapsedDays after the one before; `factor` is factor(w).
    static void next(const Weights& w, const T& factor, double elapsedDays, Rating rating, T& stability, T& difficulty)
    {
        using std::exp;
        using std::pow;
        const T s = stability;
        const T d = difficulty;
        T after;
        if (elapsedDays < 1) {
            after = s * exp(w[17] * (T(grade(rating) - 3) + w[18])) * pow(s, -w[19]);
            if ((rating == Rating::Good || rating == Rating::Easy) && after < s)
                after = s;
        } else {
            const T r = retrievability(w, factor, elapsedDays, s);
            if (rating == Rating::Again) {
                after = w[11] * pow(d, -w[12]) * (pow(s + T(1), w[13]) - T(1)) * exp(w[14] * (T(1) - r));
                // Below S by the factor of a same-day Good, so that relearning
                // it that day does not lift it above S.
                const T ceiling = s / exp(w[17] * w[18]);
                if (ceiling < after)
                    after = ceiling;
            } else {
                const T hardPenalty = rating == Rating::Hard ? w[15] : T(1);
                const T easyBonus = rating == Rating::Easy ? w[16] : T(1);
                const T growth = exp(w[8]) * (T(11) - d) * pow(s, -w[9]) * (exp(w[10] * (T(1) - r)) - T(1))
                    * hardPenalty * easyBonus;
                after = s * (growth + T(1));
            }
        }
        stability = clamped(after, MinStability, MaxStability);
        const T delta = -w[6] * T(grade(rating) - 3);
        const T damped = d + delta * (T(10) - d) / T(9);
        difficulty = clamped(w[7] * rawInitialDifficulty(w, Rating::Easy) + (T(1) - w[7]) * damped, MinDifficulty,
                             MaxDifficulty);
    }
};

class Model
{
public:
    // The published default weights.
    Model()
        : Model(DefaultWeights)
    {
    }
    explicit Model(const std::array<double, 21>& w);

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

    const std::array<double, 21>& weights() const { return m_w; }

private:
    std::array<double, 21> m_w;
    double m_decay;
    double m_factor;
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
