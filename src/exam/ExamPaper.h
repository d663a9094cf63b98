#pragma once

#include "bank/AnswerKey.h"
#include "exam/ExamPlan.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// A question as it stands on a paper: copies of its bank values, and the
// arrangement in which its four answers are shown. Positions 0 to 3 are the
// places of the shown answers, A to D on the window.
struct ExamQuestion
{
    QByteArray entry; // "[I]" and the code
    QByteArray code;
    QByteArray question;
    std::array<QByteArray, 4> answers; // "[A]" to "[D]" of the bank
    AnswerSet rightAnswers;            // in the bank's letters
    // answerAt[position] is the bank answer (0 for "[A]" to 3 for "[D]") shown there.
    std::array<int, 4> answerAt{0, 1, 2, 3};
    QString figureName;    // empty: no figure
    QByteArray topSection; // "3" of "3.3.1"; empty when the bank gives none

    bool isMultiple() const { return rightAnswers.isMultiple(); }
    const QByteArray& shownAnswer(int position) const
    {
        return answers[static_cast<std::size_t>(answerAt[static_cast<std::size_t>(position)])];
    }
    // The positions that show a right answer.
    AnswerSet rightPositions() const;
};

// A drawn paper: its questions in the order they are asked, the single-answer
// ones first. It holds copies, so a bank imported later does not change it.
struct ExamPaper
{
    ExamPlan plan;
    QList<ExamQuestion> questions;
    TextEncoding encoding = TextEncoding::Utf8; // of the bank the questions came from

    // The text of a value of one of the questions, for display.
    QString text(QByteArrayView bytes) const { return decodeText(bytes, encoding); }
};
