/*
 * Reads a question bank in one pass, keeping a bounded random sample of each kind, and draws exam
 * papers from those samples. read() sends each question to the single or multiple sample, or only
 * counts it when it has no answer D. plan() composes a paper from the counts, and draw() fills
 * that plan with questions in random order. The caller's random engine drives both the sampling
 * and the drawing.
 */
#include "ExamBank.h"

#include "DataFolder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The most questions of one kind a paper can hold: a class C paper of a bank
// with questions of that kind only.
constexpr qsizetype SampleSize = 90;

// `count` of `from` at random, in random order.
std::vector<const BankQuestion*> drawn(const std::vector<BankQuestion>& from, int count, std::mt19937_64& random)
{
    // Pointers spare copying whole questions; they hold only while `from` is unchanged.
    std::vector<const BankQuestion*> all;
    all.reserve(from.size());
    for (const BankQuestion& question : from)
        all.push_back(&question);
    std::vector<const BankQuestion*> chosen;
    chosen.reserve(static_cast<std::size_t>(count));
    // Gives fewer than `count` when `from` is smaller, which draw() rules out beforehand.
    std::sample(all.begin(), all.end(), std::back_inserter(chosen), count, random);
    // std::sample keeps the order it was given.
    std::shuffle(chosen.begin(), chosen.end(), random);
    return chosen;
}

} // namespace

void ExamBank::Sample::offer(const BankQuestionView& question, std::mt19937_64& random)
{
    // Counted before the draw below, whose range must include this question.
    ++offered;
    if (static_cast<qsizetype>(kept.size()) < SampleSize) {
        kept.push_back(question.toOwned());
        return;
    }
    // Reservoir sampling: once the sample is full, question n enters with chance 90 / n and
    // replaces a random one, so that all offered are equally likely to stay. The 180th gets in
    // half the time.
    const qsizetype place = std::uniform_int_distribution<qsizetype>(0, offered - 1)(random);
    if (place < SampleSize)
        kept[static_cast<std::size_t>(place)] = question.toOwned();
}

ExamBank ExamBank::read(const QString& dataFolder, std::mt19937_64& random)
{
    ExamBank bank;
    const QString path = DataFolder::bankFile(dataFolder);
    if (!DataFolder::isExistingFile(path))
        return bank;
    // Set before reading, so a bank file without a usable question still differs from no file.
    bank.m_hasBank = true;
    const BankQuestionsRead read = ReadAllQuestions(path, [&](const BankQuestionView& question) {
        if (!question.hasAnswerD)
            ++bank.m_withoutAnswerD;
        else if (question.rightAnswers.isMultiple())
            bank.m_multiple.offer(question, random);
        else
            bank.m_single.offer(question, random);
    });
    bank.m_droppedDuplicates = read.droppedDuplicates;
    bank.m_encoding = read.encoding;
    return bank;
}

ExamPlan ExamBank::plan(ExamClass examClass) const
{
    if (!hasBank())
        return ExamPlan::withoutBank(examClass);
    ExamPlan plan = ExamPlan::compose(examClass, singleCount(), multipleCount());
    plan.withoutAnswerD = m_withoutAnswerD;
    plan.droppedDuplicates = m_droppedDuplicates;
    return plan;
}

ExamPaper ExamBank::draw(const ExamPlan& plan, std::mt19937_64& random) const
{
    ExamPaper paper;
    paper.plan = plan;
    // A plan that can't be met returns a paper with its plan but no questions. The kept samples
    // are the limit here, not the number of questions offered.
    if (!plan.canStart() || !hasBank() || plan.single > static_cast<qsizetype>(m_single.kept.size())
        || plan.multiple > static_cast<qsizetype>(m_multiple.kept.size()))
        return paper;
    paper.encoding = m_encoding;

    std::vector<const BankQuestion*> chosen = drawn(m_single.kept, plan.single, random);
    const std::vector<const BankQuestion*> multiple = drawn(m_multiple.kept, plan.multiple, random);
    // Single-answer questions come first, then the multiple ones; each part is shuffled only
    // within itself.
    chosen.insert(chosen.end(), multiple.begin(), multiple.end());

    paper.questions.reserve(static_cast<qsizetype>(chosen.size()));
    for (const BankQuestion* bankQuestion : chosen) {
        ExamQuestion question;
        question.entry = bankQuestion->entry;
        question.code = bankQuestion->code;
        question.question = bankQuestion->question;
        question.answers = bankQuestion->answers;
        question.rightAnswers = bankQuestion->rightAnswers;
        // Depends on the paper's encoding, which therefore has to be set before this loop.
        question.figureName = bankQuestion->figureName(paper.encoding);
        question.topSection = bankQuestion->topSection(paper.encoding);
        // Only answerAt is permuted; the answers and rightAnswers keep the bank's order and so
        // still match each other.
        std::shuffle(question.answerAt.begin(), question.answerAt.end(), random);
        paper.questions.append(std::move(question));
    }
    return paper;
}
