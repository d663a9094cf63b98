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

QList<double> drawnPaper(const QList<double>& chances, int drawn)
{
    const qsizetype wanted = std::clamp<qsizetype>(drawn, 0, chances.size());
    // g[j][s]: the chance of score s on j questions drawn from those seen so
    // far, each set of j alike likely. Adding question i + 1, a set of j holds
    // it with the chance j / (i + 1).
    const qsizetype width = wanted + 1;
    QList<double> g(width * width, 0.0);
    auto at = [&g, width](qsizetype j, qsizetype s) -> double& { return g[j * width + s]; };
    at(0, 0) = 1;
    for (qsizetype i = 0; i < chances.size(); ++i) {
        const double right = clampChance(chances.at(i));
        const double seenNow = double(i + 1);
        for (qsizetype j = std::min(i + 1, wanted); j >= 1; --j) {
            const double without = (seenNow - double(j)) / seenNow;
            const double with = double(j) / seenNow;
            for (qsizetype s = j; s >= 0; --s) {
                const double added = (s > 0 ? at(j - 1, s - 1) * right : 0.0) + at(j - 1, s) * (1 - right);
                at(j, s) = at(j, s) * without + added * with;
            }
        }
    }
    return QList<double>(g.begin() + wanted * width, g.end());
}

QList<double> convolve(const QList<double>& a, const QList<double>& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    QList<double> sum(a.size() + b.size() - 1, 0.0);
    for (qsizetype i = 0; i < a.size(); ++i)
        for (qsizetype j = 0; j < b.size(); ++j)
            sum[i + j] += a.at(i) * b.at(j);
    return sum;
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

Interval interval(const QList<double>& distribution, double share)
{
    if (distribution.isEmpty())
        return {};
    // Grow from the score in the middle towards the likelier neighbour.
    Interval grown;
    grown.low = grown.high = quantile(distribution, 0.5);
    grown.chance = distribution.at(grown.low);
    const int last = int(distribution.size() - 1);
    while (grown.chance < share && (grown.low > 0 || grown.high < last)) {
        const double below = grown.low > 0 ? distribution.at(grown.low - 1) : -1.0;
        const double above = grown.high < last ? distribution.at(grown.high + 1) : -1.0;
        Interval next = grown;
        if (above > below) {
            ++next.high;
            next.chance += above;
        } else {
            --next.low;
            next.chance += below;
        }
        // Stop one short when that comes closer to the share asked for.
        if (next.chance >= share && share - grown.chance < next.chance - share)
            break;
        grown = next;
    }
    return grown;
}

} // namespace ScoreChance
