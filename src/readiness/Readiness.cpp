/*
 * Estimates from the learning memory how likely the candidate is to pass each class's paper and
 * which chapters cost the most points. ReadinessOutline numbers the bank's questions once, and the
 * lists of coverage, chance, recall and shares are all indexed by that number. readinessOf gives
 * each question a chance, weighs it by paperShares for the chapter totals, and passes all chances
 * with their sharedError to outlooksOf, which builds the score distributions. The two history
 * functions at the end stand apart from this and only convert stored results into chart points.
 */
#include "readiness/Readiness.h"

#include "bank/SectionOrder.h"
#include "practice/ChanceCalibration.h"
#include "practice/StudyDay.h"

#include <algorithm>
#include <cmath>
#include <utility>

ReadinessOutline::ReadinessOutline(std::shared_ptr<const Bank> bank)
    : m_pool(bank)
{
    if (!bank)
        return;
    // The chapters as the bank first names them, each with its questions;
    // put in the order of their numbers once the bank is read.
    struct Grouped
    {
        QString name;
        QList<qsizetype> numbers;
    };
    QList<Grouped> grouped;
    // Holds indexes into `grouped`, not pointers, because appending may move the groups. The
    // indexes are stale once `grouped` is sorted, so the map is not used after that.
    QHash<QString, qsizetype> groupOf;
    m_questions.reserve(bank->distinctCodeCount());
    for (qsizetype i = 0; i < bank->distinctCodeCount(); ++i) {
        const ::Question question = bank->examQuestion(i);
        const Question& added
            = m_questions.emplace_back(Question{question.textOf(question.code), question.entry,
                                                question.textOf(question.topSection()), question.isMultiple()});
        // The loop index becomes the question's number everywhere. The pool's number lists are
        // used to index the same per-question lists, so the two numberings have to agree.
        m_numbers.insert(added.code, i);
        // These questions still have a number and a chance, but they belong to no chapter and so
        // are missing from the chapter totals.
        if (added.chapter.isEmpty()) {
            m_unchaptered.append(i);
            continue;
        }
        auto group = groupOf.constFind(added.chapter);
        if (group == groupOf.cend()) {
            group = groupOf.insert(added.chapter, grouped.size());
            grouped.append(Grouped{added.chapter, {}});
        }
        grouped[group.value()].numbers.append(i);
    }
    std::sort(grouped.begin(), grouped.end(),
              [](const Grouped& a, const Grouped& b) { return sectionNumberBefore(a.name, b.name); });
    m_chapters.reserve(grouped.size());
    m_chapterQuestions.reserve(grouped.size());
    // Name and numbers are appended together, which keeps both lists under the same chapter index.
    for (Grouped& group : grouped) {
        m_chapters.append(group.name);
        m_chapterQuestions.append(std::move(group.numbers));
    }
}

