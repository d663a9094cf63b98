/*
 * Scores a paper in one walk over its questions, comparing chosen positions with right ones and
 * gathering totals, section scores, the review list and the wrong entries on the way. A map
 * ordered by sectionBefore() collects the sections, so they are copied out already sorted.
 * addWrongTo() hands the gathered wrong entries to a hard list.
 */
#include "exam/ExamResult.h"

#include "bank/SectionOrder.h"

#include <algorithm>
#include <map>

namespace {

// Sections in the order of their numbers ("2" before "10"), then by their
// bytes; the group without a section comes last.
bool sectionBefore(const QByteArray& a, const QByteArray& b)
{
    // Two empty names give false, as std::map needs to treat them as one key; "3" comes before an
    // empty name, never after it.
    if (a.isEmpty() || b.isEmpty())
        return !a.isEmpty() && b.isEmpty();
    return sectionNumberBefore(a, b);
}

} // namespace

ExamResult ExamResult::score(const ExamPaper& paper, const QList<AnswerSet>& chosen, qint64 usedMs, bool timeRanOut)
{
    ExamResult result;
    result.total = static_cast<int>(paper.questions.size());
    result.passMark = paper.plan.passMark;
    result.usedMs = usedMs;
    result.timeRanOut = timeRanOut;
    result.encoding = paper.encoding;

    std::map<QByteArray, SectionScore, decltype(&sectionBefore)> sections(&sectionBefore);
    for (qsizetype i = 0; i < paper.questions.size(); ++i) {
        const PaperQuestion& question = paper.questions.at(i);
        const QByteArray topSection = question.question.topSection();
        ExamReviewItem item;
        item.number = static_cast<int>(i + 1);
        item.entry = question.question.entry;
        item.code = question.question.code;
        item.isMultiple = question.isMultiple();
        // A list shorter than the paper is allowed: the questions beyond its end count as
        // unanswered.
        item.chosen = i < chosen.size() ? chosen.at(i) : AnswerSet();
        item.right = question.rightPositions();

        // The first question of a section creates its score with zero counts; later ones add to
        // the same score.
        SectionScore& section = sections[topSection];
        section.section = topSection;
        ++section.total;
        // Not an outcome of its own: the question still goes through the comparison below.
        if (item.chosen.isEmpty())
            ++result.unanswered;
        if (item.isRight()) {
            ++result.right;
            ++section.right;
        } else {
            result.wrongEntries.append(Entry{question.question.entry, question.question.encoding});
        }
        result.review.append(item);
    }
    for (const auto& [name, section] : sections)
        result.sections.append(section);
    return result;
}

qsizetype ExamResult::addWrongTo(HardList& hardList) const
{
    return hardList.appendMissing(wrongEntries);
}
