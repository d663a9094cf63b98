#include "practice/FsrsFit.h"

#include "practice/DualNumber.h"

#include <Eigen/Core>
#include <LBFGSB.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace FsrsFit {

const Weights LowerBounds{0.001, 0.001, 0.001, 0.001, 1.0, 0.001, 0.001, 0.001, 0.0, 0.0, 0.001,
                          0.001, 0.001, 0.001, 0.0,   0.0, 1.0,   0.0,   0.0,   0.0, 0.1};
const Weights UpperBounds{100.0, 100.0, 100.0, 100.0, 10.0, 4.0, 4.0, 0.75, 4.5, 0.8, 3.5,
                          5.0,   0.25,  0.9,   4.0,   1.0,  6.0, 2.0, 2.0,  0.8, 0.8};
const Weights DefaultSpread{6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                            0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};

namespace {

using Dual = DualNumber<21>;

// A prediction is never quite certain, so that one surprise costs a bounded loss.
constexpr double LeastChance = 1e-4;
// The pull towards the defaults: the loss of one answer for each weight one
// spread away from its default.
constexpr double PullPerSpread = 1.0;

Fsrs::Rating ratingOf(bool correct)
{
    return correct ? Fsrs::Rating::Good : Fsrs::Rating::Again;
}

// Adds to `sum` the log loss of every answer on days [fromDay, toDay) that
// comes a day or more after the question's answer before it, predicted from
// the state the answers before it left.
template <typename T>
void addLoss(const std::vector<History>& histories, const std::array<T, 21>& w, long long fromDay, long long toDay,
             T& sum, long long& predictions)
{
    using std::log;
    using F = Fsrs::Formulas<T>;
    const T factor = F::factor(w);
    for (const History& history : histories) {
        if (history.size() < 2 || history.front().day >= toDay)
            continue;
        T stability;
        T difficulty;
        F::initial(w, ratingOf(history.front().correct), stability, difficulty);
        long long lastDay = history.front().day;
        for (std::size_t i = 1; i < history.size(); ++i) {
            const Answer& answer = history[i];
            // A day before the answer before counts as that same day.
            const long long day = std::max(answer.day, lastDay);
            if (day >= toDay)
                break;
            const double elapsed = double(day - lastDay);
            if (elapsed >= 1 && day >= fromDay) {
                const T recall
                    = F::clamped(F::retrievability(w, factor, elapsed, stability), LeastChance, 1 - LeastChance);
                sum -= answer.correct ? log(recall) : log(T(1) - recall);
                ++predictions;
            }
            F::next(w, factor, elapsed, ratingOf(answer.correct), stability, difficulty);
            lastDay = day;
        }
    }
}

struct Cancelled
{
};

// What L-BFGS-B minimises: the mean log loss of the answers before a day,
// with the pull towards the defaults, and its gradient.
class Objective
{
public:
    Objective(const std::vector<History>& histories, long long toDay, const Options& options)
        : m_histories(histories)
        , m_toDay(toDay)
        , m_options(options)
    {
    }

    double operator()(const Eigen::VectorXd& x, Eigen::VectorXd& gradient)
    {
        if (m_options.cancelled && m_options.cancelled())
            throw Cancelled();
        Weights w;
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = x[Eigen::Index(i)];
        const Loss loss = logLoss(m_histories, w, std::numeric_limits<long long>::min(), m_toDay, true);
        const double count = double(std::max<long long>(loss.predictions, 1));
        double value = loss.sum;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const double away = (w[i] - Fsrs::DefaultWeights[i]) / DefaultSpread[i];
            value += PullPerSpread * away * away;
            gradient[Eigen::Index(i)] = (loss.gradient[i] + 2 * PullPerSpread * away / DefaultSpread[i]) / count;
        }
        value /= count;
        if (std::isfinite(value) && value < m_best) {
            m_best = value;
            m_bestWeights = w;
        }
        return value;
    }