namespace {

QList<double> chancesOf(const std::vector<qsizetype>& numbers, const QList<double>& chance)
{
    QList<double> chances;
    chances.reserve(qsizetype(numbers.size()));
    for (const qsizetype number : numbers)
        chances.append(chance.at(number));
    return chances;
}

// Every chance moved by `shift` in log-odds.
QList<double> shifted(const QList<double>& chances, double shift)
{
    // An unshifted list is returned as it is, which also spares it the clamping below.
    if (shift == 0)
        return chances;
    QList<double> moved;
    moved.reserve(chances.size());
    for (const double chance : chances) {
        // The clamp keeps chances of 0 and 1 from giving infinite log-odds. With a shift of 1, a
        // chance of 0.5 becomes about 0.73.
        const double p = std::clamp(chance, 1e-9, 1 - 1e-9);
        moved.append(1 / (1 + std::exp(-(std::log(p / (1 - p)) + shift))));
    }
    return moved;
}

// Each class's score distribution, from one pass over each kind of question:
// the pass for the largest paper gives the smaller ones too. Empty for a
// class the bank cannot fill.
std::array<QList<double>, ExamClasses.size()> scoresOfClasses(const ReadinessOutline& outline,
                                                              const QList<double>& chance)
{
    std::array<ExamPlan, ExamClasses.size()> plans;
    int mostSingle = 0;
    int mostMultiple = 0;
    for (const ExamRules& rules : ExamClasses) {
        // The class's enum value is the array index here and in the other per-class arrays, so the
        // values must stay within 0 to ExamClasses.size() - 1.
        ExamPlan& plan = plans[std::size_t(rules.examClass)];
        plan = outline.pool().plan(rules.examClass);
        // A paper that would be short of questions counts as one that cannot be filled.
        // paperShares uses the same test, so a class without an outlook also shows no lost points.
        if (plan.canStart() && !plan.shortPaper) {
            mostSingle = std::max(mostSingle, plan.single);
            mostMultiple = std::max(mostMultiple, plan.multiple);
        }
    }
    const QList<QList<double>> singles
        = ScoreChance::drawnPapers(chancesOf(outline.pool().singleNumbers(), chance), mostSingle);
    const QList<QList<double>> multiples
        = ScoreChance::drawnPapers(chancesOf(outline.pool().multipleNumbers(), chance), mostMultiple);

    std::array<QList<double>, ExamClasses.size()> scores;
    for (const ExamRules& rules : ExamClasses) {
        const ExamPlan& plan = plans[std::size_t(rules.examClass)];
        // The lists are indexed by the number of questions drawn, so the size checks guard the
        // lookups. Convolving adds the two kinds' scores as independent parts of one paper.
        if (plan.canStart() && !plan.shortPaper && plan.single < singles.size() && plan.multiple < multiples.size())
            scores[std::size_t(rules.examClass)]
                = ScoreChance::convolve(singles.at(plan.single), multiples.at(plan.multiple));
    }
    return scores;
}

} // namespace

// The scores with the error the chances share are those of a shift drawn
// from a normal of that spread, taken at three points that hold its mean and
// variance; the pass chance's range is that of the shifts at its 10 % and
// 90 % quantiles.
std::array<ClassOutlook, ExamClasses.size()> outlooksOf(const ReadinessOutline& outline, const QList<double>& chance,
                                                        double error)
{
    std::array<ClassOutlook, ExamClasses.size()> classes;
    constexpr double Tail = 1.2815515655446004; // the normal's 90 % quantile
    // The weight of each outer point, so that the three hold the normal's variance.
    constexpr double OuterWeight = 1 / (2 * Tail * Tail);
    // For a negligible error the two shifted passes are skipped and all three points are the same,
    // so the low and high pass chances equal the middle one.
    const bool shared = error > 1e-3;
    const auto middle = scoresOfClasses(outline, chance);
    const auto low = shared ? scoresOfClasses(outline, shifted(chance, -Tail * error)) : middle;
    const auto high = shared ? scoresOfClasses(outline, shifted(chance, Tail * error)) : middle;

    for (const ExamRules& rules : ExamClasses) {
        const std::size_t at = std::size_t(rules.examClass);
        const ExamPlan plan = outline.pool().plan(rules.examClass);
        ClassOutlook& outlook = classes[at];
        outlook.examClass = rules.examClass;
        // An empty distribution is the sign of a class that cannot be filled. Its question count
        // and pass mark are still set before the loop moves on.
        outlook.canFill = !middle[at].isEmpty();
        outlook.questions = plan.questions();
        outlook.passMark = plan.passMark;
        if (!outlook.canFill)
            continue;
        QList<double> score = middle[at];
        // The three distributions come from the same plan and differ only in the chances, so their
        // lengths match. They are mixed score by score, since averaging the chances first would
        // lose the added spread.
        for (qsizetype k = 0; k < score.size(); ++k)
            score[k] = (1 - 2 * OuterWeight) * middle[at][k] + OuterWeight * (low[at][k] + high[at][k]);
        outlook.passChance = ScoreChance::atLeast(score, plan.passMark);
        outlook.passLow = ScoreChance::atLeast(low[at], plan.passMark);
        outlook.passHigh = ScoreChance::atLeast(high[at], plan.passMark);
        outlook.meanScore = ScoreChance::mean(score);
        outlook.likely = ScoreChance::interval(score, LikelyShare);
        // Points of mean score per unit of log-odds, taken across the whole distance between the
        // outer shifts. Means of 30 and 34 with an error of 0.2 give 4 / 0.513, about 7.8.
        const double slope
            = shared ? (ScoreChance::mean(high[at]) - ScoreChance::mean(low[at])) / (2 * Tail * error) : 0.0;
        // Uses the unshifted distribution, not the mixed one, so the shared error is not already
        // counted in this variance.
        outlook.expected = PaperExpectation{ScoreChance::mean(middle[at]), ScoreChance::variance(middle[at]), slope};
    }
    return classes;
}

