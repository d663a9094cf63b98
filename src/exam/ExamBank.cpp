/*
 * Reads a question file in one pass into two bounded random samples, one for each kind of
 * question, then plans and draws a paper from memory. read() passes usable questions to
 * Sample::offer(), which packs the kept ones into reusable byte buffers. plan() works from the
 * numbers offered, while draw() picks among the kept questions and unpacks only those picked.
 * Sampling, picking and shuffling all advance the generator passed in, so changing the order of
 * these steps changes the paper a given seed yields.
 */
#include "exam/ExamBank.h"

#include "files/DataFolder.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The most questions of one kind a paper can hold: a class C paper of a bank
// with questions of that kind only.
constexpr qsizetype SampleSize = 90;

// `count` of `from` at random, in random order.
template <typename Kept>
std::vector<const Kept*> drawn(const std::vector<Kept>& from, int count, std::mt19937_64& random)
{
    // Pointers into `from`, so that choosing copies no packed bytes; they hold only while `from`
    // stays unchanged.
    std::vector<const Kept*> all;
    all.reserve(from.size());
    for (const Kept& question : from)
        all.push_back(&question);
    std::vector<const Kept*> chosen;
    // `count` must not be negative: the cast would turn it into an enormous reservation.
    chosen.reserve(static_cast<std::size_t>(count));
    std::sample(all.begin(), all.end(), std::back_inserter(chosen), count, random);
    // std::sample keeps the order it was given.
    std::shuffle(chosen.begin(), chosen.end(), random);
    return chosen;
}

} // namespace

void ExamBank::Sample::Kept::keep(const BankQuestionView& question)
{
    // This order is the packed layout: unpacked() takes the values back by the same indexes, so
    // both must change together.
    const std::array<QByteArrayView, 9> values{question.entry,      question.question,   question.answers[0],
                                               question.answers[1], question.answers[2], question.answers[3],
                                               question.figure,     question.endValue,   question.section};
    bytes.truncate(0); // keeps its capacity
    for (std::size_t i = 0; i < values.size(); ++i) {
        bytes.append(values[i]);
        // Entries of 10 bytes and a question of 20 give the ends 10 and 30; an empty value repeats
        // the end before it.
        ends[i] = bytes.size();
    }
    rightAnswers = question.rightAnswers;
}

BankQuestion ExamBank::Sample::Kept::unpacked() const
{
    std::array<QByteArray, 9> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value begins where the one before it ends: with the ends 10 and 30, value 1 is the 20
        // bytes from 10 on.
        const qsizetype begin = i == 0 ? 0 : ends[i - 1];
        values[i] = bytes.sliced(begin, ends[i] - begin);
    }
    BankQuestion question;
    question.entry = values[0];
    // The code is the entry without its first three bytes, so an entry must be at least three
    // bytes long.
    question.code = question.entry.sliced(3);
    question.question = values[1];
    question.answers = {values[2], values[3], values[4], values[5]};
    // Not stored in Kept, because read() offers only questions that have this answer.
    question.hasAnswerD = true;
    question.figure = values[6];
    question.endValue = values[7];
    question.section = values[8];
    question.rightAnswers = rightAnswers;
    return question;
}

void ExamBank::Sample::offer(const BankQuestionView& question, std::mt19937_64& random)
{
    // Counted before the random place is chosen, so that the range below includes this question.
    ++offered;
    if (static_cast<qsizetype>(kept.size()) < SampleSize) {
        kept.emplace_back().keep(question);
        return;
    }
    // The 100th question gets a place from 0 to 99 and is kept when it is below 90, a chance of 90
    // in 100. One already kept had 90 in 99 and stays with 99 in 100, which is also 90 in 100, so
    // all questions offered so far remain equally likely.
    const qsizetype place = std::uniform_int_distribution<qsizetype>(0, offered - 1)(random);
    if (place < SampleSize)
        kept[static_cast<std::size_t>(place)].keep(question);
}

ExamBank ExamBank::read(const QString& dataFolder, std::mt19937_64& random)
{
    ExamBank bank;
    const QString path = DataFolder::bankFile(dataFolder);
    if (!DataFolder::isExistingFile(path))
        return bank;
    bank.m_hasBank = true;
    const BankQuestionsRead read = ReadAllQuestions(path, [&](const BankQuestionView& question) {
        // Tested before the key, so a question without this answer is counted here whatever its
        // key and never takes up a sample place.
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
    // The counts are of questions offered, which can far exceed the 90 kept. The sample still
    // suffices, because no class asks for more than 90 questions in all.
    ExamPlan plan = ExamPlan::compose(examClass, singleCount(), multipleCount());
    plan.withoutAnswerD = m_withoutAnswerD;
    plan.droppedDuplicates = m_droppedDuplicates;
    return plan;
}

ExamPaper ExamBank::draw(const ExamPlan& plan, std::mt19937_64& random) const
{
    ExamPaper paper;
    paper.plan = plan;
    // Compared with the questions kept, not those offered: std::sample would silently give fewer
    // than asked.
    if (!plan.canStart() || !hasBank() || plan.single > static_cast<qsizetype>(m_single.kept.size())
        || plan.multiple > static_cast<qsizetype>(m_multiple.kept.size()))
        return paper;
    paper.encoding = m_encoding;

    std::vector<const Sample::Kept*> chosen = drawn(m_single.kept, plan.single, random);
    const std::vector<const Sample::Kept*> multiple = drawn(m_multiple.kept, plan.multiple, random);
    chosen.insert(chosen.end(), multiple.begin(), multiple.end());

    paper.questions.reserve(static_cast<qsizetype>(chosen.size()));
    for (const Sample::Kept* kept : chosen) {
        BankQuestion bankQuestion = kept->unpacked();
        ExamQuestion question;
        // Both are asked while bankQuestion is whole; the moves below take its values away. It is
        // an unpacked copy, so the sample itself is left intact.
        question.figureName = bankQuestion.figureName(paper.encoding);
        question.topSection = bankQuestion.topSection(paper.encoding);
        question.entry = std::move(bankQuestion.entry);
        question.code = std::move(bankQuestion.code);
        question.question = std::move(bankQuestion.question);
        question.answers = std::move(bankQuestion.answers);
        question.rightAnswers = bankQuestion.rightAnswers;
        // Only the arrangement is shuffled; the answers and rightAnswers keep the bank's numbering
        // and so still match.
        std::shuffle(question.answerAt.begin(), question.answerAt.end(), random);
        paper.questions.append(std::move(question));
    }
    return paper;
}
