#include "practice/ChanceCalibration.h"

#include <algorithm>

int ChanceCalibration::binOf(double predicted)
{
    return std::clamp(int(predicted * Bins), 0, Bins - 1);
}

void ChanceCalibration::add(double predicted, bool right)
{
    const int bin = binOf(predicted);
    m_answers[bin] += 1;
    m_predicted[bin] += std::clamp(predicted, 0.0, 1.0);
    if (right)
        m_right[bin] += 1;
}

double ChanceCalibration::answers() const
{
    double sum = 0;
    for (const double count : m_answers)
        sum += count;
    return sum;
}

void ChanceCalibration::finish()
{
    // Each bin's share right, drawn towards its mean prediction by the prior
    // answers. The bins are not made to rise with the prediction: a record
    // holds enough answers for that to come out by itself, and pooling a
    // well-filled bin with empty ones would pull it back to the schedule.
    for (int bin = 0; bin < Bins; ++bin) {
        const double mean = m_answers[bin] > 0 ? m_predicted[bin] / m_answers[bin] : (bin + 0.5) / Bins;
        const double share = (m_right[bin] + PriorAnswers * mean) / (m_answers[bin] + PriorAnswers);
        m_shift[bin] = share - mean;
    }
}

double ChanceCalibration::apply(double predicted) const
{
    return std::clamp(predicted + m_shift[binOf(predicted)], 0.0, 1.0);
}