QList<double> paperShares(const ReadinessOutline& outline, ExamClass examClass)
{
    QList<double> shares(outline.questions().size(), 0.0);
    const ExamPlan plan = outline.pool().plan(examClass);
    if (!plan.canStart() || plan.shortPaper)
        return shares;
    const auto share = [&shares](const std::vector<qsizetype>& numbers, int drawn) {
        if (numbers.empty())
            return;
        // Drawing 20 of 400 gives each question a share of 0.05. The cap holds the share at one
        // should more be drawn than there are.
        const double each = std::min(1.0, double(drawn) / double(numbers.size()));
        for (const qsizetype number : numbers)
            shares[number] = each;
    };
    share(outline.pool().singleNumbers(), plan.single);
    share(outline.pool().multipleNumbers(), plan.multiple);
    return shares;
}

double seenChance(const ChanceCalibration& finishedCalibration, double recall, double elapsedDays,
                  double lastRightChance, bool multiple)
{
    const double predicted = ScoreChance::seen(recall, multiple);
    // A side without weight is not evaluated. readinessOf passes exactly 1 or 0 and so uses one
    // side; a value between blends them: 0.75 with chances of 0.9 and 0.5 gives 0.675 + 0.125 =
    // 0.8.
    const double afterRight = lastRightChance > 0
        ? finishedCalibration.apply(predicted, elapsedDays, ChanceCalibration::LastAnswer::Right)
        : 0.0;
    const double afterWrong = lastRightChance < 1
        ? finishedCalibration.apply(predicted, elapsedDays, ChanceCalibration::LastAnswer::Wrong)
        : 0.0;
    return lastRightChance * afterRight + (1 - lastRightChance) * afterWrong;
}

double sharedError(const ChanceCalibration& finishedCalibration, const LearningMemory::FirstSight& firstSight,
                   const PaperCheck& paperCheck, qint64 nowMs)
{
    // The standard error of a share of n answers near one half, in log-odds.
    const double answers = finishedCalibration.weighedAnswers() + std::max(firstSight.answers, 0);
    // The 4 added to the count makes the error exactly 1 with no answers and avoids a division by
    // zero; 96 answers give 2 / 10 = 0.2.
    const double sampled = std::min(1.0, 2 / std::sqrt(answers + 4));
    // Independent errors add as variances: 0.2 with a shared variance of 0.0225 gives √0.0625 =
    // 0.25.
    return std::min(1.0, std::sqrt(sampled * sampled + paperCheck.sharedVariance(nowMs)));
}

ReadinessRecord readinessRecordOf(const LearningMemory& memory)
{
    return ReadinessRecord{memory.memory(),      memory.now(),   memory.today(),     memory.firstSight(),
                           memory.calibration(), memory.model(), memory.paperCheck()};
}

Readiness readinessOf(const ReadinessOutline& outline, const LearningMemory& memory)
{
    return readinessOf(outline, readinessRecordOf(memory));
}

