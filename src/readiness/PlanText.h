#pragma once

#include "exam/ExamClass.h"
#include "practice/TodayPlan.h"
#include "readiness/ExamDayPlan.h"

#include <QString>

// "1月9日"
QString shortDate(qint64 day);

// The line under the questions: "今天：复习 42 题 · 新学 25 题 · 约 18 分钟 ·
// 距考试 23 天", "今天的计划已完成" once it is done, "今天考试" on the day,
// "考试日期已过" after it, "考试已通过，计划结束" once a pass of the class is
// recorded; empty without an exam date.
QString todayLine(const TodayPlan& plan);

// "按计划学习，考试当天（1月9日）A类通过概率 92%；从今天起不再学习：61%"
QString examDayChanceLine(const ExamDayPlan& plan, qint64 examDay, ExamClass examClass);

// When the minutes a day cannot hold the plan: "每天 30 分钟不够：需要约 48
// 分钟，或把考试推迟到 1月20日", or the half of it there is; empty when they can.
QString planShortLine(const ExamDayPlan& plan, int minutesPerDay);

// "第 4 章：预计丢 2.3 分"
QString pointsLostLine(const ChapterState& chapter, ExamClass examClass);

// What the workload chart says, for a screen reader: "今天复习 42 题、新学 25
// 题；到考试前每天平均 31 题，最多 48 题".
QString workloadDescription(const QList<PlanDay>& days);
