#pragma once

#include "practice/ProgressStore.h"

#include <QtGlobal>

// How the handed-in mocks' scores bore out the score expected of their
// papers: the error every question's chance may share beyond what the
// calibration can rule out. A score off its expectation by more than the
// paper's own variance allows says the chances were off together; the
// measure starts from PriorError and follows the mocks as they add up, recent
// ones weighing more, as the calibration's answers do.
class PaperCheck
{
public:
    // The shared error, in log-odds, of a candidate without mocks yet, as the
    // simulated candidates showed it (docs/readiness.md).
    static constexpr double PriorError = 0.2;
    // The prior is worth this many mocks: one mock's surprise says little of a
    // variance.
    static constexpr double PriorMocks = 20;
    // The least slope, in points a log-odds, of a paper that counts.
    static constexpr double MinSlope = 1;

    // A mock handed in; one without its expected score is passed over.
    void add(const MockRecord& mock);
    // The variance, in log-odds squared, of the error the chances share, as
    // the mocks weigh at `nowMs`.
    double sharedVariance(qint64 nowMs) const;

    friend bool operator==(const PaperCheck&, const PaperCheck&) = default;

private:
    // Sums in the calibration's growing weights.
    double m_weights = 0;
    double m_excess = 0; // each mock's squared miss beyond its variance, by the slope squared
};
