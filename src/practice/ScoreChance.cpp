#include "practice/ScoreChance.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

QList<QList<double>> drawnPapers(const QList<double>& chances, int mostDrawn)
{
    const qsizetype wanted = std::clamp<qsizetype>(mostDrawn, 0, chances.size());
    // g[j][s]: the chance of score s on j questions drawn from those seen so
    // far, each set of j alike likely. Adding question i + 1, a set of j holds
    // it with the chance j / (i + 1). Row j is made from row j - 1 before
    // that row takes question i + 1, hence the rows from the bottom up.
    const std::size_t width = std::size_t(wanted) + 1;
    std::vector<double> g(width * width, 0.0);
    g[0] = 1;
    for (qsizetype i = 0; i < chances.size(); ++i) {
        const double right = clampChance(chances.at(i));
        const double seenNow = double(i + 1);
        for (std::size_t j = std::size_t(std::min(i + 1, wanted)); j >= 1; --j) {
            const double with = double(j) / seenNow;
            const double without = 1 - with;
            double* row = g.data() + j * width;
            const double* below = row - width;
            row[0] = row[0] * without + below[0] * (1 - right) * with;
            for (std::size_t s = 1; s <= j; ++s)
                row[s] = row[s] * without + (below[s - 1] * right + below[s] * (1 - right)) * with;
        }
    }
    QList<QList<double>> papers;
    papers.reserve(qsizetype(width));
    for (std::size_t j = 0; j < width; ++j) {
        const auto row = g.begin() + std::ptrdiff_t(j * width);
        papers.append(QList<double>(row, row + std::ptrdiff_t(j) + 1));
    }
    return papers;
}

QList<double> drawnPaper(const QList<double>& chances, int drawn)
{
    return drawnPapers(chances, drawn).constLast();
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

double variance(const QList<double>& distribution)
{
    const double middle = mean(distribution);
    double sum = 0;
    for (qsizetype k = 0; k < distribution.size(); ++k)
        sum += (double(k) - middle) * (double(k) - middle) * distribution.at(k);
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
    // Grow from the score in the middle towards the likelier neighbour while
    // that brings the chance held nearer the share: scores are whole, and an
    // interval that always held at least the share would hold more of the
    // scores than it says, the more so the narrower the distribution.
    Interval grown;
    grown.low = grown.high = quantile(distribution, 0.5);
    grown.chance = distribution.at(grown.low);
    const int last = int(distribution.size() - 1);
    while (grown.chance < share && (grown.low > 0 || grown.high < last)) {
        const double below = grown.low > 0 ? distribution.at(grown.low - 1) : -1.0;
        const double above = grown.high < last ? distribution.at(grown.high + 1) : -1.0;
        const double added = std::max(above, below);
        if (grown.chance + added - share > share - grown.chance)
            break;
        if (above > below)
            ++grown.high;
        else
            --grown.low;
        grown.chance += added;
    }
    return grown;
}

} // namespace ScoreChance
