#pragma once

#include "exam/ExamClock.h"
#include "exam/ExamPaper.h"
#include "exam/ExamResult.h"

#include <QList>
#include <QString>

#include <optional>

// A paper being sat: the question on show, the answers given so far and the
// time. Nothing is judged before the paper is handed in, by the candidate or
// by the clock. Stepping and answering read no file.
//
// A window drives it like this: a timer calls tick() about every second and
// shows remainingText() until tick() reports the hand-in; the answer widgets
// call select() or setTicked() for the question on show; "交卷" asks first
// when unansweredCount() is not 0, then calls handIn(); result() is the score.
class ExamSession
{
public:
    // The time starts now, as `clock` reads it.
    ExamSession(ExamPaper paper, ExamClock::Source clock);

    const ExamPaper& paper() const { return m_paper; }
    qsizetype count() const { return m_paper.questions.size(); }

    // --- the question on show --------------------------------------------
    qsizetype currentIndex() const { return m_current; } // 0-based
    const PaperQuestion& current() const { return m_paper.questions.at(m_current); }
    // "3/40"
    QString numberText() const;
    bool canStepBack() const { return m_current > 0; }
    bool canStepForward() const { return m_current + 1 < count(); }
    void stepBack();
    void stepForward();
    // A click on the answer card; a number outside the paper changes nothing.
    void goTo(qsizetype index);

    // --- answers ---------------------------------------------------------------
    // The shown positions chosen for question `index`; empty when unanswered.
    AnswerSet chosen(qsizetype index) const { return m_chosen.at(index); }
    bool isAnswered(qsizetype index) const { return !m_chosen.at(index).isEmpty(); }
    qsizetype answeredCount() const { return count() - m_unanswered; }
    qsizetype unansweredCount() const { return m_unanswered; }
    // A radio button of a single-answer question: only this position is chosen.
    // Changes nothing once the paper is handed in, or when the time is up
    // (then it hands the paper in); false then.
    bool select(int position);
    // A check box of a multiple-answer question, ticked or not; as select().
    bool setTicked(int position, bool ticked);

    // --- time ---------------------------------------------------------------
    qint64 durationMs() const { return m_paper.plan.durationMs(); }
    qint64 remainingMs() const;
    QString remainingText() const { return ExamClock::minutesSeconds(remainingMs()); }
    // Hands the paper in when the time is up; true when this call did.
    bool tick();

    // --- hand-in ------------------------------------------------------------
    // "交卷": scores the paper and stops the time. Once handed in, the same
    // result is given again.
    const ExamResult& handIn();
    bool isHandedIn() const { return m_result.has_value(); }
    // The score; only after the hand-in.
    const ExamResult& result() const { return *m_result; }

private:
    qint64 usedMs() const;
    void setChosen(AnswerSet chosen);
    void handInAt(qint64 usedMs, bool timeRanOut);

    ExamPaper m_paper;
    ExamClock::Source m_clock;
    qint64 m_start = 0;
    qsizetype m_current = 0;
    QList<AnswerSet> m_chosen;
    qsizetype m_unanswered = 0;
    std::optional<ExamResult> m_result;
};
