/*
 * Builds the lists that studying works from: a bank's chapters with their question counts, and the
 * entries one study mode goes through. Both functions walk the bank's distinct codes by index.
 * What the candidate has done comes in through the context, which is only read, so the day's count
 * of new questions is not raised here.
 */
#include "practice/StudyList.h"

#include "bank/SectionOrder.h"

#include <algorithm>

QList<Chapter> chaptersOf(const Bank& bank)
{
    QHash<QString, qsizetype> counts;
    for (qsizetype i = 0; i < bank.distinctCodeCount(); ++i) {
        const Question question = bank.examQuestion(i);
        const QString chapter = question.textOf(question.topSection());
        // A question with no top section counts towards no chapter.
        if (!chapter.isEmpty())
            ++counts[chapter];
    }
    QList<Chapter> chapters;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        chapters.append(Chapter{it.key(), it.value()});
    // The hash gives its keys in no fixed order, so the order of the chapters comes from this sort
    // alone.
    std::sort(chapters.begin(), chapters.end(),
              [](const Chapter& a, const Chapter& b) { return sectionNumberBefore(a.name, b.name); });
    return chapters;
}

QList<QByteArray> studyList(const Bank& bank, StudyMode mode, const StudyContext& context, std::mt19937_64& random)
{
    if (mode == StudyMode::Sequential)
        return bank.codeEntries();

    struct Due
    {
        QByteArray entry;
        double retrievability;
    };
    QList<QByteArray> list;
    QList<Due> due;
    QList<QByteArray> fresh;
    for (qsizetype i = 0; i < bank.distinctCodeCount(); ++i) {
        const Question question = bank.examQuestion(i);
        switch (mode) {
        case StudyMode::Sequential:
        case StudyMode::Random:
            list.append(question.entry);
            break;
        case StudyMode::Chapter:
            // With no chapter chosen the list stays empty; questions without a chapter would
            // otherwise match.
            if (!context.chapter.isEmpty() && question.textOf(question.topSection()) == context.chapter)
                list.append(question.entry);
            break;
        case StudyMode::Multiple:
            if (question.isMultiple())
                list.append(question.entry);
            break;
        case StudyMode::Favourites:
            if (context.favourites.contains(question.textOf(question.code)))
                list.append(question.entry);
            break;
        case StudyMode::Noted:
            if (context.noted.contains(question.textOf(question.code)))
                list.append(question.entry);
            break;
        case StudyMode::Review: {
            const auto recall = context.recall.constFind(question.textOf(question.code));
            // No record, or one not marked seen, makes a question new. A seen one due after today
            // goes in neither list.
            if (recall == context.recall.constEnd() || !recall->seen)
                fresh.append(question.entry);
            else if (recall->dueDay <= context.today)
                due.append(Due{question.entry, recall->retrievability});
            break;
        }
        }
    }
    if (mode == StudyMode::Random)
        std::shuffle(list.begin(), list.end(), random);
    if (mode == StudyMode::Review) {
        // The least likely to be recalled come first; equals keep the bank's order.
        std::stable_sort(due.begin(), due.end(),
                         [](const Due& a, const Due& b) { return a.retrievability < b.retrievability; });
        for (const Due& question : due)
            list.append(question.entry);
        // With 30 a day and 12 brought in, 18 remain; with 35 brought in, 0, since mid() takes a
        // length of -1 as everything.
        const qsizetype allowed = std::max(0, context.newPerDay - context.newToday);
        list.append(fresh.mid(0, allowed));
    }
    return list;
}
