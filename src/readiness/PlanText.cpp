/*
 * Words the study plan's figures as the Chinese lines the candidate reads. The functions share no
 * state and work from their arguments alone, apart from the class names, which come from
 * ExamRules. In todayLine and planShortLine an empty string means there is nothing to show.
 */
#include "readiness/PlanText.h"

#include <QDate>

#include <algorithm>

QString shortDate(qint64 day)
{
    const QDate date = QDate::fromJulianDay(day);
    return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
}

QString todayLine(const TodayPlan& plan)
{
    // The states other than Planned have fixed wording and return here, so the plan's counts are
    // read only for a planned day.
    switch (plan.state) {
    case TodayPlan::State::None:
        return QString();
    case TodayPlan::State::ExamDay:
        return QStringLiteral("今天考试");
    case TodayPlan::State::Over:
        return QStringLiteral("考试日期已过");
    case TodayPlan::State::Passed:
        return QStringLiteral("考试已通过，计划结束");
    case TodayPlan::State::Planned:
        break;
    }
    if (plan.done())
        return QStringLiteral("今天的计划已完成");
    return QStringLiteral("今天：复习 %1 题 · 新学 %2 题 · 约 %3 分钟 · 距考试 %4 天")
        .arg(plan.reviews)
        .arg(plan.newQuestions)
        .arg(plan.minutes)
        .arg(plan.daysLeft);
}

QString examDayChanceLine(const ExamDayPlan& plan, qint64 examDay, ExamClass examClass)
{
    const QString name = ExamRules::of(examClass).name();
    if (!plan.canFill)
        return QStringLiteral("%1：题库不足以组成试卷").arg(name);
    // The two texts go in through one arg call, which fills both places in a single pass; the
    // rounded percentages follow. A chance of 0.916 reads as 92%.
    return QStringLiteral("按计划学习，考试当天（%1）%2通过概率 %3%；从今天起不再学习：%4%")
        .arg(shortDate(examDay), name)
        .arg(qRound(100 * plan.passKept))
        .arg(qRound(100 * plan.passStopped));
}

QString planShortLine(const ExamDayPlan& plan, int minutesPerDay)
{
    if (plan.fits)
        return QString();
    const QString shortOf = QStringLiteral("每天 %1 分钟不够：").arg(minutesPerDay);
    // An empty `later` stands for "no reachable day" in both branches below.
    const QString later
        = plan.reachableDay ? QStringLiteral("把考试推迟到 %1").arg(shortDate(*plan.reachableDay)) : QString();
    // Zero needed minutes means there is no figure to offer. The line then says that the questions
    // cannot all be learned before the exam, and adds the later date if there is one.
    if (plan.neededMinutes > 0) {
        const QString needed = QStringLiteral("需要约 %1 分钟").arg(plan.neededMinutes);
        return shortOf + (later.isEmpty() ? needed : needed + QStringLiteral("，或") + later);
    }
    return shortOf
        + (later.isEmpty() ? QStringLiteral("考试前学不完所有题目")
                           : QStringLiteral("考试前学不完所有题目，可以") + later);
}

QString pointsLostLine(const ChapterState& chapter, ExamClass examClass)
{
    return QStringLiteral("第 %1 章：预计丢 %2 分")
        .arg(chapter.chapter)
        .arg(chapter.pointsLost[std::size_t(examClass)], 0, 'f', 1);
}

QString workloadDescription(const QList<PlanDay>& days)
{
    if (days.isEmpty())
        return QStringLiteral("每天的学习量：没有考试计划");
    // Reviews and new questions count alike. Days of 67, 20 and 7 questions add up to 94, which
    // gives an average of 31 and a most of 67.
    int most = 0;
    qint64 all = 0;
    for (const PlanDay& day : days) {
        most = std::max(most, day.reviews + day.newQuestions);
        all += day.reviews + day.newQuestions;
    }
    return QStringLiteral("今天复习 %1 题、新学 %2 题；到考试前每天平均 %3 题，最多 %4 题")
        .arg(days.constFirst().reviews)
        .arg(days.constFirst().newQuestions)
        .arg(qRound(double(all) / double(days.size())))
        .arg(most);
}
