#include "practice/ChanceCalibration.h"

#include <algorithm>

int ChanceCalibration::binOf(double predicted)
{
    return std::clamp(int(predicted * Bins), 0, Bins - 1);
}

int ChanceCalibration::spanOf(double elapsedDays)
{
    return int(std::upper_bound(SinceBounds.begin(), SinceBounds.end(), elapsedDays) - SinceBounds.begin());
}

ChanceCalibration::Place ChanceCalibration::add(double predicted, double elapsedDays, bool right)
{
    const double chance = std::clamp(predicted, 0.0, 1.0);
    const Place place{binOf(chance), spanOf(elapsedDays)};
    for (Group* group : {&m_bins[std::size_t(place.bin)], &m_groups[std::size_t(place.bin)][std::size_t(place.span)]}) {
        group->answers += 1;
        group->predicted += chance;
        if (right)
            group->right += 1;
    }
    return place;
}

void ChanceCalibration::restore(Place place, const Group& group)
{
    if (place.bin < 0 || place.bin >= Bins || place.span < 0 || place.span >= Spans)
        return;
    Group& kept = m_groups[std::size_t(place.bin)][std::size_t(place.span)];
    Group& whole = m_bins[std::size_t(place.bin)];
    whole.answers += group.answers - kept.answers;
    whole.right += group.right - kept.right;
    whole.predicted += group.predicted - kept.predicted;
    kept = group;
}

bool ChanceCalibration::isEmpty() const
{
    return std::all_of(m_bins.begin(), m_bins.end(), [](const Group& group) { return group.answers == 0; });
}

void ChanceCalibration::finish()
{
    // Each chance group's share right, drawn towards its mean prediction by
    // the prior answers; each of its groups by time, drawn towards that.
    for (int bin = 0; bin < Bins; ++bin) {
        const Group& whole = m_bins[bin];
        const double mean = whole.answers > 0 ? whole.predicted / whole.answers : (bin + 0.5) / Bins;
        const double wholeShare = (whole.right + PriorAnswers * mean) / (whole.answers + PriorAnswers);
        for (int span = 0; span < Spans; ++span) {
            const Group& group = m_groups[bin][span];
            const double groupMean = group.answers > 0 ? group.predicted / group.answers : mean;
            const double expected = wholeShare + (groupMean - mean);
            const double share = (group.right + PriorAnswers * expected) / (group.answers + PriorAnswers);
            m_shift[bin][span] = share - groupMean;
        }
    }
}

double ChanceCalibration::apply(double predicted, double elapsedDays) const
{
    return std::clamp(predicted + m_shift[binOf(predicted)][spanOf(elapsedDays)], 0.0, 1.0);
}
