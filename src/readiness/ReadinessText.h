#pragma once

#include "readiness/Readiness.h"

#include <QList>
#include <QString>

// "未做过", "学习中", "已掌握", "在遗忘"
QString coverageName(Coverage coverage);

// "A类：通过概率 83%，预计得分 34 / 40", or "A类：通过概率 55%–80%，…" while
// the record leaves the chance that wide; "C类：题库不足以组成试卷" when the
// bank cannot fill the class's paper.
QString passLine(const ClassOutlook& outlook);
// "多半在 31 到 37 分之间（80% 的把握），及格 30 分"
QString likelyLine(const ClassOutlook& outlook);
// "第 3 章：平均答对把握 62%"
QString weakLine(const ChapterState& chapter);
// "第 3 章（112 题）"
QString chapterTitle(const QString& chapter, qsizetype questions);

// What the chart of the chapters says, for a screen reader:
// "各章已掌握的比例：第 1 章 40%，第 2 章 0%"
QString chapterBarsDescription(const QList<ChapterState>& chapters);
// What the chart of the mocks says, for a screen reader: for each class the
// number of mocks and the last one, "A类 3 次，最近一次答对 85%，合格"; then
// each real exam's result, "考试结果：2026-05-12 A类 36 分，通过".
QString mockHistoryDescription(const QList<MockPoint>& history, const QList<ExamResultPoint>& exams = {});

// Which memory model the schedule and the chances use:
// "记忆模型：按你的 3,214 次作答拟合，预测误差比默认参数低 12%", or the
// published weights and why.
QString memoryModelText(const LearningMemory::ModelState& state);

// How many questions the last import of the bank changed (or the last read
// that found any changed), on the day it found them (milliseconds since
// 1970): "1月5日读入的题库中有 12 道题与原来不同：…"; empty when it changed none.
QString bankChangedText(qint64 changed, qint64 atMs);

// What the coverage grid says of one question when pointed at.
struct QuestionFacts
{
    QString code;
    Coverage coverage = Coverage::Unseen;
    double chance = 0;     // of a right answer on exam day
    double recall = 0;     // predicted today; for a question answered before
    double stability = 0;  // days
    qint64 dueDay = 0;     // a day number (Julian day)
    QList<bool> lastRight; // the last answers, newest first
};
QString questionToolTip(const QuestionFacts& facts);
