/*
 * Measures how far predicted chances miss the real outcomes and corrects later predictions by that
 * much. Answers go into a grid of weighted sums, by chance and by time since the last answer.
 * finish() turns the sums into one shift for each cell, and apply() adds the shift of the cell a
 * prediction falls in. Sums added or restored after finish() move no chance until it runs again.
 */
#include "practice/ChanceCalibration.h"

#include <algorithm>
#include <cmath>

namespace {

// Weights are measured from the start of 2026.
constexpr qint64 WeightEpochMs = 1'767'225'600'000;
constexpr double DayMs = 24.0 * 3600 * 1000;
// 2 to the power of this much stays well inside a double, sums of millions of them too.
constexpr double MostHalvings = 1000;

} // namespace

double ChanceCalibration::weightAt(qint64 atMs)
{
    // Negative before the epoch: 14 days after it the weight is 4, 7 days before it 0.5.
    const double halvings = double(atMs - WeightEpochMs) / DayMs / HalfLifeDays;
    return std::exp2(std::clamp(halvings, -MostHalvings, MostHalvings));
}

int ChanceCalibration::binOf(double predicted)
{
    // 0.37 falls in bin 7; a prediction of 1.0 gives 20 and is clamped into the last bin, 19.
    return std::clamp(int(predicted * Bins), 0, Bins - 1);
}

int ChanceCalibration::spanOf(double elapsedDays, LastAnswer last)
{
    // A time equal to a bound belongs to the later span: exactly 1 day gives span 4, or 12 after a
    // wrong answer.
    const int since = int(std::upper_bound(SinceBounds.begin(), SinceBounds.end(), elapsedDays) - SinceBounds.begin());
    return last == LastAnswer::Right ? since : SinceSpans + since;
}

ChanceCalibration::Place ChanceCalibration::add(double predicted, double elapsedDays, LastAnswer last, bool right,
                                                qint64 atMs)
{
    const double chance = std::clamp(predicted, 0.0, 1.0);
    const double weight = weightAt(atMs);
    const Place place{binOf(chance), spanOf(elapsedDays, last)};
    Group& group = m_groups[std::size_t(place.bin)][std::size_t(place.span)];
    group.answers += weight;
    group.predicted += weight * chance;
    if (right)
        group.right += weight;
    return place;
}

void ChanceCalibration::restore(Place place, const Group& group)
{
    if (place.bin < 0 || place.bin >= Bins || place.span < 0 || place.span >= Spans)
        return;
    // Overwrites the sums instead of adding to them, so restoring must come before any add() to
    // that group.
    m_groups[std::size_t(place.bin)][std::size_t(place.span)] = group;
}

bool ChanceCalibration::isEmpty() const
{
    return std::all_of(m_groups.begin(), m_groups.end(), [](const std::array<Group, Spans>& groups) {
        return std::all_of(groups.begin(), groups.end(), [](const Group& group) { return group.answers == 0; });
    });
}

void ChanceCalibration::finish(qint64 nowMs)
{
    // The sums in the weights of now: an answer of now weighs one.
    const double scale = 1 / weightAt(nowMs);
    const auto now = [scale](const Group& group) {
        return Group{group.answers * scale, group.right * scale, group.predicted * scale};
    };
    // Each chance group's share right, drawn towards its mean prediction by
    // the prior answers; each of its groups by time, drawn towards that.
    m_weighed = 0;
    for (int bin = 0; bin < Bins; ++bin) {
        Group sum;
        for (const Group& group : m_groups[bin]) {
            sum.answers += group.answers;
            sum.right += group.right;
            sum.predicted += group.predicted;
        }
        const Group whole = now(sum);
        m_weighed += whole.answers;
        // An empty bin has no mean of its own, so its middle stands in: 0.375 for bin 7.
        const double mean = whole.answers > 0 ? whole.predicted / whole.answers : (bin + 0.5) / Bins;
        // Weights of 20 answers and 12 right with mean 0.8 give (12 + 16) / 40 = 0.7.
        const double wholeShare = (whole.right + PriorAnswers * mean) / (whole.answers + PriorAnswers);
        for (int span = 0; span < Spans; ++span) {
            const Group group = now(m_groups[bin][span]);
            const double groupMean = group.answers > 0 ? group.predicted / group.answers : mean;
            // Carries over the bin's miss, not its share, because a span's predictions may average
            // higher or lower than the bin's.
            const double expected = wholeShare + (groupMean - mean);
            const double share = (group.right + PriorAnswers * expected) / (group.answers + PriorAnswers);
            // Without answers the share comes out at the mean itself, which leaves a shift of 0.
            m_shift[bin][span] = share - groupMean;
        }
    }
}

double ChanceCalibration::apply(double predicted, double elapsedDays, LastAnswer last) const
{
    return std::clamp(predicted + m_shift[binOf(predicted)][spanOf(elapsedDays, last)], 0.0, 1.0);
}
