#include "ExamBank.h"

#include "DataFolder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// `count` of `from` at random, in random order.
std::vector<qsizetype> drawn(const std::vector<qsizetype>& from, int count, std::mt19937_64& random)
{
    std::vector<qsizetype> chosen;
    chosen.reserve(static_cast<std::size_t>(count));
    std::sample(from.begin(), from.end(), std::back_inserter(chosen), count, random);
    // std::sample keeps the order of the bank.
    std::shuffle(chosen.begin(), chosen.end(), random);
    return chosen;
}

} // namespace

ExamBank ExamBank::read(const QString& dataFolder)
{
    const QString path = DataFolder::bankFile(dataFolder);
    if (!DataFolder::isExistingFile(path))
        return ExamBank();
    return ExamBank(BankQuestions::read(path));
}

ExamBank::ExamBank(BankQuestions questions)
    : m_questions(std::move(questions))
{
    for (qsizetype i = 0; i < m_questions->size(); ++i) {
        if (!m_questions->hasAnswerD(i))
            ++m_withoutAnswerD;
        else if (m_questions->rightAnswers(i).isMultiple())
            m_multiple.push_back(i);
        else
            m_single.push_back(i);
    }
}

ExamPlan ExamBank::plan(ExamClass examClass) const
{
    if (!hasBank())
        return ExamPlan::withoutBank(examClass);
    ExamPlan plan = ExamPlan::compose(examClass, singleCount(), multipleCount());
    plan.withoutAnswerD = m_withoutAnswerD;
    plan.droppedDuplicates = droppedDuplicates();
    return plan;
}

ExamPaper ExamBank::draw(const ExamPlan& plan, std::mt19937_64& random) const
{
    ExamPaper paper;
    paper.plan = plan;
    if (!plan.canStart() || !hasBank() || plan.single > singleCount() || plan.multiple > multipleCount())
        return paper;
    paper.encoding = m_questions->encoding();

    std::vector<qsizetype> chosen = drawn(m_single, plan.single, random);
    const std::vector<qsizetype> multiple = drawn(m_multiple, plan.multiple, random);
    chosen.insert(chosen.end(), multiple.begin(), multiple.end());

    paper.questions.reserve(static_cast<qsizetype>(chosen.size()));
    for (const qsizetype i : chosen) {
        BankQuestion bankQuestion = m_questions->at(i);
        ExamQuestion question;
        question.figureName = bankQuestion.figureName(paper.encoding);
        question.topSection = bankQuestion.topSection(paper.encoding);
        question.entry = std::move(bankQuestion.entry);
        question.code = std::move(bankQuestion.code);
        question.question = std::move(bankQuestion.question);
        question.answers = std::move(bankQuestion.answers);
        question.rightAnswers = m_questions->rightAnswers(i);
        std::shuffle(question.answerAt.begin(), question.answerAt.end(), random);
        paper.questions.append(std::move(question));
    }
    return paper;
}
