#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// Simulated candidates who study with the drill and sit class A mocks, to
// measure how well the program's pass prediction (readinessOf) matches what
// happens. Their memory is the simulator's own, not the schedule's model:
// recall decays exponentially or as a power law, each question has its own
// difficulty, and stability grows by the rules of the parameters' file.
namespace ReadinessSim {

// How a simulated candidate's recall of a question falls with the days since
// its last answer.
struct Forgetting
{
    enum class Form {
        Exponential, // exp(-elapsed_days / stability)
        Power,       // (1 + elapsed_days / stability) ^ (-power_exponent)
    };
    Form form = Form::Exponential;
    double powerExponent = 0; // of the power law only

    double recall(double elapsedDays, double stability) const;

    friend bool operator==(const Forgetting&, const Forgetting&) = default;
};

struct Params
{
    std::uint64_t seed = 0;

    int questions = 0;
    double multipleShare = 0;
    double difficultyAlpha = 0;
    double difficultyBeta = 0;

    int candidates = 0;
    double learningRateMu = 0;
    double learningRateSigma = 0;
    double skillAlpha = 0;
    double skillBeta = 0;

    Forgetting forgetting;

    double guessSingle = 0;
    double guessMultiple = 0;

    int studyDays = 0;
    double studyDayChance = 0;
    double sessionMinutesLow = 0;
    double sessionMinutesHigh = 0;
    double secondsPerAnswer = 0;
    int newPerDayDivisor = 0; // new per day = ceil(questions / divisor)

    int mockEveryDays = 0;
    int mockSingle = 0;
    int mockMultiple = 0;
    int mockPassMark = 0;

    int comparisonSessions = 0;
    double comparisonSessionMinutes = 0;

    // Of the "plan" group, in a population that studies to an exam date:
    // the exam this many days after the first day (0 for no plan), and the
    // minutes a day, whole, drawn for each candidate from low … high.
    int planExamAfterDays = 0;
    int planMinutesLow = 0;
    int planMinutesHigh = 0;

    // Of simulator_choices.json: when the simulated evenings are, in local time.
    QDate firstDay;
    int sessionHour = 0;
    int mockHour = 0;

    bool hasPlan() const { return planExamAfterDays > 0; }

    int newPerDay() const;
    // New per day in the comparison: the least that brings in the whole bank
    // within its sessions.
    int comparisonNewPerDay() const;
    int comparisonAnswersPerSession() const;

    // Reads a parameters' file (simulator_params.json, or a population of
    // populations/) and simulator_choices.json (by default the one beside
    // it); throws std::runtime_error saying what is wrong, also when a rule
    // reads other than the simulator computes it.
    static Params read(const QString& path, const QString& choicesPath = QString());
};

// One mock: the program's prediction just before it, the simulated
// candidate's true chance over random papers, and what the drawn paper gave.
struct MockOutcome
{
    int candidate = 0;
    int mock = 0; // the candidate's mock, from 1
    int day = 0;  // the study day it came after, from 0
    double predicted = 0;
    // The range of the pass chance, were every question's chance off the
    // same way: about 80 % chance the true one lies within.
    double predictedLow = 0;
    double predictedHigh = 0;
    double predictedMean = 0;
    int likelyLow = 0;
    int likelyHigh = 0;
    double truePass = 0;
    double trueMean = 0;
    int score = 0;
    bool passed = false;
    bool inside = false; // the score lies within likelyLow … likelyHigh
    // The candidate's own abilities.
    double learningRate = 0;
    double skill = 0; // at first sight
    // The memory model the schedule ran on: the answers its last fit read (0
    // before the first), and whether it took weights of the candidate's own.
    qint64 fitAnswers = 0;
    bool modelFitted = false;

    friend bool operator==(const MockOutcome&, const MockOutcome&) = default;
};

// One candidate's class A mock after the comparison's sessions in one mode.
struct ComparisonOutcome
{
    int candidate = 0;
    int answers = 0; // given in the sessions
    double predicted = 0;
    double truePass = 0;
    int score = 0;
    bool passed = false;

    friend bool operator==(const ComparisonOutcome&, const ComparisonOutcome&) = default;
};

// The days before the exam on which the chance on the exam day is predicted.
inline constexpr std::array<int, 2> PredictionLeads{14, 7};

// The chance on the exam day as the plan's page gives it, some days before
// the exam: examDayPlanOf(...) for class A, taken before that day's study.
struct PlanPrediction
{
    double kept = 0;    // passKept: the plan kept to the exam
    double stopped = 0; // passStopped: study stopped that day
    double today = 0;   // readinessOf's class A pass chance that day
    bool fits = false;  // the plan held every question within the minutes

    friend bool operator==(const PlanPrediction&, const PlanPrediction&) = default;
};

// One way of study to the exam date, and the class A mock of the exam day.
struct ExamDayOutcome
{
    qint64 answers = 0;   // given in the study days
    int seen = 0;         // questions answered at least once by the exam day
    double predicted = 0; // readinessOf's pass chance just before the mock
    double truePass = 0;
    double trueMean = 0;
    int score = 0;
    bool passed = false;

