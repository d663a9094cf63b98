/*
 * Runs a paper from its first question to its score, keeping the current index, the chosen
 * positions and a running count of unanswered questions. select() and setTicked() call tick()
 * before they record anything, so an answer that comes after the time is up hands the paper in
 * instead. m_result is both the score and the mark of a handed-in paper: once it is set, answers
 * are refused and the used time stands still.
 */
#include "exam/ExamSession.h"

#include <algorithm>
#include <utility>

// The members' declaration order matters: m_start calls m_clock, and the sizes come from m_paper
// because the argument has been moved from.
ExamSession::ExamSession(ExamPaper paper, ExamClock::Source clock)
    : m_paper(std::move(paper))
    , m_clock(std::move(clock))
    , m_start(m_clock())
    , m_chosen(m_paper.questions.size())
    , m_unanswered(m_paper.questions.size())
{
}

QString ExamSession::numberText() const
{
    return QStringLiteral("%1/%2").arg(count() == 0 ? 0 : m_current + 1).arg(count());
}

void ExamSession::stepBack()
{
    if (canStepBack())
        --m_current;
}

void ExamSession::stepForward()
{
    if (canStepForward())
        ++m_current;
}

void ExamSession::goTo(qsizetype index)
{
    if (index >= 0 && index < count())
        m_current = index;
}

bool ExamSession::select(int position)
{
    if (position < 0 || position > 3 || count() == 0)
        return false;
    tick();
    if (isHandedIn())
        return false;
    setChosen(AnswerSet::only(position));
    return true;
}

bool ExamSession::setTicked(int position, bool ticked)
{
    if (position < 0 || position > 3 || count() == 0)
        return false;
    tick();
    if (isHandedIn())
        return false;
    const AnswerSet now = m_chosen.at(m_current);
    setChosen(ticked ? now.with(position) : now.without(position));
    return true;
}

void ExamSession::setChosen(AnswerSet chosen)
{
    AnswerSet& slot = m_chosen[m_current];
    // Must run before the slot is overwritten. A first answer adds 0 - 1, clearing the last tick
    // adds 1 - 0, and changing one answer for another adds 0.
    m_unanswered += qsizetype(chosen.isEmpty()) - qsizetype(slot.isEmpty());
    slot = chosen;
}

qint64 ExamSession::usedMs() const
{
    if (m_result)
        return m_result->usedMs;
    // Clamped so that a late reading never exceeds the duration and the remaining time never falls
    // below zero.
    return std::clamp<qint64>(m_clock() - m_start, 0, durationMs());
}

qint64 ExamSession::remainingMs() const
{
    return durationMs() - usedMs();
}

bool ExamSession::tick()
{
    if (isHandedIn() || remainingMs() > 0)
        return false;
    handInAt(durationMs(), true);
    return true;
}

const ExamResult& ExamSession::handIn()
{
    // tick() goes first, so that a hand-in after the end is recorded as time run out; the second
    // test keeps an earlier result from being scored again.
    if (!tick() && !isHandedIn())
        handInAt(usedMs(), false);
    return *m_result;
}

void ExamSession::handInAt(qint64 used, bool timeRanOut)
{
    m_result = ExamResult::score(m_paper, m_chosen, used, timeRanOut);
}
