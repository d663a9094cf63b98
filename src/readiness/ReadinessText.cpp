/*
 * Turns the figures computed elsewhere for readiness, mocks, single questions and the memory model
 * into the Chinese sentences shown or read out to the candidate. The functions keep no state
 * between calls: each builds its text from its arguments, apart from the local time zone used to
 * date a bank change. Chances and shares arrive as fractions of one and become whole percentages
 * only here, mostly through one shared helper. Input with nothing to report gives either a fixed
 * sentence saying so or an empty string, so callers must expect both.
 */
#include "readiness/ReadinessText.h"

#include "readiness/PlanText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The width, in points, from which the pass chance is shown as a range.
constexpr int PassRangeShown = 5;

// Rounds to the nearest whole percent, so 0.996 already reads 100% and 0.004 reads 0%.
QString percent(double share)
{
    return QString::number(qRound(100 * share)) + u'%';
}

} // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a name; the return
// after it covers values outside the enumeration.
QString coverageName(Coverage coverage)
{
    switch (coverage) {
    case Coverage::Unseen:
        return QStringLiteral("未做过");
    case Coverage::Learning:
        return QStringLiteral("学习中");
    case Coverage::Known:
        return QStringLiteral("已掌握");
    case Coverage::Slipping:
        return QStringLiteral("在遗忘");
    }
    return {};
}

QString passLine(const ClassOutlook& outlook)
{
    const QString name = ExamRules::of(outlook.examClass).name();
    if (!outlook.canFill)
        return QStringLiteral("%1：题库不足以组成试卷").arg(name);
    // A range while the record leaves it wide; one figure once it is narrow.
    const int low = qRound(100 * outlook.passLow);
    const int high = qRound(100 * outlook.passHigh);
    // The width is taken from the rounded bounds, so it matches the figures shown: 0.554 and 0.596
    // become 55 and 60 and appear as a range, though they lie only 4.2 points apart. The percent
    // signs this text brings in are never followed by a digit, so the later arg calls cannot take
    // them for place markers.
    const QString chance
        = high - low >= PassRangeShown ? QStringLiteral("%1%–%2%").arg(low).arg(high) : percent(outlook.passChance);
    return QStringLiteral("%1：通过概率 %2，预计得分 %3 / %4")
        .arg(name, chance)
        .arg(qRound(outlook.meanScore))
        .arg(outlook.questions);
}

// Empty when the paper cannot be filled, since passLine already gives that reason.
QString likelyLine(const ClassOutlook& outlook)
{
    if (!outlook.canFill)
        return QString();
    const QString range = outlook.likely.low == outlook.likely.high
        ? QStringLiteral("多半得 %1 分").arg(outlook.likely.low)
        : QStringLiteral("多半在 %1 到 %2 分之间").arg(outlook.likely.low).arg(outlook.likely.high);
    return QStringLiteral("%1（%2 的把握），及格 %3 分")
        .arg(range, percent(outlook.likely.chance))
        .arg(outlook.passMark);
}

QString weakLine(const ChapterState& chapter)
{
    return QStringLiteral("第 %1 章：平均答对把握 %2").arg(chapter.chapter, percent(chapter.meanChance));
}

QString chapterTitle(const QString& chapter, qsizetype questions)
{
    if (chapter.isEmpty())
        return QStringLiteral("无章节（%1 题）").arg(questions);
    return QStringLiteral("第 %1 章（%2 题）").arg(chapter).arg(questions);
}

QString chapterBarsDescription(const QList<ChapterState>& chapters)
{
    if (chapters.isEmpty())
        return QStringLiteral("各章已掌握的比例：还没有章节");
    QStringList parts;
    for (const ChapterState& chapter : chapters) {
        const QString name
            = chapter.chapter.isEmpty() ? QStringLiteral("无章节") : QStringLiteral("第 %1 章").arg(chapter.chapter);
        // The cast comes before the division, which would otherwise drop the fraction: 45 known of
        // 112 gives 0.40 and reads 40%. A chapter without questions counts as 0%.
        const double share = chapter.questions > 0 ? double(chapter.known) / chapter.questions : 0.0;
        parts << name + u' ' + percent(share);
    }
    return QStringLiteral("各章已掌握的比例：") + parts.join(QStringLiteral("，"));
}

