#pragma once

#include "bank/AnswerKey.h"
#include "bank/Entry.h"
#include "bank/HardList.h"
#include "exam/ExamPaper.h"

#include <QByteArray>
#include <QList>

// One question of a handed-in paper, for the review list. Answers are given by
// their shown positions (0 to 3, A to D on the window); AnswerSet::letters()
// names them.
struct ExamReviewItem
{
    int number = 0; // 1-based, as on the paper
    QByteArray entry;
    QByteArray code;
    bool isMultiple = false;
    AnswerSet chosen; // empty when unanswered
    AnswerSet right;
    bool isRight() const { return chosen == right; }
};

// Right answers of the questions of one top-level section.
struct SectionScore
{
    // "3" for the sections 3.x.y; empty for the group of the questions
    // whose bank gives no section.
    QByteArray section;
    int right = 0;
    int total = 0;

    bool isWithoutSection() const { return section.isEmpty(); }
};

// The score of a handed-in paper. A question is right only when the set of
// answers chosen equals its key; an unanswered one is wrong.
struct ExamResult
{
    int right = 0;
    int total = 0;
    int passMark = 0;
    int unanswered = 0;
    qint64 usedMs = 0;
    bool timeRanOut = false;
    // In order of the sections' numbers; the group without a section last.
    QList<SectionScore> sections;
    QList<ExamReviewItem> review;
    QList<Entry> wrongEntries;                  // in paper order
    TextEncoding encoding = TextEncoding::Utf8; // of the bank the questions came from

    bool passed() const { return right >= passMark; }

    // `chosen` holds the chosen shown positions of each question of the paper.
    static ExamResult score(const ExamPaper& paper, const QList<AnswerSet>& chosen, qint64 usedMs, bool timeRanOut);

    // Appends every wrongly answered entry that the hard list does not hold
    // yet (ignoring letter case, as the practice check does); returns how many
    // were added.
    qsizetype addWrongTo(HardList& hardList) const;
};