    friend bool operator==(const ExamDayOutcome&, const ExamDayOutcome&) = default;
};

// One candidate studying to an exam date, three times afresh with the same
// minutes a day: by the plan ("到期复习" with the exam date set), by
// "顺序练习", and by "到期复习" at the program's defaults.
struct PlanRun
{
    int candidate = 0;
    double learningRate = 0;
    double skill = 0;
    int minutesPerDay = 0;
    std::array<PlanPrediction, PredictionLeads.size()> predictions; // by PredictionLeads
    ExamDayOutcome plan;
    // Played by 顺序练习 and 到期复习 at the defaults too; else those are empty.
    bool compared = false;
    ExamDayOutcome sequential;
    ExamDayOutcome review;

    friend bool operator==(const PlanRun&, const PlanRun&) = default;
};

// The runs in the order of their candidates; throws std::runtime_error when
// a candidate comes twice.
QList<PlanRun> planRunsOf(QList<PlanRun> runs);

// Each question's chance of a right answer at the mocks, the program's and
// the simulated candidate's, summed over the questions of one group: those
// never answered, or answered so many of the program's days before.
struct ChanceGroup
{
    QString name;
    qint64 count = 0;
    double program = 0;
    double truth = 0;

    friend bool operator==(const ChanceGroup&, const ChanceGroup&) = default;
};

// The groups by days since the last answer: never, 0, 1, 2–3, 4–7, 8 and more.
QList<ChanceGroup> chanceGroups();
int chanceGroupOf(bool answered, qint64 daysSince);

// The study sessions' answers to questions last answered on an earlier day
// of the program: how many were right, against the chance the program gave
// each just before and the simulated candidate's.
struct ReviewTally
{
    qint64 answers = 0;
    qint64 right = 0;
    double program = 0;
    double truth = 0;

    friend bool operator==(const ReviewTally&, const ReviewTally&) = default;
};

// What one candidate's runs give besides the mocks: the sums of the
// calibration run and the three mocks of the comparison.
struct CandidateRun
{
    int candidate = 0;
    double learningRate = 0;
    double skill = 0;
    qint64 studyAnswers = 0;
    QList<ChanceGroup> chances = chanceGroups();
    ReviewTally reviews;
    ComparisonOutcome review;
    ComparisonOutcome reviewFull;
    ComparisonOutcome sequential;

    friend bool operator==(const CandidateRun&, const CandidateRun&) = default;
};

struct Results
{
    QList<MockOutcome> mocks;
    QList<CandidateRun> candidates; // empty when only the mocks are known (a CSV of mocks alone)

    // Of `candidates`, summed in their order.
    QList<ComparisonOutcome> review;
    QList<ComparisonOutcome> reviewFull; // with as many new questions a day as a session has answers
    QList<ComparisonOutcome> sequential;
    qint64 studyAnswers = 0;                     // recorded in the study sessions of the calibration run
    QList<ChanceGroup> chances = chanceGroups(); // at the calibration run's mocks
    ReviewTally reviews;                         // of the calibration run

    friend bool operator==(const Results&, const Results&) = default;
};

// The results of these mocks and candidates, in the order of the candidates'
// numbers (and the mocks' within each): the same rows give the same sums,
// however they were split. Throws std::runtime_error when a candidate or a
// mock comes twice, or neither list is empty and they are not of the very
// same candidates.
Results resultsOf(QList<MockOutcome> mocks, QList<CandidateRun> candidates);

// The bank the candidates learn: `questions` in the 2025 layout, UTF-8, in
// nine chapters, the share of multiple-answer ones spread evenly.
QByteArray bankText(int questions, double multipleShare);

// Plays the candidates `first` … `first + count - 1` of `params` (every one
// for a count below 0), each with a learning record of the program in a fresh
// folder under `workFolder`, removed when done. The record fits its memory
// model at the end of a study session when a fit is due, and the fit is
// waited for there, so that the same seed gives the same rows. A candidate
// plays alike whichever others are played: its abilities and every use of
// chance have their own seeds, and what the candidates share (the bank and
// its difficulties) comes from the seed alone. `progress` hears of each
// candidate done; throws std::runtime_error, also for a range outside the
// population.
Results simulate(const Params& params, const QString& workFolder,
                 const std::function<void(int done, int of)>& progress = {}, int first = 0, int count = -1);

// Plays candidates `first` … `first + count - 1` of a population with a
// plan (Params::hasPlan()) as simulate() plays them: each studies every day
// up to the exam, as many answers as its minutes a day hold at the
// population's pace, once by the plan, once by "顺序练习" and once by
// "到期复习" at the defaults, and sits a class A mock on the exam day; on the
// days PredictionLeads before it, the plan's run takes the prediction first.
// Without `compare`, by the plan alone: a candidate's run by the plan is the
// same either way. Throws std::runtime_error, also for a population without
// a plan.
QList<PlanRun> simulatePlan(const Params& params, const QString& workFolder,
                            const std::function<void(int done, int of)>& progress = {}, int first = 0, int count = -1,
                            bool compare = true);

} // namespace ReadinessSim