namespace {

// Goes through the whole history once per class, so the parts follow the order of ExamClasses
// whatever order the mocks come in; a class without a mock is left out.
QString mocksDescription(const QList<MockPoint>& history)
{
    QStringList parts;
    for (const ExamRules& rules : ExamClasses) {
        const MockPoint* last = nullptr;
        int count = 0;
        for (const MockPoint& point : history) {
            if (point.examClass != rules.examClass)
                continue;
            ++count;
            // With >=, the later in the list wins among mocks started at the same moment. The
            // pointer refers into history, which stays unchanged throughout.
            if (!last || point.startedAtMs >= last->startedAtMs)
                last = &point;
        }
        if (!last)
            continue;
        QString part = QStringLiteral("%1 %2 次，最近一次答对 %3，%4")
                           .arg(rules.name())
                           .arg(count)
                           .arg(percent(last->share), last->passed ? QStringLiteral("合格") : QStringLiteral("不合格"));
        if (last->predicted)
            part += QStringLiteral("（考前预测通过概率 %1）").arg(percent(*last->predicted));
        parts << part;
    }
    if (parts.isEmpty())
        return QStringLiteral("模拟考试成绩：还没有模拟考试");
    return QStringLiteral("模拟考试成绩：") + parts.join(QStringLiteral("；"));
}

// Needs at least one result, or only the bare heading would come out; mockHistoryDescription
// checks this before calling.
QString examResultsDescription(const QList<ExamResultPoint>& exams)
{
    QStringList parts;
    for (const ExamResultPoint& exam : exams) {
        const QString outcome = exam.passed ? QStringLiteral("通过") : QStringLiteral("未通过");
        const QString name = exam.date.toString(Qt::ISODate) + u' ' + ExamRules::of(exam.examClass).name();
        parts << (exam.score ? QStringLiteral("%1 %2 分，%3").arg(name).arg(*exam.score).arg(outcome)
                             : QStringLiteral("%1 %2（分数未知）").arg(name, outcome));
    }
    return QStringLiteral("考试结果：") + parts.join(QStringLiteral("；"));
}

} // namespace

QString mockHistoryDescription(const QList<MockPoint>& history, const QList<ExamResultPoint>& exams)
{
    const QString mocks = mocksDescription(history);
    return exams.isEmpty() ? mocks : mocks + QStringLiteral("。") + examResultsDescription(exams);
}

QString questionToolTip(const QuestionFacts& facts)
{
    QStringList lines{facts.code + QStringLiteral("：") + coverageName(facts.coverage)};
    // For an unseen question, recall, stability and due day are not read, so they may keep their
    // defaults.
    if (facts.coverage == Coverage::Unseen) {
        lines << QStringLiteral("还没做过；按首次作答的正确率，答对把握 %1").arg(percent(facts.chance));
    } else {
        // Short stabilities keep one decimal, where a fraction of a day matters: 2.5 reads "2.5",
        // while 12.4 reads "12".
        lines << QStringLiteral("记得的把握 %1，稳定性 %2 天")
                     .arg(percent(facts.recall))
                     .arg(facts.stability < 10 ? QString::number(facts.stability, 'f', 1)
                                               : QString::number(qRound(facts.stability)));
        lines << QStringLiteral("下次复习：%1")
                     .arg(QDate::fromJulianDay(facts.dueDay).toString(QStringLiteral("yyyy-MM-dd")));
        lines << QStringLiteral("考试时答对的把握 %1").arg(percent(facts.chance));
    }
    if (!facts.lastRight.isEmpty()) {
        QStringList marks;
        for (const bool right : facts.lastRight)
            marks << (right ? QStringLiteral("✓ 对") : QStringLiteral("✗ 错"));
        lines << QStringLiteral("最近作答（新的在前）：") + marks.join(QStringLiteral("、"));
    }
    return lines.join(u'\n');
}

QString bankChangedText(qint64 changed, qint64 atMs)
{
    if (changed <= 0)
        return QString();
    // The moment is converted to local time before its date is taken, so the day named is the
    // candidate's own and not the UTC one.
    return QStringLiteral(
               "%1读入的题库中有 %2 道题与原来不同：这些题只按新内容的作答安排复习，原来的作答仍留在学习记录中。")
        .arg(shortDate(QDateTime::fromMSecsSinceEpoch(atMs).date().toJulianDay()))
        .arg(changed);
}

QString memoryModelText(const LearningMemory::ModelState& state)
{
    using Outcome = LearningMemory::ModelState::Outcome;
    switch (state.outcome) {
    case Outcome::Fitted:
        // The English locale groups digits with commas whatever the system's locale. The gain is
        // shown as at least 1%: 0.004 rounds to 0, which would contradict the claim of a smaller
        // error.
        return QStringLiteral("记忆模型：按你的 %1 次作答拟合，预测误差比默认参数低 %2%")
            .arg(QLocale(QLocale::English).toString(state.answers))
            .arg(std::max(qRound(state.gain * 100), 1));
    case Outcome::NotBetter:
        return QStringLiteral("记忆模型：默认参数（按你的 %1 次作答拟合，没有比它更准）")
            .arg(QLocale(QLocale::English).toString(state.answers));
    // Both outcomes leave the switch for the last return, so they share one sentence.
    case Outcome::None:
    case Outcome::TooFew:
        break;
    }
    return QStringLiteral("记忆模型：默认参数（作答还不够多）");
}
