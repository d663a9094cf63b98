#include "practice/AnswerPace.h"

#include <algorithm>

void AnswerPace::reset(const QList<QPair<qint64, qint64>>& countsBySteps)
{
    m_counts.fill(0);
    m_answers = 0;
    for (const auto& [step, count] : countsBySteps) {
        if (count <= 0)
            continue;
        m_counts[std::size_t(std::clamp<qint64>(step, 0, qint64(m_counts.size()) - 1))] += count;
        m_answers += count;
    }
}

void AnswerPace::add(qint64 durationMs)
{
    // An answer without a time (given before times were kept) says nothing of the pace.
    if (durationMs <= 0)
        return;
    ++m_counts[std::size_t(stepOf(durationMs))];
    ++m_answers;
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
