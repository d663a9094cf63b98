#pragma once

#include "BankQuestions.h"
#include "ExamPaper.h"
#include "ExamPlan.h"

#include <QString>

#include <optional>
#include <random>
#include <vector>

// The questions of "data.txt" that a paper can hold, read in one pass: each
// code once, only questions with a "[D]" line, split into single- and
// multiple-answer ones. Papers of any class are planned and drawn from it
// without reading the file again.
class ExamBank
{
public:
    // No bank: a bank that cannot give a paper.
    ExamBank() = default;
    // Reads "data.txt" of `dataFolder` when it exists as a file; throws IoError.
    static ExamBank read(const QString& dataFolder);
    explicit ExamBank(BankQuestions questions);

    bool hasBank() const { return m_questions.has_value(); }
    qsizetype singleCount() const { return static_cast<qsizetype>(m_single.size()); }
    qsizetype multipleCount() const { return static_cast<qsizetype>(m_multiple.size()); }
    qsizetype withoutAnswerD() const { return m_withoutAnswerD; }
    qsizetype droppedDuplicates() const { return m_questions ? m_questions->droppedDuplicates() : 0; }

    ExamPlan plan(ExamClass examClass) const;

    // Draws a paper of `plan` (made by plan() of this bank): questions at
    // random without repeats, single-answer ones first, each with its answers
    // in a random arrangement. An empty paper when the plan cannot start.
    ExamPaper draw(const ExamPlan& plan, std::mt19937_64& random) const;

private:
    std::optional<BankQuestions> m_questions;
    std::vector<qsizetype> m_single;   // positions in m_questions
    std::vector<qsizetype> m_multiple;
    qsizetype m_withoutAnswerD = 0;
};
