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

void ChanceCalibration::add(double predicted, double elapsedDays, bool right)
{
    const double chance = std::clamp(predicted, 0.0, 1.0);
    for (Group* group : {&m_bins[binOf(chance)], &m_groups[binOf(chance)][spanOf(elapsedDays)]}) {
        group->answers += 1;
        group->predicted += chance;
        if (right)
            group->right += 1;
    }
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
