/*
 * Estimates how ready a learner is for the exam. ReadinessOutline reduces a bank to code, chapter
 * and kind of each question; readinessOf joins these with the memory records into a coverage and a
 * chance per question, averages them by chapter and passes the chances to outlookOf for each exam
 * class. The position of a question in the outline is the key that ties these steps together.
 * mockHistory separately turns past mock exams into points.
 */
#include "app/Readiness.h"

#include "practice/StudyList.h"

#include <utility>

ReadinessOutline::ReadinessOutline(std::shared_ptr<const Bank> bank)
    : m_pool(bank)
{
    // Without a bank the question and chapter lists stay empty, and the loops over them in
    // readinessOf do nothing.
    if (!bank)
        return;
    m_questions.reserve(bank->distinctCodeCount());
    for (qsizetype i = 0; i < bank->distinctCodeCount(); ++i) {
        // The leading :: is needed, as plain Question means the nested type inside this class.
        const ::Question question = bank->examQuestion(i);
        m_questions.append(Question{question.textOf(question.code), question.entry,
                                    question.textOf(question.topSection()), question.isMultiple()});
    }
    for (const Chapter& chapter : chaptersOf(*bank))
        m_chapters.append(chapter.name);
}

namespace {

ClassOutlook outlookOf(const ReadinessOutline& outline, ExamClass examClass, const QList<double>& chance)
{
    ClassOutlook outlook;
    outlook.examClass = examClass;
    const ExamPlan plan = outline.pool().plan(examClass);
    // A class whose paper cannot be filled still reports its question count and pass mark, but the
    // chances keep their defaults.
    outlook.canFill = plan.canStart() && !plan.shortPaper;
    outlook.questions = plan.questions();
    outlook.passMark = plan.passMark;
    if (!outlook.canFill)
        return outlook;
    auto chancesOf = [&chance](const std::vector<qsizetype>& numbers) {
        QList<double> chances;
        chances.reserve(qsizetype(numbers.size()));
        // The pool's numbers index the chance list directly, so that list must hold one value per
        // outline question, in the outline's order.
        for (const qsizetype number : numbers)
            chances.append(chance.at(number));
        return chances;
    };
    // Single and multiple questions are drawn separately, and convolving their score distributions
    // gives that of the whole paper; pass chance, mean and interval all come from it.
    const QList<double> score
        = ScoreChance::convolve(ScoreChance::drawnPaper(chancesOf(outline.pool().singleNumbers()), plan.single),
                                ScoreChance::drawnPaper(chancesOf(outline.pool().multipleNumbers()), plan.multiple));
    outlook.passChance = ScoreChance::atLeast(score, plan.passMark);
    outlook.meanScore = ScoreChance::mean(score);
    outlook.likely = ScoreChance::interval(score, LikelyShare);
    return outlook;
}

} // namespace

Readiness readinessOf(const ReadinessOutline& outline, const QHash<QString, MemoryRecord>& memory, qint64 day,
                      LearningMemory::FirstSight firstSight)
{
    Readiness readiness;
    readiness.hasAnswers = !memory.isEmpty();
    const Fsrs::Model model;
    QHash<QString, qsizetype> chapterAt;
    for (const QString& chapter : outline.chapters()) {
        // Inserted before the append, so the size is the index the chapter is about to get: 0 for
        // the first.
        chapterAt.insert(chapter, readiness.chapters.size());
        readiness.chapters.append(ChapterState{chapter, 0, 0, 0});
    }

    const QList<ReadinessOutline::Question>& questions = outline.questions();
    readiness.coverage.reserve(questions.size());
    readiness.chance.reserve(questions.size());
    for (const ReadinessOutline::Question& question : questions) {
        const auto found = memory.constFind(question.code);
        // A null record stands for a question without an answer on record.
        const MemoryRecord* record = found == memory.cend() ? nullptr : &found.value();
        const Coverage coverage = coverageOf(record, day, model);
        const double chance = chanceOn(record, question.multiple, day, firstSight.answers, firstSight.right, model);
        // Appended before the chapter test, since skipping a question here would shift the
        // positions outlookOf relies on.
        readiness.coverage.append(coverage);
        readiness.chance.append(chance);
        const auto chapter = chapterAt.constFind(question.chapter);
        if (chapter == chapterAt.cend())
            continue;
        ChapterState& state = readiness.chapters[chapter.value()];
        ++state.questions;
        if (coverage == Coverage::Known)
            ++state.known;
        // Holds the sum until the loop below divides it: 0.9 and 0.5 add up to 1.4, and over 2
        // questions give 0.7.
        state.meanChance += chance;
    }

    QList<ChapterChance> chapterChances;
    for (ChapterState& state : readiness.chapters) {
        // A chapter without questions keeps 0 instead of dividing by zero.
        if (state.questions > 0)
            state.meanChance /= state.questions;
        chapterChances.append(ChapterChance{state.chapter, state.meanChance});
    }
    readiness.weakest = weakestChapters(std::move(chapterChances), 3);

    // The enum value is the index, so it must stay within the array.
    for (const ExamRules& rules : ExamClasses)
        readiness.classes[std::size_t(rules.examClass)] = outlookOf(outline, rules.examClass, readiness.chance);
    return readiness;
}

QList<MockPoint> mockHistory(const QList<MockRecord>& mocks)
{
    QList<MockPoint> points;
    for (const MockRecord& mock : mocks) {
        // Prevents a division by zero in the share below, where 27 of 30 gives 0.9.
        if (mock.total <= 0)
            continue;
        // A record whose letter matches no class adds no point; the others keep their order.
        for (const ExamRules& rules : ExamClasses) {
            if (mock.examClass == QLatin1Char(rules.letter)) {
                points.append(
                    MockPoint{rules.examClass, mock.startedAtMs, double(mock.score) / mock.total, mock.passed});
            }
        }
    }
    return points;
}
