/*
 * Simulates candidates who study with the program's real learning record, study lists and
 * predictions while a separate model decides what they truly remember, so that predicted chances
 * of passing can be set against true ones. Params::read takes a population from JSON and refuses a
 * file whose written rules differ from those computed here. World holds what the candidates share,
 * Learner the hidden memory, and Drill joins a Learner to a LearningMemory under a simulated
 * clock. simulate() runs the mocks of a study period and the comparison of ways of study,
 * simulatePlan() the study towards an exam date. Chance comes from engines seeded by seed,
 * candidate and use, so a candidate's course does not depend on which others are run, and
 * resultsOf() and planRunsOf() can put separately run ranges together.
 */
#include "ReadinessSimulation.h"

#include "bank/Bank.h"
#include "exam/ExamPool.h"
#include "practice/Coverage.h"
#include "practice/LearningMemory.h"
#include "practice/ScoreChance.h"
#include "practice/StudyDay.h"
#include "practice/StudyList.h"
#include "practice/TodayPlan.h"
#include "readiness/ExamDayPlan.h"
#include "readiness/MockRecordOf.h"
#include "readiness/Readiness.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>

namespace ReadinessSim {

namespace {

// The rules as the parameters' files write them, word for word; the
// functions of Learner and Forgetting compute exactly these.
const char* const RecallRule = "exp(-elapsed_days / stability)";
// Falls more slowly than the exponential in the long run: after as many days as the stability, an
// exponent of 0.5 leaves 2 ^ -0.5, about 0.71, where the exponential leaves about 0.37.
const char* const PowerRecallRule = "(1 + elapsed_days / stability) ^ (-power_exponent)";
const char* const InitialStabilityRule = "0.4 * learning_rate * (1.6 - difficulty)";
const char* const AfterRightRule
    = "stability * (1 + 2.2 * learning_rate * (1.1 - difficulty) * (1 - recall_before) + 0.3)";
const char* const AfterWrongRule = "max(0.2, 0.35 * stability)";
const char* const FirstSightRule = "first_sight_skill * (1 - difficulty) + difficulty * guess";
// How a population with a plan studies, as its "plan" group writes it.
const char* const PlanStudyRule = "every day before the exam, 到期复习 with the exam date set: as many answers as "
                                  "the day's minutes hold, fewer when the list, made again, is empty";
const char* const PlanPredictionRule = "on its day at the session hour, before the session";
const char* const PlanExamDayRule = "no study; a class A mock at the mock hour";
const char* const PlanComparedRule
    = "the same candidates afresh, with the same minutes a day: 顺序练习, and 到期复习 at the defaults (no exam date)";

// Ends the run by an exception. Being [[noreturn]], it can close a check without a return after
// it, and callers below rely on that when they go on to use the checked value.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// A missing group, or one that is no object, reads as an empty object, so it is reported like a
// missing key. A key present with the value null passes here and is left to the caller's own
// check.
QJsonValue field(const QJsonObject& object, const QString& group, const QString& key)
{
    const QJsonValue value = object.value(group).toObject().value(key);
    if (value.isUndefined())
        fail(QStringLiteral("the parameters have no %1.%2").arg(group, key));
    return value;
}

double number(const QJsonObject& object, const QString& group, const QString& key)
{
    const QJsonValue value = field(object, group, key);
    if (!value.isDouble())
        fail(QStringLiteral("%1.%2 is no number").arg(group, key));
    return value.toDouble();
}

// The bound of 1e9 keeps the conversion to int in range. 3.0 is taken as 3, while 2.5 and -1 are
// refused.
int whole(const QJsonObject& object, const QString& group, const QString& key)
{
    const double value = number(object, group, key);
    if (value != std::floor(value) || value < 0 || value > 1e9)
        fail(QStringLiteral("%1.%2 is no count").arg(group, key));
    return int(value);
}

// Gives the two numbers in the order of the file; whether the first must be the lower is for the
// caller to check.
std::pair<double, double> pairOf(const QJsonObject& object, const QString& group, const QString& key)
{
    const QJsonArray array = field(object, group, key).toArray();
    if (array.size() != 2 || !array.at(0).isDouble() || !array.at(1).isDouble())
        fail(QStringLiteral("%1.%2 is no pair of numbers").arg(group, key));
    return {array.at(0).toDouble(), array.at(1).toDouble()};
}

// Holds the parameters' prose to what the code does: when a rule changes here, its text must
// change in the files too, or reading them fails. A value that is no string reads as empty and so
// does not match.
void expectText(const QJsonObject& object, const QString& group, const QString& key, const QString& expected)
{
    const QString text = field(object, group, key).toString();
    if (text != expected)
        fail(QStringLiteral("%1.%2 reads \"%3\", the simulator does \"%4\"").arg(group, key, text, expected));
}

// SplitMix64's finaliser: a seed for each candidate and each use of chance,
// so that one use drawing more numbers leaves the others as they were.
std::uint64_t mixed(std::uint64_t z)
{
    // The arithmetic is unsigned and meant to wrap at 64 bits. Altering a step here gives other
    // seeds, and so other candidates and other results for the same parameters.
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The values enter the seeds, so a new use belongs at the end: one put in the middle would
// renumber those after it and change their random numbers. They must stay below 256 to fit the low
// byte that engine() leaves for them.
enum class Stream : std::uint64_t {
    Bank,
    Traits,
    Study,
    Answers,
    Drill,
    Papers,
    ReviewAnswers,
    ReviewDrill,
    ReviewPaper,
    SequentialAnswers,
    SequentialDrill,
    SequentialPaper,
    PlanMinutes,
    PlanAnswers,
    PlanDrill,
    PlanPaper, // the exam day's paper, the same in all three ways of study
    PlanSequentialAnswers,
    PlanSequentialDrill,
    PlanReviewAnswers,
    PlanReviewDrill,
};

std::mt19937_64 engine(std::uint64_t seed, int candidate, Stream stream)
{
    // The candidate sits above the low eight bits and the stream within them, so no two pairs
    // share a number: candidate 3 with Traits gives 3 * 256 + 1 = 769. The inner mix spreads that
    // over 64 bits before the seed joins it.
    return std::mt19937_64(mixed(seed ^ mixed((std::uint64_t(candidate) << 8) | std::uint64_t(stream))));
}

// The result lies in [0, 1), so the test `unit(random) < chance` fails for a chance of 0 and holds
// for a chance of 1.
double unit(std::mt19937_64& random)
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

// A beta variate as the share of one gamma variate in the sum of two; its mean is alpha / (alpha +
// beta), so 2 and 3 average 0.4. The two draws are separate statements to fix their order, on
// which a repeatable result depends.
double betaOf(std::mt19937_64& random, double alpha, double beta)
{
    const double x = std::gamma_distribution<double>(alpha, 1.0)(random);
    const double y = std::gamma_distribution<double>(beta, 1.0)(random);
    return x / (x + y);
}

// A question as the simulation needs it: `entry` finds it from the program's study lists, `code`
// from its papers and record. Its place in World::questions is the number the Learner and the
// program's chances are indexed by.
struct SimQuestion
{
    QString code;
    QByteArray entry;
    QString chapter;
    bool multiple = false;
    double difficulty = 0;
    QString key;   // the right letters
    QString wrong; // a wrong choice: another letter, or one of the right ones alone
};

// What every candidate shares: the bank, the program's outline of it, the
// paper's plan and each question's difficulty.
struct World
{
    // The constructor's initialisers run in the order of these members: the outline is built from
    // the bank, the plan from the outline's pool. Moving `plan` above `outline`, or `outline`
    // above `bank`, would read a member not yet built.
    std::shared_ptr<const Bank> bank;
    ReadinessOutline outline;
    ExamPlan plan;
    QList<SimQuestion> questions; // by the bank's distinct codes
    // Both maps lead to an index into `questions`, the one from an entry and the other from a
    // code.
    QHash<QByteArray, int> byEntry;
    QHash<QString, int> byCode;
    QList<QString> codes; // the bank's, each once, as the drill keeps them
    QList<QByteArray> sequential;

    explicit World(const Params& params)
        : bank(std::make_shared<const Bank>(Bank::fromContent(bankText(params.questions, params.multipleShare))))
        , outline(bank)
        , plan(outline.pool().plan(ExamClass::A))
        , sequential(bank->codeEntries())
    {
        // The true chance of passing and the mocks' results follow the program's own paper, so a
        // run under parameters describing another paper is refused before any candidate is played.
        if (!plan.canStart() || plan.shortPaper || plan.single != params.mockSingle
            || plan.multiple != params.mockMultiple || plan.passMark != params.mockPassMark)
            fail(QStringLiteral("the program's class A paper (%1 + %2, pass at %3) is not that of the parameters")
                     .arg(plan.single)
                     .arg(plan.multiple)
                     .arg(plan.passMark));
        // Candidate 0 stands here for the whole population. It shares no numbers with the first
        // real candidate, because the Bank stream is used nowhere else.
        std::mt19937_64 random = engine(params.seed, 0, Stream::Bank);
        for (qsizetype i = 0; i < bank->distinctCodeCount(); ++i) {
            const Question question = bank->examQuestion(i);
            SimQuestion sim;
            sim.code = question.textOf(question.code);
            sim.entry = question.entry;
            sim.chapter = question.textOf(question.topSection());
            sim.multiple = question.isMultiple();
            // One draw of difficulty for each question, in the bank's order, so the same seed and
            // bank give the same difficulties to every candidate.
            sim.difficulty = betaOf(random, params.difficultyAlpha, params.difficultyBeta);
            sim.key = question.rightAnswers.letters();
            // For the key "ABC" the wrong choice is "A", too few letters; for a single "B" it is
            // "C", and "D" wraps round to "A", as (3 + 1) % 4 is 0.
            sim.wrong
                = sim.multiple ? sim.key.left(1) : QString(QChar(u'A' + (sim.key.at(0).unicode() - u'A' + 1) % 4));
            byEntry.insert(sim.entry, int(i));
            byCode.insert(sim.code, int(i));
            codes.append(sim.code);
            questions.append(sim);
        }
    }
};

// A simulated candidate's own memory of every question.
class Learner
{
public:
    // Keeps references to the world and the parameters, which must outlive it. There is one trace
    // for each question, by the same index, and none is seen at the start.
    Learner(const World& world, const Params& params, double learningRate, double skill)
        : m_world(world)
        , m_params(params)
        , m_learningRate(learningRate)
        , m_skill(skill)
        , m_traces(world.questions.size())
    {
    }

    // The true chance of a right answer, without changing anything. Unseen, with skill 0.5,
    // difficulty 0.4 and guess 0.25, it is 0.5 * 0.6 + 0.4 * 0.25 = 0.4. Once seen, what is not
    // recalled may still be guessed: recall 0.8 gives 0.8 + 0.2 * 0.25 = 0.85.
    double chance(int question, qint64 nowMs) const
    {
        const SimQuestion& sim = m_world.questions.at(question);
        const double guess = sim.multiple ? m_params.guessMultiple : m_params.guessSingle;
        const Trace& trace = m_traces.at(question);
        if (!trace.seen)
            return m_skill * (1 - sim.difficulty) + sim.difficulty * guess;
        const double recall = recallOf(trace, nowMs);
        return recall + (1 - recall) * guess;
    }

    // Answers now, right with chance(), and learns from it.
    bool answer(int question, qint64 nowMs, std::mt19937_64& random)
    {
        // Decided before the trace is touched, so the answer is judged by the memory as it stood
        // and not by what it teaches.
        const bool right = unit(random) < chance(question, nowMs);
        const double difficulty = m_world.questions.at(question).difficulty;
        Trace& trace = m_traces[question];
        if (!trace.seen) {
            trace.seen = true;
            // The first answer sets the stability alike whether right or wrong: a learning rate of
            // 1 and difficulty 0.3 give 0.4 * 1.3 = 0.52 days.
            trace.stability = 0.4 * m_learningRate * (1.6 - difficulty);
        } else if (right) {
            const double recallBefore = recallOf(trace, nowMs);
            // The more was forgotten, the more a right answer adds. With rate 1, difficulty 0.3
            // and recall 0.5 the factor is 1 + 2.2 * 0.8 * 0.5 + 0.3 = 2.18; at full recall it is
            // still 1.3. The recall must be taken while lastMs holds the previous answer's time.
            trace.stability *= 1 + 2.2 * m_learningRate * (1.1 - difficulty) * (1 - recallBefore) + 0.3;
        } else {
            trace.stability = std::max(0.2, 0.35 * trace.stability);
        }
        trace.lastMs = nowMs;
        return right;
    }

private:
    // The stability and the time mean nothing until `seen` is set. chance() and answer() look at
    // `seen` first, which also keeps recallOf() from dividing by the initial 0.
    struct Trace
    {
        bool seen = false;
        double stability = 0; // days
        qint64 lastMs = 0;
    };

    double recallOf(const Trace& trace, qint64 nowMs) const
    {
        // Time counts in fractions of a day, 36 hours as 1.5, not in whole study days as the
        // program's record counts it. A time before the last answer counts as none elapsed.
        const double elapsedDays = double(std::max<qint64>(nowMs - trace.lastMs, 0)) / StudyDay::DayMs;
        return m_params.forgetting.recall(elapsedDays, trace.stability);
    }

    const World& m_world;
    const Params& m_params;
    double m_learningRate;
    double m_skill;
    QList<Trace> m_traces;
};

struct Traits
{
    double learningRate = 1;
    double skill = 0.5;
};

// Drawn from a stream of their own, so the same candidate, with the same traits, plays the
// calibration, the comparison and the ways of study to an exam.
Traits traitsOf(const Params& params, int candidate)
{
    std::mt19937_64 random = engine(params.seed, candidate, Stream::Traits);
    Traits traits;
    // The two parameters are the mean and deviation of the logarithm, so a mu of 0 puts the median
    // learning rate at 1.
    traits.learningRate = std::lognormal_distribution<double>(params.learningRateMu, params.learningRateSigma)(random);
    traits.skill = betaOf(random, params.skillAlpha, params.skillBeta);
    return traits;
}

// In local time, as the program's days are.
qint64 timeOf(const Params& params, int day, int hour)
{
    return QDateTime(params.firstDay.addDays(day), QTime(hour, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// One candidate with the program: the learning record in its own folder and
// the simulated clock it reads, driven as the drill drives it.
class Drill
{
public:
    // The record's clock is a lambda reading m_nowMs, so time passes for the program only when a
    // method here moves it. The three engines are kept apart by use. The record is told which
    // codes have several right answers before it is opened.
    Drill(const World& world, const Params& params, const Traits& traits, const QString& folder,
          std::mt19937_64 answers, std::mt19937_64 drill, std::mt19937_64 papers)
        : m_world(world)
        , m_params(params)
        , m_learner(world, params, traits.learningRate, traits.skill)
        , m_memory(folder, [this] { return m_nowMs; })
        , m_answers(std::move(answers))
        , m_drill(std::move(drill))
        , m_papers(std::move(papers))
    {
        QSet<QString> severalRight;
        for (const SimQuestion& question : world.questions) {
            if (question.multiple)
                severalRight.insert(question.code);
        }
        m_memory.setSeveralRightAnswers(std::move(severalRight));
        m_memory.open();
        checkStore();
    }
    // The clock given to m_memory holds `this`; a copy's record would go on reading the clock of
    // the drill it was copied from.
    Drill(const Drill&) = delete;
    Drill& operator=(const Drill&) = delete;

    LearningMemory& memory() { return m_memory; }
    // The tally is not owned and must outlive the sessions; null, as at the start, counts nothing.
    void tallyReviewsInto(ReviewTally* tally) { m_tally = tally; }

    // The plan to `examDate` with `minutes` a day, set as on the progress
    // page: "到期复习" follows it from now.
    void planTo(const QDate& examDate, int minutes)
    {
        // The three settings go in as one change. They are then read back, since a setting that
        // did not take the value would have the candidate study to another plan than the one in
        // the results.
        m_memory.setSettings(Settings::Changes()
                                 .set(Settings::ExamDate, examDate.toString(Qt::ISODate))
                                 .set(Settings::ExamClassLetter, QStringLiteral("A"))
                                 .set(Settings::MinutesPerDay, minutes));
        checkStore();
        if (int(m_memory.setting(Settings::MinutesPerDay)) != minutes || !examDayOf(m_memory))
            fail(QStringLiteral("the plan's settings did not take %1 minutes a day to %2")
                     .arg(minutes)
                     .arg(examDate.toString(Qt::ISODate)));
        // Set only once the settings are known to hold; from then on reviewContext() asks for the
        // day's plan.
        m_planned = true;
    }

    // The chance on the exam day at `atMs`, as the progress page computes it
    // (ProgressPage::showPlan()).
    PlanPrediction predict(qint64 atMs)
    {
        // Moves the clock to the moment of the prediction, before the plan is asked for, because
        // the plan depends on the current day.
        m_nowMs = atMs;
        const TodayPlan today = todayPlanOf(m_memory, m_world.codes);
        if (today.state != TodayPlan::State::Planned)
            fail(QStringLiteral("no plan runs on the day of a prediction"));
        const PlanSettings settings{today.examDay,
                                    examClassOf(m_memory),
                                    int(m_memory.setting(Settings::MinutesPerDay)),
                                    m_memory.secondsPerQuestion(),
                                    m_memory.retention(),
                                    m_memory.todayCounts()};
        // One reading of the record serves both the chance on the exam day and the chance today,
        // so the two differ by the plan and not by the answers behind them.
        const ReadinessRecord record = readinessRecordOf(m_memory);
        const ExamDayPlan plan = examDayPlanOf(m_world.outline, record, settings);
        PlanPrediction prediction;
        prediction.kept = plan.passKept;
        prediction.stopped = plan.passStopped;
        prediction.fits = plan.fits;
        prediction.today = readinessOf(m_world.outline, record).classes[std::size_t(ExamClass::A)].passChance;
        return prediction;
    }

    // The questions answered at least once.
    int seen() const
    {
        // A record may exist with no reviews, so the size of the memory alone is not the number of
        // questions seen.
        return int(std::count_if(m_memory.memory().cbegin(), m_memory.memory().cend(),
                                 [](const MemoryRecord& record) { return record.reviews > 0; }));
    }

    // "到期复习" from `startMs` for up to `answers` answers: the list worked
    // through, made again when it runs out, a wrong answer brought back as
    // the drill brings it back; over when a list made again is empty.
    int reviewSession(qint64 startMs, int answers)
    {
        m_nowMs = startMs;
        int given = 0;
        while (given < answers) {
            // Made afresh on each round, so it reflects the answers of the round before. Each
            // non-empty list yields at least one answer, so the outer loop comes to an end.
            QList<QByteArray> list = studyList(*m_world.bank, StudyMode::Review, reviewContext(), m_drill);
            if (list.isEmpty())
                break;
            // Both counters move on after a wrong answer too: a question brought back uses up one
            // of the session's answers each time it is asked.
            for (qsizetype at = 0; at < list.size() && given < answers; ++at, ++given) {
                if (give(m_world.byEntry.value(list.at(at)), AnswerMode::Review))
                    continue;
                // As PracticeSession::bringBackLater, with `at` one less than its current number.
                const qsizetype later = std::uniform_int_distribution<qsizetype>(3, 5)(m_drill);
                // With `at` 2 and `later` 3 the question goes in at index 6, three others between
                // the two askings. Near the end of the list the place is capped at its size, so it
                // comes last, perhaps at once.
                list.insert(std::min(at + 1 + later, list.size()), list.at(at));
            }
        }
        endSession();
        return given;
    }

    // "顺序练习" from `startMs`: the bank in file order from where the last
    // session stopped, from the top again after its end.
    int sequentialSession(qint64 startMs, int answers)
    {
        // The place in the bank is kept across sessions and a wrong answer is not brought back.
        // With 3 questions and sessions of 2 answers, the first session asks 1 and 2, the second 3
        // and 1.
        m_nowMs = startMs;
        for (int given = 0; given < answers; ++given) {
            give(m_world.byEntry.value(m_world.sequential.at(m_sequentialAt)), AnswerMode::Practice);
            m_sequentialAt = (m_sequentialAt + 1) % m_world.sequential.size();
        }
        endSession();
        return answers;
    }

    // A class A mock at `atMs`: the program's prediction just before it, the
    // exact chance of passing over random papers from the candidate's true
    // chances, then a paper drawn and sat, and handed in to the record.
    MockOutcome mock(qint64 atMs, QList<ChanceGroup>* chances = nullptr)
    {
        // The order of the steps counts: the prediction and the true chance are both taken before
        // the paper is answered, because answering changes the candidate's memory, and recording
        // the mock changes the program's.
        m_nowMs = atMs;
        const Readiness readiness = readinessOf(m_world.outline, m_memory);
        if (chances) {
            for (qsizetype i = 0; i < m_world.questions.size(); ++i) {
                const auto record = m_memory.memory().constFind(m_world.questions.at(i).code);
                const bool answered = record != m_memory.memory().cend() && record->reviews > 0;
                // The program's chance and the true one are summed over the same questions in
                // groups by days since the last answer, so their means can be compared where the
                // memory is fresh and where it is old. An unanswered question has no last day,
                // hence the 0.
                ChanceGroup& group
                    = (*chances)[chanceGroupOf(answered, answered ? m_memory.today() - record->lastDay : 0)];
                ++group.count;
                group.program += readiness.chance.at(i);
                group.truth += m_learner.chance(int(i), atMs);
            }
        }
        const ClassOutlook& outlook = readiness.classes[std::size_t(ExamClass::A)];
        MockOutcome outcome;
        outcome.predicted = outlook.passChance;
        outcome.predictedLow = outlook.passLow;
        outcome.predictedHigh = outlook.passHigh;
        outcome.predictedMean = outlook.meanScore;
        outcome.likelyLow = outlook.likely.low;
        outcome.likelyHigh = outlook.likely.high;
        const LearningMemory::ModelState model = m_memory.modelState();
        outcome.fitAnswers = model.answers;
        outcome.modelFitted = model.outcome == LearningMemory::ModelState::Outcome::Fitted;

        // Turns the pool's question numbers into the candidate's true chances; the pool and
        // World::questions number the questions alike.
        auto chancesOf = [this, atMs](const std::vector<qsizetype>& numbers) {
            QList<double> list;
            for (const qsizetype number : numbers)
                list.append(m_learner.chance(int(number), atMs));
            return list;
        };
        const ExamPool& pool = m_world.outline.pool();
        // The single-answer and multiple-answer parts each give a distribution of right answers
        // over the papers that may be drawn. Convolving the two gives that of the total, from
        // which the chance of reaching the pass mark is summed, with no error from sampling
        // papers.
        const QList<double> score
            = ScoreChance::convolve(ScoreChance::drawnPaper(chancesOf(pool.singleNumbers()), m_world.plan.single),
                                    ScoreChance::drawnPaper(chancesOf(pool.multipleNumbers()), m_world.plan.multiple));
        outcome.truePass = ScoreChance::atLeast(score, m_world.plan.passMark);
        outcome.trueMean = ScoreChance::mean(score);

        const ExamPaper paper = pool.draw(m_world.plan, m_papers);
        MockRecord record;
        record.examClass = QStringLiteral("A");
        // The time is reckoned, not played: 40 questions at 30 seconds would be recorded as
        // 1200000 ms, while the clock stays at atMs for the whole paper.
        record.usedMs = qint64(double(paper.questions.size()) * m_params.secondsPerAnswer * 1000);
        record.total = int(paper.questions.size());
        for (qsizetype i = 0; i < paper.questions.size(); ++i) {
            const Question& asked = paper.questions.at(i).question;
            // The default of -1 tells an unknown code from the question at index 0.
            const int number = m_world.byCode.value(asked.textOf(asked.code), -1);
            if (number < 0)
                fail(QStringLiteral("the paper holds a question the bank has not"));
            const SimQuestion& sim = m_world.questions.at(number);
            // Every question is on the paper once: its chance is the one the true pass chance took.
            const bool right = m_learner.answer(number, atMs, m_answers);
            record.score += right ? 1 : 0;
            record.questions.append(
                MockQuestionRecord{int(i + 1), sim.code, right ? sim.key : sim.wrong, right, sim.chapter});
        }
        record.passed = record.score >= m_world.plan.passMark;
        // Kept with the mock as the program keeps it: the mocks check the chances.
        record.prediction = predictionOf(outlook);
        outcome.score = record.score;
        outcome.passed = record.passed;
        // Both ends of the likely scores count as inside: with 28 to 35 predicted, 28 and 35 are
        // hits and 27 is a miss.
        outcome.inside = outcome.likelyLow <= record.score && record.score <= outcome.likelyHigh;
        m_memory.recordMock(record);
        checkStore();
        return outcome;
    }

private:
    // What "到期复习" makes its list of, as PracticeSession::startPractice()
    // makes it: while a plan runs, the plan's new questions for today, and
    // in its last week the questions weak for the exam day due as well.
    StudyContext reviewContext() const
    {
        // Starts from the program's defaults, which stand when no plan was set or the plan is not
        // running on this day.
        StudyContext context;
        context.recall = m_memory.recall();
        context.today = m_memory.today();
        context.newPerDay = m_memory.newPerDay();
        context.newToday = m_memory.newToday();
        if (!m_planned)
            return context;
        const TodayPlan plan = todayPlanOf(m_memory, m_world.codes);
        if (plan.state != TodayPlan::State::Planned)
            return context;
        // The plan's number replaces the daily allowance, and the count of new questions already
        // seen today is set to 0 so that it is not taken off the plan's number.
        context.newPerDay = plan.newQuestions;
        context.newToday = 0;
        for (const MemoryRecord& record : m_memory.memory()) {
            const auto found = context.recall.find(record.code);
            // Only a due day still ahead is pulled in to today; a question already due keeps its
            // earlier day. The change is made to this context and not to the learning record, so
            // the stored schedule stays as it was.
            if (found != context.recall.end() && found->dueDay > context.today
                && isDueForPlan(m_memory, record, context.today, plan.examDay))
                found->dueDay = context.today;
        }
        return context;
    }

    // The memory model is fitted to the answers when a fit is due, as the
    // program does every LearningMemory::FitEvery answers; but here at the
    // end of the session and waited for, so that it reads the record as the
    // session left it and nothing goes on while its thread runs.
    void endSession()
    {
        checkStore();
        if (!m_memory.fitIsDue())
            return;
        // The number of answers the model rests on serves as the sign that a fit was made: it must
        // have changed once finishFit() returns.
        const qint64 before = m_memory.modelState().answers;
        m_memory.startFit();
        m_memory.finishFit();
        checkStore();
        // One that did not start, or could not read the record, keeps the
        // model as it was: a candidate other than the one played.
        if (m_memory.modelState().answers == before)
            fail(QStringLiteral("the memory model's fit of the learning record did not happen"));
    }

    // One answer, `seconds per answer` after the one before.
    bool give(int question, AnswerMode mode)
    {
        // The clock moves on before the answer, so the first answer of a session falls one
        // answer's time after its start: at 30 seconds each, the tenth comes 5 minutes in.
        const qint64 durationMs = qint64(m_params.secondsPerAnswer * 1000);
        m_nowMs += durationMs;
        const SimQuestion& sim = m_world.questions.at(question);
        const auto record = m_memory.memory().constFind(sim.code);
        const qint64 today = m_memory.today();
        // Counts only a question last answered on an earlier day. First sights are left out, and
        // so are repeats within the day, such as those brought back after a wrong answer.
        const bool tallied
            = m_tally && record != m_memory.memory().cend() && record->reviews > 0 && record->lastDay < today;
        if (tallied) {
            ++m_tally->answers;
            // Both chances are taken before m_learner answers and before the record is written;
            // after either step they would describe a memory that already holds this answer.
            m_tally->program += chanceOn(&record.value(), sim.multiple, today, 0, 0);
            m_tally->truth += m_learner.chance(question, m_nowMs);
        }
        const bool right = m_learner.answer(question, m_nowMs, m_answers);
        if (tallied && right)
            ++m_tally->right;
        // The program learns only the outcome, the choice and the time taken. The true chance
        // stays in the Learner, so the program must work out its prediction from the answers
        // alone.
        m_memory.recordAnswer(sim.code, right, right ? sim.key : sim.wrong, durationMs, mode);
        return right;
    }

    // A record that failed to write would measure a candidate other than the one played.
    void checkStore()
    {
        // The record tells of trouble by a notice, so it is asked after opening, after settings,
        // at the end of a session and after a mock.
        const QString notice = m_memory.takeNotice();
        if (!notice.isEmpty())
            fail(QStringLiteral("the learning record failed: ") + notice);
    }

    const World& m_world;
    const Params& m_params;
    Learner m_learner;
    // Declared before m_memory, whose clock reads it, so it already has its value when the record
    // is built.
    qint64 m_nowMs = 0;
    LearningMemory m_memory;
    std::mt19937_64 m_answers;
    std::mt19937_64 m_drill;
    std::mt19937_64 m_papers;
    qsizetype m_sequentialAt = 0;
    ReviewTally* m_tally = nullptr;
    bool m_planned = false;
};

// The folder is removed when the returned pointer goes, so a caller must hold it longer than the
// Drill that writes in it; the callers declare it first, and it is destroyed last. The X's are
// replaced to give each run a folder of its own.
std::unique_ptr<QTemporaryDir> folderIn(const QString& workFolder)
{
    QDir().mkpath(workFolder);
    auto folder = std::make_unique<QTemporaryDir>(QDir(workFolder).filePath(QStringLiteral("readiness-sim-XXXXXX")));
    if (!folder->isValid())
        fail(QStringLiteral("cannot make a folder in ") + workFolder);
    return folder;
}

// Rounds down, so an answer that would not fit is not given: 20 minutes at 40 seconds make 30
// answers, and 1 minute makes 1, not 1.5.
int answersIn(const Params& params, double minutes)
{
    return int(std::floor(minutes * 60 / params.secondsPerAnswer));
}

// Plays one candidate through the study days with a mock at fixed intervals. Results go two ways:
// the mocks to the list shared by the candidates, the sums of chances and reviews to the
// candidate's own `run`.
void calibrationRun(const World& world, const Params& params, const Traits& traits, const QString& workFolder,
                    CandidateRun& run, QList<MockOutcome>& mocks)
{
    const int candidate = run.candidate;
    const std::unique_ptr<QTemporaryDir> folder = folderIn(workFolder);
    Drill drill(world, params, traits, folder->path(), engine(params.seed, candidate, Stream::Answers),
                engine(params.seed, candidate, Stream::Drill), engine(params.seed, candidate, Stream::Papers));
    drill.memory().setNewPerDay(params.newPerDay());
    drill.tallyReviewsInto(&run.reviews);
    std::mt19937_64 study = engine(params.seed, candidate, Stream::Study);
    int mockNumber = 0;
    for (int day = 0; day < params.studyDays; ++day) {
        const bool studies = unit(study) < params.studyDayChance;
        // Drawn even on a day without study, so that each day takes the same part of the stream.
        // Another studyDayChance then changes which days are studied but not how long the others
        // last.
        const double minutes
            = std::uniform_real_distribution<double>(params.sessionMinutesLow, params.sessionMinutesHigh)(study);
        if (studies)
            run.studyAnswers
                += drill.reviewSession(timeOf(params, day, params.sessionHour), answersIn(params, minutes));
        // Days count from 0, so an interval of 7 puts mocks on days 6, 13 and 20, whether or not
        // the candidate studied that day. With fewer study days than the interval there is none.
        if ((day + 1) % params.mockEveryDays != 0)
            continue;
        MockOutcome outcome = drill.mock(timeOf(params, day, params.mockHour), &run.chances);
        outcome.candidate = candidate;
        outcome.mock = ++mockNumber;
        outcome.day = day;
        outcome.learningRate = traits.learningRate;
        outcome.skill = traits.skill;
        mocks.append(outcome);
    }
}

// The comparison's sessions, one an evening, then a mock the evening after the last.
// `newPerDay` 0 for 顺序练习.
ComparisonOutcome comparisonRun(const World& world, const Params& params, const Traits& traits, int candidate,
                                int newPerDay, const QString& workFolder)
{
    // The one number chooses the way of study and the random streams. The two review runs of a
    // candidate thus start from the same engines and differ in newPerDay alone, each with a fresh
    // record.
    const bool review = newPerDay > 0;
    const std::unique_ptr<QTemporaryDir> folder = folderIn(workFolder);
    Drill drill(world, params, traits, folder->path(),
                engine(params.seed, candidate, review ? Stream::ReviewAnswers : Stream::SequentialAnswers),
                engine(params.seed, candidate, review ? Stream::ReviewDrill : Stream::SequentialDrill),
                engine(params.seed, candidate, review ? Stream::ReviewPaper : Stream::SequentialPaper));
    if (review)
        drill.memory().setNewPerDay(newPerDay);
    ComparisonOutcome outcome;
    outcome.candidate = candidate;
    const int perSession = params.comparisonAnswersPerSession();
    for (int session = 0; session < params.comparisonSessions; ++session) {
        const qint64 start = timeOf(params, session, params.sessionHour);
        outcome.answers += review ? drill.reviewSession(start, perSession) : drill.sequentialSession(start, perSession);
    }
    // The sessions take days 0 to comparisonSessions - 1, so this is the day after the last of
    // them.
    const MockOutcome mock = drill.mock(timeOf(params, params.comparisonSessions, params.mockHour));
    outcome.predicted = mock.predicted;
    outcome.truePass = mock.truePass;
    outcome.score = mock.score;
    outcome.passed = mock.passed;
    return outcome;
}

// How a candidate of a population with a plan studies to the exam date.
enum class Way {
    Plan,       // "到期复习" with the exam date set
    Sequential, // "顺序练习"
    Review,     // "到期复习" at the defaults
};

// A candidate's whole minutes a day, the same in every way of study.
int minutesOf(const Params& params, int candidate)
{
    // Both ends can be drawn. The number comes from its own stream, so adding or dropping a way of
    // study does not change a candidate's minutes.
    std::mt19937_64 random = engine(params.seed, candidate, Stream::PlanMinutes);
    return std::uniform_int_distribution<int>(params.planMinutesLow, params.planMinutesHigh)(random);
}

// Every day before the exam a session at the session hour of the answers
// the day's minutes hold (by the plan, the predictions of the day taken
// first); on the exam day no study, and the mock at the mock hour.
ExamDayOutcome toExamDay(const World& world, const Params& params, const Traits& traits, Way way, PlanRun& run,
                         const QString& workFolder)
{
    const int candidate = run.candidate;
    const std::unique_ptr<QTemporaryDir> folder = folderIn(workFolder);
    // Answers and drilling have separate streams in each way of study, while the paper's engine
    // below has the same seed in all three.
    const Stream answers = way == Way::Plan ? Stream::PlanAnswers
        : way == Way::Sequential            ? Stream::PlanSequentialAnswers
                                            : Stream::PlanReviewAnswers;
    const Stream drilled = way == Way::Plan ? Stream::PlanDrill
        : way == Way::Sequential            ? Stream::PlanSequentialDrill
                                            : Stream::PlanReviewDrill;
    Drill drill(world, params, traits, folder->path(), engine(params.seed, candidate, answers),
                engine(params.seed, candidate, drilled), engine(params.seed, candidate, Stream::PlanPaper));
    const int examDay = params.planExamAfterDays;
    if (way == Way::Plan)
        drill.planTo(params.firstDay.addDays(examDay), run.minutesPerDay);
    const int perDay = answersIn(params, run.minutesPerDay);
    ExamDayOutcome outcome;
    for (int day = 0; day < examDay; ++day) {
        const qint64 start = timeOf(params, day, params.sessionHour);
        for (std::size_t lead = 0; way == Way::Plan && lead < PredictionLeads.size(); ++lead) {
            // With the exam on day 60, the prediction 14 days ahead is taken on day 46. It comes
            // before that day's session, at the very moment the session then starts from.
            if (examDay - day == PredictionLeads.at(lead))
                run.predictions[lead] = drill.predict(start);
        }
        outcome.answers
            += way == Way::Sequential ? drill.sequentialSession(start, perDay) : drill.reviewSession(start, perDay);
    }
    // Taken before the mock, so the questions met on the exam paper itself do not count as
    // studied.
    outcome.seen = drill.seen();
    const MockOutcome mock = drill.mock(timeOf(params, examDay, params.mockHour));
    outcome.predicted = mock.predicted;
    outcome.truePass = mock.truePass;
    outcome.trueMean = mock.trueMean;
    outcome.score = mock.score;
    outcome.passed = mock.passed;
    return outcome;
}

void checkRange(const Params& params, int first, int count)
{
    // Compares with candidates - count rather than adding first and count, a sum that could
    // overflow an int. Of 300 candidates, first 290 and count 20 are refused, as 290 > 280; first
    // 300 with count 0 passes as an empty range.
    if (first < 0 || count < 0 || first > params.candidates - count)
        fail(QStringLiteral("candidates %1 … %2 are not all of the %3")
                 .arg(first)
                 .arg(qint64(first) + count - 1)
                 .arg(params.candidates));
}

} // namespace

// Gives 1 when no time has passed, in either form. The stability must be above 0, which the
// Learner's first answer and its floor after a wrong one see to.
double Forgetting::recall(double elapsedDays, double stability) const
{
    if (form == Form::Power)
        return std::pow(1 + elapsedDays / stability, -powerExponent);
    return std::exp(-elapsedDays / stability);
}

// The order is that of the numbers chanceGroupOf() returns, so a change to the groups must be made
// in both.
QList<ChanceGroup> chanceGroups()
{
    return {{QStringLiteral("never answered")},
            {QStringLiteral("0 (the same day)")},
            {QStringLiteral("1")},
            {QStringLiteral("2–3")},
            {QStringLiteral("4–7")},
            {QStringLiteral("8 or more")}};
}

int chanceGroupOf(bool answered, qint64 daysSince)
{
    if (!answered)
        return 0;
    // 0 days gives group 1 and 1 day group 2; a negative count is taken as the same day. After
    // that, 3 days give group 3, 7 give group 4 and 8 give group 5.
    if (daysSince <= 1)
        return 1 + int(std::max<qint64>(daysSince, 0));
    return daysSince <= 3 ? 3 : daysSince <= 7 ? 4 : 5;
}

int Params::newPerDay() const
{
    // Rounds up without leaving the integers: 1000 questions with a divisor of 30 give 1029 / 30 =
    // 34, so that 30 days of new questions cover the bank.
    return (questions + newPerDayDivisor - 1) / newPerDayDivisor;
}

int Params::comparisonNewPerDay() const
{
    // Also rounded up, so the sessions together have room for the whole bank: 1000 questions in 15
    // sessions give 67 each. The max keeps a count of 0 sessions from dividing by zero.
    return (questions + comparisonSessions - 1) / std::max(comparisonSessions, 1);
}

int Params::comparisonAnswersPerSession() const
{
    return answersIn(*this, comparisonSessionMinutes);
}

namespace {

// Anything but an object at the top is refused here, an array or broken JSON alike, so the readers
// can look up groups at once.
QJsonObject jsonObjectOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject())
        fail(QStringLiteral("%1 is no JSON object: %2").arg(path, error.errorString()));
    return document.object();
}

// Takes the first day and the two hours from the file. The other entries are choices fixed in this
// code, so they are compared with its wording and not stored.
void readChoices(const QString& path, Params& params)
{
    const QJsonObject json = jsonObjectOf(path);
    const QString clock = QStringLiteral("clock");
    const QString memory = QStringLiteral("memory");
    const QString comparison = QStringLiteral("comparison");
    expectText(json, clock, QStringLiteral("time_zone"), QStringLiteral("UTC"));
    params.firstDay = QDate::fromString(field(json, clock, QStringLiteral("first_day")).toString(), Qt::ISODate);
    params.sessionHour = whole(json, clock, QStringLiteral("session_hour"));
    params.mockHour = whole(json, clock, QStringLiteral("mock_hour"));
    // The session must come before the mock on the same day, since the runs play the day's session
    // first and then set the clock to the mock's hour; the other order would send the clock
    // backwards.
    if (!params.firstDay.isValid() || params.sessionHour < 4 || params.mockHour > 23
        || params.mockHour <= params.sessionHour)
        fail(QStringLiteral("clock.first_day is no date, or the hours do not put the mock after the session on "
                            "one day of the program"));
    expectText(json, memory, QStringLiteral("first_answer"),
               QStringLiteral("sets initial_stability_days, right or wrong"));
    expectText(json, memory, QStringLiteral("update_follows"),
               QStringLiteral("the answer given: a right guess counts as right"));
    expectText(json, memory, QStringLiteral("mock_answers"),
               QStringLiteral("each question of the paper once, with its chance when the mock starts, learnt from as "
                              "any answer"));
    expectText(json, QStringLiteral("calibration"), QStringLiteral("mock_after"),
               QStringLiteral("the session of its day, when there is one"));
    expectText(json, comparison, QStringLiteral("sessions_on"), QStringLiteral("consecutive evenings"));
    expectText(json, comparison, QStringLiteral("mock_after"), QStringLiteral("the evening after the last session"));
    expectText(json, comparison, QStringLiteral("dry_list"), QStringLiteral("ends the session"));
    expectText(json, comparison, QStringLiteral("new_per_day"), QStringLiteral("ceil(questions / sessions)"));
    expectText(json, comparison, QStringLiteral("also"),
               QStringLiteral("到期复习 with new_per_day = answers per session, so that no session runs dry while new "
                              "questions are left"));
}

// The "plan" group of a population that studies to an exam date.
void readPlan(const QJsonObject& json, Params& params)
{
    const QString plan = QStringLiteral("plan");
    params.planExamAfterDays = whole(json, plan, QStringLiteral("exam_after_days"));
    expectText(json, plan, QStringLiteral("exam_class"), QStringLiteral("A"));
    const auto [low, high] = pairOf(json, plan, QStringLiteral("minutes_per_day_uniform"));
    // The minutes the program's setting takes.
    if (low != std::floor(low) || high != std::floor(high) || low < Settings::MinutesPerDay.least || high < low
        || high > Settings::MinutesPerDay.most)
        fail(QStringLiteral("plan.minutes_per_day_uniform are not whole minutes from %1 to %2, the lower first")
                 .arg(Settings::MinutesPerDay.least)
                 .arg(Settings::MinutesPerDay.most));
    params.planMinutesLow = int(low);
    params.planMinutesHigh = int(high);
    // Compared as a whole array, so the days must stand in the file in the simulator's order, with
    // none added or left out.
    QJsonArray leads;
    for (const int lead : PredictionLeads)
        leads.append(lead);
    if (field(json, plan, QStringLiteral("predictions_days_before")).toArray() != leads)
        fail(QStringLiteral("plan.predictions_days_before are not those of the simulator, 14 and 7"));
    // The exam must lie further off than the longest lead. At 15 days the prediction 14 days ahead
    // falls on day 1, after one session of study; at 14 it would come before any, and is refused.
    if (params.planExamAfterDays <= *std::max_element(PredictionLeads.begin(), PredictionLeads.end()))
        fail(QStringLiteral("plan.exam_after_days leaves no day for the earliest prediction"));
    expectText(json, plan, QStringLiteral("study"), QString::fromUtf8(PlanStudyRule));
    expectText(json, plan, QStringLiteral("predictions_taken"), QString::fromUtf8(PlanPredictionRule));
    expectText(json, plan, QStringLiteral("exam_day"), QString::fromUtf8(PlanExamDayRule));
    expectText(json, plan, QStringLiteral("compared_with"), QString::fromUtf8(PlanComparedRule));
}

} // namespace

// Gives back parameters only when every check has passed; the first that fails throws with the
// name of the entry at fault. The "plan" group is optional, the choices file is not.
Params Params::read(const QString& path, const QString& choicesPath)
{
    const QJsonObject json = jsonObjectOf(path);
    // A JSON number arrives as a double, which holds whole numbers exactly up to 2 ^ 53, so the
    // seed should stay within that.
    const QJsonValue seed = json.value(QStringLiteral("seed"));
    if (!seed.isDouble() || seed.toDouble() < 0 || seed.toDouble() != std::floor(seed.toDouble()))
        fail(QStringLiteral("seed is no whole number"));
    const QString bankGroup = QStringLiteral("bank");
    const QString candidateGroup = QStringLiteral("candidate");
    const QString memoryGroup = QStringLiteral("memory");
    const QString guessGroup = QStringLiteral("guess");
    const QString studyGroup = QStringLiteral("study");
    const QString mockGroup = QStringLiteral("mock");
    const QString comparisonGroup = QStringLiteral("comparison");
    const QString review = QStringLiteral("到期复习");

    Params params;
    params.seed = std::uint64_t(seed.toDouble());
    params.questions = whole(json, bankGroup, QStringLiteral("questions"));
    params.multipleShare = number(json, bankGroup, QStringLiteral("multiple_share"));
    std::tie(params.difficultyAlpha, params.difficultyBeta)
        = pairOf(json, bankGroup, QStringLiteral("difficulty_beta"));
    params.candidates = whole(json, candidateGroup, QStringLiteral("count"));
    std::tie(params.learningRateMu, params.learningRateSigma)
        = pairOf(json, candidateGroup, QStringLiteral("learning_rate_lognormal"));
    std::tie(params.skillAlpha, params.skillBeta)
        = pairOf(json, candidateGroup, QStringLiteral("first_sight_skill_beta"));

    // The parameters written before the power law was a choice say nothing of the form.
    const QJsonObject memory = json.value(memoryGroup).toObject();
    // A file without the key is read as exponential; its "recall" text is still compared with that
    // rule below, so a file that describes another law does not pass by leaving the key out.
    const QString forgetting = memory.contains(QStringLiteral("forgetting"))
        ? memory.value(QStringLiteral("forgetting")).toString()
        : QStringLiteral("exponential");
    if (forgetting == QStringLiteral("exponential")) {
        // Refused rather than ignored, so that nobody takes the exponent for a part of the run.
        if (memory.contains(QStringLiteral("power_exponent")))
            fail(QStringLiteral("memory.power_exponent is given, but the forgetting is exponential"));
        params.forgetting.form = Forgetting::Form::Exponential;
        expectText(json, memoryGroup, QStringLiteral("recall"), QString::fromUtf8(RecallRule));
    } else if (forgetting == QStringLiteral("power")) {
        params.forgetting.form = Forgetting::Form::Power;
        params.forgetting.powerExponent = number(json, memoryGroup, QStringLiteral("power_exponent"));
        // With an exponent of 0 recall would stay at 1 for good, and with a negative one it would
        // grow with time.
        if (!(params.forgetting.powerExponent > 0))
            fail(QStringLiteral("memory.power_exponent is not above 0"));
        expectText(json, memoryGroup, QStringLiteral("recall"), QString::fromUtf8(PowerRecallRule));
    } else {
        fail(QStringLiteral("memory.forgetting is neither \"exponential\" nor \"power\""));
    }
    expectText(json, memoryGroup, QStringLiteral("initial_stability_days"), QString::fromUtf8(InitialStabilityRule));
    expectText(json, memoryGroup, QStringLiteral("after_right"), QString::fromUtf8(AfterRightRule));
    expectText(json, memoryGroup, QStringLiteral("after_wrong"), QString::fromUtf8(AfterWrongRule));
    expectText(json, memoryGroup, QStringLiteral("first_sight_right"), QString::fromUtf8(FirstSightRule));

    params.guessSingle = number(json, guessGroup, QStringLiteral("single"));
    params.guessMultiple = number(json, guessGroup, QStringLiteral("multiple"));

    params.studyDays = whole(json, studyGroup, QStringLiteral("days"));
    params.studyDayChance = number(json, studyGroup, QStringLiteral("study_day_chance"));
    std::tie(params.sessionMinutesLow, params.sessionMinutesHigh)
        = pairOf(json, studyGroup, QStringLiteral("session_minutes_uniform"));
    params.secondsPerAnswer = number(json, studyGroup, QStringLiteral("seconds_per_answer"));
    expectText(json, studyGroup, QStringLiteral("mode"), review);
    // Reads the divisor out of the formula: "ceil(questions / 30)" gives 30. The first digit may
    // not be 0, which also keeps Params::newPerDay() from dividing by zero.
    const QRegularExpressionMatch newPerDay
        = QRegularExpression(QStringLiteral("^ceil\\(questions / ([1-9][0-9]*)\\)$"))
              .match(field(json, studyGroup, QStringLiteral("new_per_day")).toString());
    if (!newPerDay.hasMatch())
        fail(QStringLiteral("study.new_per_day is not \"ceil(questions / N)\""));
    params.newPerDayDivisor = newPerDay.captured(1).toInt();

    expectText(json, mockGroup, QStringLiteral("class"), QStringLiteral("A"));
    params.mockEveryDays = whole(json, mockGroup, QStringLiteral("every_days"));
    params.mockSingle = whole(json, mockGroup, QStringLiteral("single"));
    params.mockMultiple = whole(json, mockGroup, QStringLiteral("multiple"));
    params.mockPassMark = whole(json, mockGroup, QStringLiteral("pass_mark"));

    params.comparisonSessions = whole(json, comparisonGroup, QStringLiteral("sessions"));
    params.comparisonSessionMinutes = number(json, comparisonGroup, QStringLiteral("session_minutes"));
    const QJsonArray modes = field(json, comparisonGroup, QStringLiteral("modes")).toArray();
    if (modes != QJsonArray{review, QStringLiteral("顺序练习")})
        fail(QStringLiteral("comparison.modes are not 到期复习 and 顺序练习"));

    // These would break the arithmetic further on: the question count and the seconds per answer
    // are divisors, the mock interval is the right side of a remainder, and the uniform draw of
    // minutes needs its lower end first.
    if (params.questions < 1 || params.secondsPerAnswer <= 0 || params.mockEveryDays < 1
        || params.sessionMinutesLow > params.sessionMinutesHigh)
        fail(QStringLiteral("the parameters hold a count or a time that cannot be"));
    if (json.contains(QStringLiteral("plan")))
        readPlan(json, params);
    // Without a path of its own, the choices file is looked for beside the parameters and not in
    // the current folder.
    readChoices(choicesPath.isEmpty() ? QFileInfo(path).dir().filePath(QStringLiteral("simulator_choices.json"))
                                      : choicesPath,
                params);
    return params;
}

// Writes the bank from its two arguments alone, with no chance in it, so equal arguments give
// equal text. The difficulties are not part of it; World draws them separately.
QByteArray bankText(int questions, double multipleShare)
{
    static const char* const SingleKeys[] = {"A", "B", "C", "D"};
    static const char* const MultipleKeys[] = {"AB", "AC", "ABC", "BCD", "ABCD", "BD"};
    // The share is rounded to a whole number of questions first, and the spreading below then
    // yields exactly that many: 0.25 of 10 questions is 2.5, which makes 3.
    const int multiples = int(std::lround(questions * multipleShare));
    constexpr int Chapters = 9;
    QByteArray bank;
    int singleAt = 0;
    int multipleAt = 0;
    for (int i = 1; i <= questions; ++i) {
        // Spread evenly: question i is a multiple-answer one when it raises floor(i * m / n).
        const bool multiple = (qint64(i) * multiples) / questions > (qint64(i - 1) * multiples) / questions;
        const QByteArray number = QByteArray::number(i).rightJustified(4, '0');
        // Splits the questions into nine runs as even as whole numbers allow: of 100 questions, 1
        // to 12 fall in chapter 1, question 13 opens chapter 2 and question 100 is in chapter 9.
        const int chapter = 1 + (i - 1) * Chapters / questions;
        // Only the chosen side of the conditional advances its counter, so each list of keys goes
        // round by itself, and single keys stay evenly shared however the multiple-answer
        // questions fall between them.
        bank += "[J]LK" + number + "\n[P]" + QByteArray::number(chapter) + ".1." + QByteArray::number(i) + "\n[I]MC1-"
            + number + "\n[Q]" + QStringLiteral("第%1题").arg(i).toUtf8() + "\n[T]"
            + (multiple ? MultipleKeys[multipleAt++ % 6] : SingleKeys[singleAt++ % 4]) + "\n";
        // The question's number ends each answer, so no two answers in the bank have the same
        // text.
        for (const char* answer : {"A", "B", "C", "D"})
            bank += QByteArray("[") + answer + "]" + QStringLiteral("答案%1").arg(answer).toUtf8() + number + "\n";
        bank += "\n";
    }
    return bank;
}

// Plays the candidates from `first` on, a negative count meaning all that remain. Each goes
// through the calibration and then three comparison runs, with the same traits but an empty record
// each time.
Results simulate(const Params& params, const QString& workFolder, const std::function<void(int, int)>& progress,
                 int first, int count)
{
    if (count < 0)
        count = params.candidates - first;
    checkRange(params, first, count);
    // Built from the whole population's parameters and not from the range, so a population played
    // in several ranges meets the same bank and difficulties in each.
    const World world(params);
    QList<MockOutcome> mocks;
    QList<CandidateRun> runs;
    for (int candidate = first; candidate < first + count; ++candidate) {
        const Traits traits = traitsOf(params, candidate);
        CandidateRun run;
        run.candidate = candidate;
        run.learningRate = traits.learningRate;
        run.skill = traits.skill;
        calibrationRun(world, params, traits, workFolder, run, mocks);
        run.review = comparisonRun(world, params, traits, candidate, params.comparisonNewPerDay(), workFolder);
        run.reviewFull
            = comparisonRun(world, params, traits, candidate, params.comparisonAnswersPerSession(), workFolder);
        run.sequential = comparisonRun(world, params, traits, candidate, 0, workFolder);
        runs.append(run);
        if (progress)
            progress(candidate - first + 1, count);
    }
    return resultsOf(std::move(mocks), std::move(runs));
}

// Takes rows in any order, so ranges played apart can be joined here. Sorting first brings repeats
// side by side for the checks, and lets the sums of doubles be added in one fixed order whichever
// range came first.
Results resultsOf(QList<MockOutcome> mocks, QList<CandidateRun> candidates)
{
    std::sort(mocks.begin(), mocks.end(), [](const MockOutcome& a, const MockOutcome& b) {
        return std::tie(a.candidate, a.mock) < std::tie(b.candidate, b.mock);
    });
    std::sort(candidates.begin(), candidates.end(),
              [](const CandidateRun& a, const CandidateRun& b) { return a.candidate < b.candidate; });
    QList<int> ofMocks;
    for (qsizetype i = 0; i < mocks.size(); ++i) {
        const MockOutcome& mock = mocks.at(i);
        if (i > 0 && mocks.at(i - 1).candidate == mock.candidate && mocks.at(i - 1).mock == mock.mock)
            fail(QStringLiteral("mock %1 of candidate %2 comes twice").arg(mock.mock).arg(mock.candidate));
        // As the mocks are sorted, a new number here is a new candidate, and ofMocks lists each
        // once in rising order, ready to compare with ofRuns.
        if (ofMocks.isEmpty() || ofMocks.back() != mock.candidate)
            ofMocks.append(mock.candidate);
    }
    QList<int> ofRuns;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (i > 0 && candidates.at(i - 1).candidate == candidates.at(i).candidate)
            fail(QStringLiteral("candidate %1 comes twice").arg(candidates.at(i).candidate));
        ofRuns.append(candidates.at(i).candidate);
    }
    // Every candidate sits as many mocks, none when the study days are fewer than the mocks' interval.
    if (!candidates.isEmpty() && !mocks.isEmpty() && ofRuns != ofMocks)
        fail(QStringLiteral("the candidates' rows are not of the very candidates of the mocks"));

    Results results;
    for (const CandidateRun& run : candidates) {
        results.review.append(run.review);
        results.reviewFull.append(run.reviewFull);
        results.sequential.append(run.sequential);
        results.studyAnswers += run.studyAnswers;
        // Stops at the shorter of the two lists, so a row that carries fewer groups adds what it
        // has and does not read past its end.
        for (qsizetype g = 0; g < results.chances.size() && g < run.chances.size(); ++g) {
            results.chances[g].count += run.chances.at(g).count;
            results.chances[g].program += run.chances.at(g).program;
            results.chances[g].truth += run.chances.at(g).truth;
        }
        results.reviews.answers += run.reviews.answers;
        results.reviews.right += run.reviews.right;
        results.reviews.program += run.reviews.program;
        results.reviews.truth += run.reviews.truth;
    }
    // The lists are moved only now, after the checks and sums that read them. When no candidates'
    // rows were given, the sums stay as they began and the mocks stand alone.
    results.mocks = std::move(mocks);
    results.candidates = std::move(candidates);
    return results;
}

// Plays each candidate to the exam day by the plan and, when `compare` is set, twice more by the
// other ways of study. Without a plan in the parameters it fails before making the world.
QList<PlanRun> simulatePlan(const Params& params, const QString& workFolder,
                            const std::function<void(int, int)>& progress, int first, int count, bool compare)
{
    if (!params.hasPlan())
        fail(QStringLiteral("the population has no plan to an exam date"));
    if (count < 0)
        count = params.candidates - first;
    checkRange(params, first, count);
    const World world(params);
    QList<PlanRun> runs;
    for (int candidate = first; candidate < first + count; ++candidate) {
        const Traits traits = traitsOf(params, candidate);
        PlanRun run;
        run.candidate = candidate;
        run.learningRate = traits.learningRate;
        run.skill = traits.skill;
        // Must be set before the first toExamDay(), which takes the day's number of answers from
        // it in all three ways.
        run.minutesPerDay = minutesOf(params, candidate);
        run.plan = toExamDay(world, params, traits, Way::Plan, run, workFolder);
        if (compare) {
            // Tells the reader of a run whether its other two outcomes were played or only hold
            // their initial values.
            run.compared = true;
            run.sequential = toExamDay(world, params, traits, Way::Sequential, run, workFolder);
            run.review = toExamDay(world, params, traits, Way::Review, run, workFolder);
        }
        runs.append(run);
        if (progress)
            progress(candidate - first + 1, count);
    }
    return runs;
}

// Joins plan runs from several ranges: sorted by candidate, so that a candidate played twice
// stands next to itself and is refused instead of being counted double. An empty list, or one run,
// passes as it is.
QList<PlanRun> planRunsOf(QList<PlanRun> runs)
{
    std::sort(runs.begin(), runs.end(), [](const PlanRun& a, const PlanRun& b) { return a.candidate < b.candidate; });
    for (qsizetype i = 1; i < runs.size(); ++i) {
        if (runs.at(i - 1).candidate == runs.at(i).candidate)
            fail(QStringLiteral("candidate %1 comes twice").arg(runs.at(i).candidate));
    }
    return runs;
}

} // namespace ReadinessSim
