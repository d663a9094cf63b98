#include "practice/ScoreChance.h"

#include <algorithm>

namespace ScoreChance {

namespace {

constexpr int PriorAnswers = 20;
constexpr double Prior = 0.5;

double clampChance(double chance)
{
    return std::clamp(chance, 0.0, 1.0);
}

} // namespace

double seen(double recall, bool multiple)
{
    const double r = clampChance(recall);
    const double guess = multiple ? GuessMultiple : GuessSingle;
    return r + (1 - r) * guess;
}

double unseen(int firstAnswers, int firstRight)
{
    if (firstAnswers < PriorAnswers)
        return Prior;
    return clampChance(double(firstRight) / double(firstAnswers));
}

QList<double> distribution(const QList<double>& chances)
{
    QList<double> p(chances.size() + 1, 0.0);
    p[0] = 1;
    for (qsizetype n = 0; n < chances.size(); ++n) {
        const double right = clampChance(chances.at(n));
        // From the top down, so that each entry still holds the score before question n.
        for (qsizetype k = n + 1; k >= 1; --k)
            p[k] = p[k] * (1 - right) + p[k - 1] * right;
        p[0] *= 1 - right;
    }
    return p;
}

double atLeast(const QList<double>& distribution, int passMark)
{
    double sum = 0;
    for (qsizetype k = std::max(0, passMark); k < distribution.size(); ++k)
        sum += distribution.at(k);
    return std::min(sum, 1.0);
}

double mean(const QList<double>& distribution)
{
    double sum = 0;
    for (qsizetype k = 0; k < distribution.size(); ++k)
        sum += double(k) * distribution.at(k);
    return sum;
}

int quantile(const QList<double>& distribution, double wanted)
{
    double cumulative = 0;
    for (qsizetype k = 0; k < distribution.size(); ++k) {
        cumulative += distribution.at(k);
        if (cumulative >= wanted - 1e-12)
            return int(k);
    }
    return int(std::max<qsizetype>(0, distribution.size() - 1));
}

} // namespace ScoreChance
