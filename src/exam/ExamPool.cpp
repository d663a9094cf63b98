/*
 * Sorts the bank's distinct codes once, in the constructor, into two lists of their numbers;
 * planning and drawing then only read those lists. Questions are fetched from the bank only for
 * the numbers drawn. All randomness comes from the engine passed in, so the order of the sampling
 * and shuffling calls is part of what a printed number stands for: changing it gives another paper
 * for the same number.
 */
#include "exam/ExamPool.h"

#include "exam/PaperNumber.h"

#include <algorithm>
#include <iterator>
#include <utility>

ExamPool::ExamPool(std::shared_ptr<const Bank> bank)
    : m_bank(std::move(bank))
{
    if (!m_bank)
        return;
    m_droppedDuplicates = m_bank->codeLineCount() - m_bank->distinctCodeCount();
    for (qsizetype i = 0; i < m_bank->distinctCodeCount(); ++i) {
        const Bank::Kind kind = m_bank->examKind(i);
        if (!kind.hasAnswers)
            ++m_withoutAnswerD;
        else if (kind.rightAnswers.isEmpty())
            ++m_unreadableKeys;
        else if (kind.rightAnswers.isMultiple())
            m_multiple.push_back(i);
        else
            m_single.push_back(i);
    }
}

ExamPlan ExamPool::plan(ExamClass examClass) const
{
    if (!hasBank())
        return ExamPlan::withoutBank(examClass);
    ExamPlan plan = ExamPlan::compose(examClass, singleCount(), multipleCount());
    if (!plan.canStart() && m_bank->startsWithUtf16ByteOrderMark())
        plan.obstacle = ExamPlan::Obstacle::Utf16Bank;
    plan.withoutAnswerD = m_withoutAnswerD;
    plan.unreadableKeys = m_unreadableKeys;
    plan.droppedDuplicates = m_droppedDuplicates;
    return plan;
}

ExamPaper ExamPool::drawNumbered(quint32 number) const
{
    std::mt19937_64 random = PaperNumber::randomOf(number);
    ExamPaper paper = draw(plan(PaperNumber::classOf(number)), random);
    paper.number = number;
    return paper;
}

ExamPaper ExamPool::draw(const ExamPlan& plan, std::mt19937_64& random) const
{
    ExamPaper paper;
    paper.plan = plan;
    // The counts are compared again because std::sample takes fewer without complaint when a list
    // is too short.
    if (!plan.canStart() || !hasBank() || plan.single > singleCount() || plan.multiple > multipleCount())
        return paper;
    paper.encoding = m_bank->encoding();

    // Each kind at random, in random order: std::sample keeps the order it was given.
    std::vector<qsizetype> chosen;
    chosen.reserve(std::size_t(plan.questions()));
    for (const auto& [from, count] : {std::pair{&m_single, plan.single}, std::pair{&m_multiple, plan.multiple}}) {
        // Marks where this kind begins, so that the shuffle cannot mix the kinds: with 32 singles
        // and 8 multiples, the second pass reorders only places 32 to 39.
        const auto start = chosen.size();
        std::sample(from->begin(), from->end(), std::back_inserter(chosen), count, random);
        std::shuffle(chosen.begin() + std::ptrdiff_t(start), chosen.end(), random);
    }

    paper.questions.reserve(qsizetype(chosen.size()));
    for (const qsizetype number : chosen) {
        PaperQuestion question{m_bank->examQuestion(number)};
        std::shuffle(question.answerAt.begin(), question.answerAt.end(), random);
        paper.questions.append(std::move(question));
    }
    return paper;
}
