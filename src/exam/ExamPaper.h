#pragma once

#include "bank/AnswerKey.h"
#include "bank/Question.h"
#include "bank/TextDecoding.h"
#include "exam/ExamPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// A question as it stands on a paper: a copy of the bank's question, and the
// arrangement in which its four answers are shown. Positions 0 to 3 are the
// places of the shown answers, A to D on the window.
struct PaperQuestion
{
    Question question;
    // answerAt[position] is the bank answer (0 for "[A]" to 3 for "[D]") shown there.
    std::array<int, 4> answerAt{0, 1, 2, 3};

    bool isMultiple() const { return question.isMultiple(); }
    const QByteArray& shownAnswer(int position) const
    {
        return question.answers[static_cast<std::size_t>(answerAt[static_cast<std::size_t>(position)])];
    }
    // The positions that show a right answer.
    AnswerSet rightPositions() const;
};

// A drawn paper: its questions in the order they are asked, the single-answer
// ones first. It holds copies, so a bank imported later does not change it.
struct ExamPaper
{
    ExamPlan plan;
    QList<PaperQuestion> questions;
    TextEncoding encoding = TextEncoding::Utf8; // of the bank the questions came from
    quint32 number = 0; // the printed number it was drawn by (PaperNumber); 0 for none

    // The text of a value of one of the questions, for display.
    QString text(QByteArrayView bytes) const { return decodeText(bytes, encoding); }
};
