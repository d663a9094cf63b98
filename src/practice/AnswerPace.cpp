/*
 * Keeps a histogram of answer times and its totals, loaded by reset() and extended by add(), from
 * which the median and the answers per question are worked out on demand.
 */
#include "practice/AnswerPace.h"

#include <algorithm>

void AnswerPace::reset(const QList<QPair<qint64, qint64>>& countsBySteps, qint64 questionDays)
{
    m_counts.fill(0);
    m_answers = 0;
    m_questionDays = std::max<qint64>(questionDays, 0);
    for (const auto& [step, count] : countsBySteps) {
        if (count <= 0)
            continue;
        // A step outside the histogram is counted in its first or last slot, so m_answers stays
        // the sum of the slots.
        m_counts[std::size_t(std::clamp<qint64>(step, 0, qint64(m_counts.size()) - 1))] += count;
        m_answers += count;
    }
}

void AnswerPace::add(qint64 durationMs, bool firstThatDay)
{
    // An answer without a time (given before times were kept) says nothing of the pace.
    if (durationMs <= 0)
        return;
    ++m_counts[std::size_t(stepOf(durationMs))];
    ++m_answers;
    if (firstThatDay)
        ++m_questionDays;
}

double AnswerPace::answersPerQuestion() const
{
    if (m_answers < AnswersForOwnPace || m_questionDays <= 0)
        return 1;
    return std::max(1.0, double(m_answers) / double(m_questionDays));
}

double AnswerPace::secondsPerAnswer() const
{
    if (m_answers < AnswersForOwnPace)
        return DefaultSeconds;
    // The lower median, in the middle of its step.
    const qint64 half = (m_answers + 1) / 2;
    qint64 seen = 0;
    for (std::size_t step = 0; step < m_counts.size(); ++step) {
        seen += m_counts[step];
        if (seen >= half)
            return (double(step) + 0.5) * StepMs / 1000.0;
    }
    return DefaultSeconds;
}