Readiness readinessOf(const ReadinessOutline& outline, const ReadinessRecord& record)
{
    Readiness readiness;
    readiness.hasAnswers = !record.memory.isEmpty();
    const Fsrs::Model& model = record.model;
    ChanceCalibration calibration = record.calibration;
    // The calibration has to be finished before seenChance and sharedError read it. This is done
    // on a copy, as the record is const.
    calibration.finish(record.nowMs);

    const QList<ReadinessOutline::Question>& questions = outline.questions();
    readiness.coverage.reserve(questions.size());
    readiness.chance.reserve(questions.size());
    readiness.recall.reserve(questions.size());
    for (const ReadinessOutline::Question& question : questions) {
        const auto found = record.memory.constFind(question.code);
        const MemoryRecord* memory = found == record.memory.cend() ? nullptr : &found.value();
        // Recall once, to the millisecond since the last answer, for both the state and the chance.
        double recall = 0;
        // The starting value for every question, based on how first answers have gone overall; it
        // stays for one with no reviews, whose recall remains 0.
        double chance = ScoreChance::unseen(record.firstSight.answers, record.firstSight.right);
        if (memory && memory->reviews > 0) {
            // Without a time stamp only whole days can be counted; with one, 36 hours count as 1.5
            // days. Both forms stop at zero, so a last answer dated after the record's time is
            // treated as just given.
            const double elapsed = memory->lastAtMs <= 0
                ? double(std::max<qint64>(record.day - memory->lastDay, 0))
                : std::max(0.0, double(record.nowMs - memory->lastAtMs) / StudyDay::DayMs);
            recall = model.retrievability(elapsed, memory->stability);
            chance = seenChance(calibration, recall, elapsed, memory->lastCorrect ? 1.0 : 0.0, question.multiple);
        }
        readiness.coverage.append(coverageOf(memory, recall));
        readiness.recall.append(recall);
        readiness.chance.append(chance);
    }

    // Worked out once per class, ahead of the chapter loop that reads them for each question.
    std::array<QList<double>, ExamClasses.size()> shares;
    for (const ExamRules& rules : ExamClasses)
        shares[std::size_t(rules.examClass)] = paperShares(outline, rules.examClass);
    readiness.chapters.reserve(outline.chapters().size());
    for (qsizetype chapter = 0; chapter < outline.chapters().size(); ++chapter) {
        ChapterState& state = readiness.chapters.emplace_back(ChapterState{outline.chapters().at(chapter), 0, 0, 0});
        for (const qsizetype number : outline.questionsOf(chapter)) {
            ++state.questions;
            if (readiness.coverage.at(number) == Coverage::Known)
                ++state.known;
            state.meanChance += readiness.chance.at(number);
            // A question with a share of 0.05 and a chance of 0.6 adds 0.05 · 0.4 = 0.02 points.
            for (std::size_t at = 0; at < shares.size(); ++at)
                state.pointsLost[at] += shares[at].at(number) * (1 - readiness.chance.at(number));
        }
        // Until here meanChance holds a sum; an empty chapter keeps 0 and is not divided by zero.
        if (state.questions > 0)
            state.meanChance /= state.questions;
    }

    readiness.classes = outlooksOf(outline, readiness.chance,
                                   sharedError(calibration, record.firstSight, record.paperCheck, record.nowMs));
    return readiness;
}

QList<ChapterState> chaptersLosingMost(QList<ChapterState> chapters, ExamClass examClass, qsizetype count)
{
    const std::size_t at = std::size_t(examClass);
    std::stable_sort(chapters.begin(), chapters.end(), [at](const ChapterState& a, const ChapterState& b) {
        // Costs are compared exactly: treating nearly equal values as ties would break the
        // consistent ordering the sort requires.
        if (a.pointsLost[at] != b.pointsLost[at])
            return a.pointsLost[at] > b.pointsLost[at];
        return a.meanChance < b.meanChance;
    });
    // A negative length would make mid return the whole list, so it is raised to zero; a count
    // beyond the end gives all chapters.
    return chapters.mid(0, std::max<qsizetype>(0, count));
}

QList<MockPoint> mockHistory(const QList<MockRecord>& mocks)
{
    QList<MockPoint> points;
    for (const MockRecord& mock : mocks) {
        // Skips papers without questions, which would divide by zero below.
        if (mock.total <= 0)
            continue;
        // A mock whose letter matches no known class adds no point. One with 38 of 40 right gets a
        // share of 0.95.
        for (const ExamRules& rules : ExamClasses) {
            if (mock.examClass == QLatin1Char(rules.letter)) {
                points.append(MockPoint{rules.examClass, mock.startedAtMs, double(mock.score) / mock.total, mock.passed,
                                        mock.prediction ? std::optional(mock.prediction->passChance) : std::nullopt});
            }
        }
    }
    return points;
}

QList<ExamResultPoint> examResultHistory(const QList<ExamResultRecord>& results)
{
    QList<ExamResultPoint> points;
    for (const ExamResultRecord& result : results) {
        for (const ExamRules& rules : ExamClasses) {
            if (result.examClass != QLatin1Char(rules.letter))
                continue;
            // A result without a score is kept. The passed flag is copied as recorded, not worked
            // out again from the score.
            if (result.score && (*result.score < 0 || *result.score > rules.questions))
                continue;
            points.append(
                ExamResultPoint{rules.examClass, QDate::fromJulianDay(result.day), result.score, result.passed});
        }
    }
    return points;
}
