/*
 * Picks one class's mocks out of the whole history, orders them by start time and formats the
 * first few as display lines.
 */
#include "readiness/LastResultsText.h"

#include <QDateTime>

#include <algorithm>

QStringList lastResultLines(const QList<MockRecord>& mocks, ExamClass examClass, qsizetype count)
{
    const ExamRules& rules = ExamRules::of(examClass);
    QList<const MockRecord*> ofClass;
    // Walking backwards puts the later of two mocks with equal start times first, and the stable
    // sort below then keeps it there. Pointers avoid copying the records; they stay valid because
    // `mocks` is not changed here.
    for (auto mock = mocks.crbegin(); mock != mocks.crend(); ++mock) {
        if (mock->examClass == QLatin1Char(rules.letter))
            ofClass.append(&*mock);
    }
    if (ofClass.isEmpty())
        return {QStringLiteral("还没有考过%1").arg(rules.name())};
    std::stable_sort(ofClass.begin(), ofClass.end(),
                     [](const MockRecord* a, const MockRecord* b) { return a->startedAtMs > b->startedAtMs; });

    QStringList lines;
    // A count of zero or less gives an empty list, without the "none yet" line.
    for (qsizetype i = 0; i < std::min(count, ofClass.size()); ++i) {
        const MockRecord& mock = *ofClass.at(i);
        QString line
            = QStringLiteral("%1　%2 / %3　%4")
                  .arg(QDateTime::fromMSecsSinceEpoch(mock.startedAtMs).toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                  .arg(mock.score)
                  .arg(mock.total)
                  .arg(mock.passed ? QStringLiteral("通过") : QStringLiteral("未通过"));
        // How the prediction fared, for mocks that kept it.
        if (mock.prediction)
            line += QStringLiteral("　考前预测通过概率 %1%").arg(qRound(100 * mock.prediction->passChance));
        lines.append(line);
    }
    return lines;
}
