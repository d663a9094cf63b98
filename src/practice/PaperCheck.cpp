#include "practice/PaperCheck.h"

#include "practice/ChanceCalibration.h"

#include <algorithm>

void PaperCheck::add(const MockRecord& mock)
{
    if (!mock.prediction || !mock.prediction->expected)
        return;
    const PaperExpectation& expected = *mock.prediction->expected;
    // A paper whose score hardly moves with the chances (all but certain to
    // be full marks, say) says little of them.
    if (!(expected.slope >= MinSlope) || !(expected.variance >= 0))
        return;
    const double miss = mock.score - expected.mean;
    // One surprise counts as an error of at most one log-odds.
    const double excess = std::min((miss * miss - expected.variance) / (expected.slope * expected.slope), 1.0);
    const double weight = ChanceCalibration::weightAt(mock.startedAtMs);
    m_weights += weight;
    m_excess += weight * excess;
}

double PaperCheck::sharedVariance(qint64 nowMs) const
{
    const double scale = 1 / ChanceCalibration::weightAt(nowMs);
    const double mocks = m_weights * scale;
    const double variance = (PriorMocks * PriorError * PriorError + m_excess * scale) / (PriorMocks + mocks);
    return std::clamp(variance, 0.0, 1.0);
}
