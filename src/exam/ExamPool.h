#pragma once

#include "bank/Bank.h"
#include "exam/ExamPaper.h"
#include "exam/ExamPlan.h"

#include <QtGlobal>

#include <memory>
#include <random>
#include <vector>

// The questions of a bank that a paper can hold, by kind: each code once (the
// first of equal codes), only questions with a "[D]" line and a key that can
// be read (or none, which makes "[A]" right). Papers of every
// class are planned from it and drawn from it.
class ExamPool
{
public:
    // No bank: a pool that cannot give a paper.
    ExamPool() = default;
    // The questions of `bank`; none when it is null (there is no "data.txt").
    explicit ExamPool(std::shared_ptr<const Bank> bank);

    bool hasBank() const { return m_bank != nullptr; }
    qsizetype singleCount() const { return qsizetype(m_single.size()); }
    qsizetype multipleCount() const { return qsizetype(m_multiple.size()); }
    qsizetype withoutAnswerD() const { return m_withoutAnswerD; }
    qsizetype unreadableKeys() const { return m_unreadableKeys; }
    qsizetype droppedDuplicates() const { return m_droppedDuplicates; }

    ExamPlan plan(ExamClass examClass) const;

    // The questions a paper can hold, by their number among the bank's
    // distinct codes (as Bank::examQuestion counts them).
    const std::vector<qsizetype>& singleNumbers() const { return m_single; }
    const std::vector<qsizetype>& multipleNumbers() const { return m_multiple; }

    // Draws a paper of `plan` (made by plan() of this pool): questions at
    // random without repeats, single-answer ones first, each with its answers
    // in a random arrangement. An empty paper when the plan cannot start.
    ExamPaper draw(const ExamPlan& plan, std::mt19937_64& random) const;
    // The paper the printed number `number` (PaperNumber) stands for, of its
    // class: the same for the same number and bank.
    ExamPaper drawNumbered(quint32 number) const;

private:
    std::shared_ptr<const Bank> m_bank;
    // The questions by their number among the bank's distinct codes.
    std::vector<qsizetype> m_single;
    std::vector<qsizetype> m_multiple;
    qsizetype m_withoutAnswerD = 0;
    qsizetype m_unreadableKeys = 0;
    qsizetype m_droppedDuplicates = 0;
};
