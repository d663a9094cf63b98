#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <array>

// How long the candidate takes over an answer: the median of the practice
// answers' times, kept as a histogram of tenths of a second so that an
// answer adds to it at once. A mock's answers have no time of their own
// and are not counted.
class AnswerPace
{
public:
    // Until this many answers, the pace is the default one.
    static constexpr qint64 AnswersForOwnPace = 50;
    static constexpr double DefaultSeconds = 8;
    // Longer answers (a candidate gone from the desk) count as this long.
    static constexpr qint64 LongestMs = 600'000;
    static constexpr qint64 StepMs = 100;

    // The step of a time, as the store's histogram groups it.
    static qint64 stepOf(qint64 durationMs) { return std::min(durationMs, LongestMs) / StepMs; }
    // Counts by step, as ProgressStore::answerTimes() gives them.
    void reset(const QList<QPair<qint64, qint64>>& countsBySteps);
    void add(qint64 durationMs);

    qint64 answers() const { return m_answers; }
    // The median time of an answer, in seconds.
    double secondsPerAnswer() const;

private:
    std::array<qint64, LongestMs / StepMs + 1> m_counts{};
    qint64 m_answers = 0;
};
