/*
 * Checks a hand-entered exam result and converts it to the form that is stored. The conversion
 * validates nothing, so examResultProblem must have returned an empty string first; otherwise an
 * invalid date would be stored as Qt's null Julian day.
 */
#include "readiness/ExamResultOf.h"

QString examResultProblem(const ExamResultEntry& entry, QDate today)
{
    if (!entry.date.isValid())
        return QStringLiteral("没有填写考试日期。");
    if (entry.date > today) {
        return QStringLiteral("考试日期 %1 晚于今天（%2），只能记录已经考过的考试。")
            .arg(entry.date.toString(Qt::ISODate), today.toString(Qt::ISODate));
    }
    const ExamRules& rules = ExamRules::of(entry.examClass);
    // Both ends are allowed, and an entry without a score skips this check.
    if (entry.score && (*entry.score < 0 || *entry.score > rules.questions))
        return QStringLiteral("%1考试的分数应在 0 到 %2 之间。").arg(rules.name()).arg(rules.questions);
    return QString();
}

ExamResultRecord examResultRecordOf(const ExamResultEntry& entry)
{
    const ExamRules& rules = ExamRules::of(entry.examClass);
    ExamResultRecord record;
    record.examClass = QString(QLatin1Char(rules.letter));
    record.day = entry.date.toJulianDay();
    record.score = entry.score;
    record.passed = entry.score ? *entry.score >= rules.passMark : entry.passed;
    return record;
}
