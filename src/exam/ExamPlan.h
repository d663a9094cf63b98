#pragma once

#include "exam/ExamClass.h"

#include <QtGlobal>

// What a paper of a class will be, drawn from the usable questions of the
// bank in hand: how many of each kind, the time and the pass mark, and what
// differs from the real paper, so that it can be said before the start.
struct ExamPlan
{
    enum class Obstacle {
        None,
        NoBank,     // there is no "data.txt"
        NoQuestion, // the bank holds no usable question
        Utf16Bank,  // nor any line of text: it is UTF-16
    };

    ExamClass examClass = ExamClass::A;
    ExamRules rules;  // the real paper of the class
    int single = 0;   // single-answer questions on this paper
    int multiple = 0; // multiple-answer questions on this paper
    int minutes = 0;
    int passMark = 0;

    // The bank has fewer multiple-answer questions than the paper asks:
    // single-answer ones take their places.
    bool singlesFillMultiple = false;
    // The bank has fewer single-answer questions than the paper asks:
    // multiple-answer ones take their places.
    bool multiplesFillSingle = false;
    // The bank has fewer usable questions than the paper: all of them are on
    // it, and the pass mark is scaled by the same fraction, rounded up.
    bool shortPaper = false;
    Obstacle obstacle = Obstacle::None;

    // Questions of the bank that no paper can hold.
    qsizetype withoutAnswerD = 0;    // no "[D]" line
    qsizetype unreadableKeys = 0;    // a "[T]" value that is no key
    qsizetype droppedDuplicates = 0; // a code already seen

    int questions() const { return single + multiple; }
    bool canStart() const { return obstacle == Obstacle::None; }
    qint64 durationMs() const { return qint64(minutes) * 60 * 1000; }

    // The paper of `examClass` from a bank with so many usable questions of each kind.
    static ExamPlan compose(ExamClass examClass, qsizetype singlesInBank, qsizetype multiplesInBank);
    static ExamPlan withoutBank(ExamClass examClass);
};
