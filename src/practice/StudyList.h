#pragma once

#include "bank/Bank.h"
#include "practice/StudyMode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <random>

// What the modes' lists need to know of a question's memory.
struct Recall
{
    bool seen = false;         // answered at least once
    qint64 dueDay = 0;         // the day it is due again
    double retrievability = 0; // the chance to recall it today
};

// A chapter: the first number of the questions' section codes ("3" of "3.3.1").
struct Chapter
{
    QString name;
    qsizetype questions = 0;
};

// The chapters of a bank in the order of their numbers; none when its
// questions have no section codes.
QList<Chapter> chaptersOf(const Bank& bank);

struct StudyContext
{
    QString chapter;               // of the chapter mode
    QSet<QString> favourites;      // codes
    QSet<QString> noted;           // codes of the questions with a note
    QHash<QString, Recall> recall; // by code; a code not in it was never answered
    qint64 today = 0;
    int newPerDay = 30;
    int newToday = 0; // new questions already introduced today
};

// The entries ("[I]" and the code) of the list of `mode`. "顺序练习" is the
// bank in file order with every code line, as practice always went; the
// others hold each code once:
// - 随机练习: all of them in random order;
// - 章节练习: those of the chapter, in file order;
// - 到期复习: the due ones, the least likely to be recalled first, then new
//   ones in file order, as many as the day's allowance leaves;
// - 多选题专项: those with several right answers, in file order;
// - 收藏题目: the favourites, in file order;
// - 有笔记的题目: those with a note, in file order.
QList<QByteArray> studyList(const Bank& bank, StudyMode mode, const StudyContext& context, std::mt19937_64& random);
