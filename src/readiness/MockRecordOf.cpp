/*
 * Converts a finished exam session, and the outlook given before it, into the values kept with a
 * mock. mockRecordOf leaves the prediction unset; predictionAt works one out separately by running
 * the readiness calculation for a given moment.
 */
#include "readiness/MockRecordOf.h"

#include "exam/ExamClass.h"
#include "practice/StudyDay.h"

#include <algorithm>

MockRecord mockRecordOf(const ExamSession& session)
{
    const ExamResult& result = session.result();
    const ExamPaper& paper = session.paper();
    MockRecord mock;
    mock.examClass = QString(QLatin1Char(ExamRules::of(paper.plan.examClass).letter));
    mock.usedMs = result.usedMs;
    mock.score = result.right;
    mock.total = result.total;
    mock.passed = result.passed();
    // Paper and review are matched by index, so the loop stops at the shorter of the two.
    for (qsizetype i = 0; i < paper.questions.size() && i < result.review.size(); ++i) {
        const PaperQuestion& asked = paper.questions.at(i);
        const ExamReviewItem& item = result.review.at(i);
        QString chosen;
        for (int position = 0; position < 4; ++position) {
            // A chosen position is where the answer stood on this paper; answerAt maps it to the
            // bank's own order. Position 0 with answerAt[0] = 2 gives "C".
            if (item.chosen.contains(position))
                chosen += QChar(u'A' + asked.answerAt[std::size_t(position)]);
        }
        // Positions 0 and 1 mapped to 2 and 0 give "CA"; sorting makes it "AC", so the shuffle
        // leaves no trace.
        std::sort(chosen.begin(), chosen.end());
        mock.questions.append(MockQuestionRecord{item.number, paper.text(asked.question.code), chosen, item.isRight(),
                                                 paper.text(asked.question.topSection())});
    }
    return mock;
}

MockPrediction predictionOf(const ClassOutlook& outlook)
{
    return MockPrediction{outlook.passChance, outlook.likely.low, outlook.likely.high, outlook.expected};
}

std::optional<MockPrediction> predictionAt(const ReadinessOutline& outline, const LearningMemory& memory,
                                           ExamClass examClass, qint64 atMs)
{
    // Time and study day both come from `atMs`, so recall is measured at that moment and not at
    // the time of the call.
    const Readiness readiness
        = readinessOf(outline,
                      ReadinessRecord{memory.memory(), atMs, StudyDay::of(atMs), memory.firstSight(),
                                      memory.calibration(), memory.model(), memory.paperCheck()});
    for (const ClassOutlook& outlook : readiness.classes) {
        if (outlook.examClass == examClass && outlook.canFill)
            return predictionOf(outlook);
    }
    return std::nullopt;
}