    // The weights of the lowest value met, for a search that ends in an error.
    const Weights& bestWeights() const { return m_bestWeights; }

private:
    const std::vector<History>& m_histories;
    long long m_toDay;
    const Options& m_options;
    double m_best = std::numeric_limits<double>::infinity();
    Weights m_bestWeights = Fsrs::DefaultWeights;
};

// The weights that minimise the objective of the answers before `toDay`, from `start`.
Weights minimise(const std::vector<History>& histories, long long toDay, const Weights& start, const Options& options)
{
    Objective objective(histories, toDay, options);
    Eigen::VectorXd x(21);
    Eigen::VectorXd lower(21);
    Eigen::VectorXd upper(21);
    for (Eigen::Index i = 0; i < 21; ++i) {
        x[i] = start[std::size_t(i)];
        lower[i] = LowerBounds[std::size_t(i)];
        upper[i] = UpperBounds[std::size_t(i)];
    }
    LBFGSpp::LBFGSBParam<double> parameters;
    parameters.epsilon = 1e-6;
    parameters.max_iterations = 200;
    LBFGSpp::LBFGSBSolver<double> solver(parameters);
    double value = 0;
    try {
        solver.minimize(objective, x, value, lower, upper);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // The line search gave up near the minimum: the best point met stands.
    }
    return objective.bestWeights();
}

// The first day of the held-out part: the latest `share` of the predicted answers.
long long heldOutFrom(const std::vector<History>& histories, double share, long long& predictions)
{
    std::vector<long long> days;
    for (const History& history : histories) {
        long long lastDay = history.empty() ? 0 : history.front().day;
        for (std::size_t i = 1; i < history.size(); ++i) {
            const long long day = std::max(history[i].day, lastDay);
            if (day - lastDay >= 1)
                days.push_back(day);
            lastDay = day;
        }
    }
    predictions = (long long)days.size();
    if (days.empty())
        return 0;
    const auto at = days.begin() + std::ptrdiff_t(double(days.size()) * (1 - share));
    std::nth_element(days.begin(), at, days.end());
    return *at;
}

} // namespace

Loss logLoss(const std::vector<History>& histories, const Weights& weights, long long fromDay, long long toDay,
             bool withGradient)
{
    Loss loss;
    if (!withGradient) {
        addLoss(histories, weights, fromDay, toDay, loss.sum, loss.predictions);
        return loss;
    }
    std::array<Dual, 21> w;
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = Dual::variable(weights[i], i);
    Dual sum;
    addLoss(histories, w, fromDay, toDay, sum, loss.predictions);
    loss.sum = sum.value;
    loss.gradient = sum.derivatives;
    return loss;
}

Result fit(const std::vector<History>& histories, const Options& options)
{
    Result result;
    const long long cut = heldOutFrom(histories, options.heldOutShare, result.predictions);
    if (result.predictions < options.minPredictions)
        return result;
    constexpr long long Always = std::numeric_limits<long long>::max();
    const Loss heldOutOfDefaults = logLoss(histories, Fsrs::DefaultWeights, cut, Always, false);
    if (heldOutOfDefaults.predictions == 0 || heldOutOfDefaults.predictions == result.predictions)
        return result;
    try {
        const Weights onEarlier = minimise(histories, cut, Fsrs::DefaultWeights, options);
        const Loss heldOut = logLoss(histories, onEarlier, cut, Always, false);
        result.defaultHeldOutLoss = heldOutOfDefaults.mean();
        result.heldOutLoss = heldOut.mean();
        if (!(result.heldOutLoss < result.defaultHeldOutLoss))
            return result;
        // Better than the defaults on answers it has not seen: fitted again
        // to the whole record, from where the first fit ended.
        result.weights = minimise(histories, Always, onEarlier, options);
        result.fitted = true;
    } catch (const Cancelled&) {
        return Result{.predictions = result.predictions};
    }
    return result;
}

} // namespace FsrsFit
