#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

#include <array>

// How long the candidate takes over an answer: the median of the practice
// answers' times, kept as a histogram of tenths of a second so that an
// answer adds to it at once. A mock's answers have no time of their own
// and are not counted.
//
// A question studied on a day takes more than one answer when it is answered
// wrong, for the drill brings it back until it is answered right: the pace
// also keeps how many questions a day the answers fell on, so that a plan
// counts a question's minutes as this candidate spends them.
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
    // Counts by step, as ProgressStore::practiceTimes() gives them, and the
    // (question, day) pairs those answers fall on.
    void reset(const QList<QPair<qint64, qint64>>& countsBySteps, qint64 questionDays);
    // An answer; `firstThatDay` when its question had no timed answer yet that day.
    void add(qint64 durationMs, bool firstThatDay);

    qint64 answers() const { return m_answers; }
    // The median time of an answer, in seconds.
    double secondsPerAnswer() const;
    // The answers a question takes on a day it is studied: 1 until
    // AnswersForOwnPace answers.
    double answersPerQuestion() const;
    // The minutes a question studied on a day takes, in seconds.
    double secondsPerQuestion() const { return secondsPerAnswer() * answersPerQuestion(); }

private:
    std::array<qint64, LongestMs / StepMs + 1> m_counts{};
    qint64 m_answers = 0;
    qint64 m_questionDays = 0;
};
