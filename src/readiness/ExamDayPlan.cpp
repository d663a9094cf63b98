#include "readiness/ExamDayPlan.h"

#include "practice/DayPlan.h"
#include "practice/ScoreChance.h"

#include <algorithm>
#include <numeric>

namespace {

// A question's memory as the plan carries it forward.
struct Held
{
    bool seen = false;
    double stability = 0;
    double difficulty = 0;
    qint64 lastDay = 0;
    qint64 dueDay = 0;
    double lastRight = 0; // the chance that its last answer was right
};

// What every run of the plan starts from.
struct Start
{
    const ReadinessOutline& outline;
    const Fsrs::Model& model;
    QList<Held> held;     // by the outline's questions
    QList<double> shares; // how often each comes onto the class's paper
    double retention = 0.9;
    double firstRight = 0.5; // the chance of a right first answer
    qint64 today = 0;
    LearningMemory::TodayCounts doneToday;
};

struct Run
{
    QList<PlanDay> days;
    QList<Held> held; // on the exam day
    bool fits = true;
};

// The memory after one more answer on `day`, as the model expects it: a
// right and a wrong answer, weighed by their chances.
Held answered(const Held& before, qint64 day, const Start& start)
{
    Fsrs::MemoryState right;
    Fsrs::MemoryState wrong;
    double chance = start.firstRight;
    if (!before.seen) {
        right = start.model.initial(Fsrs::Rating::Good);
        wrong = start.model.initial(Fsrs::Rating::Again);
    } else {
        const double elapsed = double(std::max<qint64>(day - before.lastDay, 0));
        chance = start.model.retrievability(elapsed, before.stability);
        const Fsrs::MemoryState state{before.stability, before.difficulty};
        right = start.model.next(state, elapsed, Fsrs::Rating::Good);
        wrong = start.model.next(state, elapsed, Fsrs::Rating::Again);
    }
    Held after;
    after.seen = true;
    after.stability = chance * right.stability + (1 - chance) * wrong.stability;
    after.difficulty = chance * right.difficulty + (1 - chance) * wrong.difficulty;
    after.lastDay = day;
    after.dueDay = day + start.model.nextIntervalDays(after.stability, start.retention);
    after.lastRight = chance;
    return after;
}

double recallOn(qint64 day, const Held& held, const Fsrs::Model& model)
{
    return model.retrievability(double(std::max<qint64>(day - held.lastDay, 0)), held.stability);
}

// The plan from today to the eve of `examDay` with `capacity` answers a day.
Run run(const Start& start, qint64 examDay, int capacity)
{
    Run run;
    run.held = start.held;
    QList<Held>& held = run.held;
    const qint64 lastNew = DayPlan::lastNewDay(start.today, examDay);
    QList<qsizetype> unseen; // in the bank's order, as "到期复习" brings them
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (!held.at(i).seen)
            unseen.append(i);
    }
    qsizetype nextUnseen = 0;
    QList<qsizetype> due;
    QList<double> rank;
    run.days.reserve(std::max<qint64>(examDay - start.today, 0));
    for (qint64 day = start.today; day < examDay; ++day) {
        due.clear();
        for (qsizetype i = 0; i < held.size(); ++i) {
            const Held& each = held.at(i);
            if (each.seen
                && (each.dueDay <= day
                    || (each.lastDay < day
                        && DayPlan::weakOnExamDay(day, examDay, recallOn(examDay, each, start.model),
                                                  start.retention))))
                due.append(i);
        }
        const int dueCount = int(due.size());
        const int unseenCount = int(unseen.size() - nextUnseen);
        int reviews = 0;
        int newQuestions = 0;
        PlanDay& planned = run.days.emplace_back(PlanDay{day, 0, 0});
        if (day == start.today) {
            // What was answered today was due or unseen at the day's start.
            const LearningMemory::TodayCounts& done = start.doneToday;
            const DayPlan::Split split = DayPlan::split(
                dueCount + done.reviewed, DayPlan::newQuota(day, lastNew, unseenCount + done.firstSeen), capacity);
            planned.reviews = split.reviews;
            planned.newQuestions = split.newQuestions;
            reviews = std::clamp(split.reviews - done.reviewed, 0, dueCount);
            newQuestions = std::clamp(split.newQuestions - done.firstSeen, 0, unseenCount);
        } else {
            const DayPlan::Split split
                = DayPlan::split(dueCount, DayPlan::newQuota(day, lastNew, unseenCount), capacity);
            planned.reviews = reviews = split.reviews;
            planned.newQuestions = newQuestions = split.newQuestions;
        }
        if (reviews < dueCount) {
            // Those reviewed first: in the last week the ones that add most
            // to the expected score on the day; before, the least likely to
            // be recalled, as "到期复习" orders them.
            rank.resize(held.size());
            for (const qsizetype i : std::as_const(due)) {
                const Held& each = held.at(i);
                rank[i] = DayPlan::isLastWeek(day, examDay) ? -start.shares.at(i)
                        * (recallOn(examDay, answered(each, day, start), start.model)
                           - recallOn(examDay, each, start.model))
                                                            : recallOn(day, each, start.model);
            }
            std::partial_sort(due.begin(), due.begin() + reviews, due.end(), [&rank](qsizetype a, qsizetype b) {
                return rank.at(a) < rank.at(b) || (rank.at(a) == rank.at(b) && a < b);
            });
        }
        for (qsizetype k = 0; k < reviews; ++k)
            held[due.at(k)] = answered(held.at(due.at(k)), day, start);
        for (int k = 0; k < newQuestions; ++k, ++nextUnseen)
            held[unseen.at(nextUnseen)] = answered(held.at(unseen.at(nextUnseen)), day, start);
    }
    run.fits = nextUnseen == unseen.size() && std::none_of(held.cbegin(), held.cend(), [examDay](const Held& each) {
                   return each.seen && each.dueDay < examDay;
               });
    return run;
}

// Each question's chance of a right answer on the exam day.
QList<double> chancesOn(qint64 examDay, const QList<Held>& held, const Start& start,
                        const ChanceCalibration& finishedCalibration, double unseenChance)
{
    QList<double> chances;
    chances.reserve(held.size());
    for (qsizetype i = 0; i < held.size(); ++i) {
        const Held& each = held.at(i);
        if (!each.seen) {
            chances.append(unseenChance);
            continue;
        }
        const double elapsed = double(std::max<qint64>(examDay - each.lastDay, 0));
        chances.append(seenChance(finishedCalibration, start.model.retrievability(elapsed, each.stability), elapsed,
                                  each.lastRight, start.outline.questions().at(i).multiple));
    }
    return chances;
}

// The least value of [low, high] for which `fits` holds, when it holds at
// `high` and holding at one value it holds at every larger one.
template <typename Fits>
std::optional<qint64> leastFitting(qint64 low, qint64 high, Fits fits)
{
    if (low > high || !fits(high))
        return std::nullopt;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (fits(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

} // namespace

ExamClass examClassOf(const LearningMemory& memory)
{
    const QString letter = memory.setting(Settings::ExamClassLetter);
    for (const ExamRules& rules : ExamClasses) {
        if (letter == QLatin1Char(rules.letter))
            return rules.examClass;
    }
    return ExamClass::A;
}

ExamDayPlan examDayPlanOf(const ReadinessOutline& outline, const ReadinessRecord& record, const PlanSettings& settings)
{
    ExamDayPlan plan;
    Start start{outline,
                record.model,
                {},
                paperShares(outline, settings.examClass),
                settings.retention,
                ScoreChance::unseen(record.firstSight.answers, record.firstSight.right),
                record.day,
                settings.doneToday};
    start.held.reserve(outline.questions().size());
    for (const ReadinessOutline::Question& question : outline.questions()) {
        Held& held = start.held.emplace_back();
        const auto found = record.memory.constFind(question.code);
        if (found == record.memory.cend() || found->reviews == 0)
            continue;
        held = Held{true,           found->stability, found->difficulty,
                    found->lastDay, found->dueDay,    found->lastCorrect ? 1.0 : 0.0};
    }

    const int capacity = DayPlan::questionsIn(settings.minutesPerDay, settings.secondsPerQuestion);
    const Run kept = run(start, settings.examDay, capacity);
    plan.days = kept.days;
    plan.fits = kept.fits;
    if (!plan.fits) {
        constexpr qint64 WholeDay = 24 * 60;
        plan.neededMinutes = int(leastFitting(settings.minutesPerDay + 1, WholeDay, [&](qint64 minutes) {
                                     return run(start, settings.examDay,
                                                DayPlan::questionsIn(int(minutes), settings.secondsPerQuestion))
                                         .fits;
                                 }).value_or(0));
        plan.reachableDay = leastFitting(settings.examDay + 1, settings.examDay + LatestPostponement,
                                         [&](qint64 examDay) { return run(start, examDay, capacity).fits; });
    }

    ChanceCalibration calibration = record.calibration;
    calibration.finish(record.nowMs);
    const double error = sharedError(calibration, record.firstSight, record.paperCheck, record.nowMs);
    const double unseenChance = start.firstRight;
    const std::size_t at = std::size_t(settings.examClass);
    const ClassOutlook ifKept
        = outlooksOf(outline, chancesOn(settings.examDay, kept.held, start, calibration, unseenChance), error)[at];
    const ClassOutlook ifStopped
        = outlooksOf(outline, chancesOn(settings.examDay, start.held, start, calibration, unseenChance), error)[at];
    plan.canFill = ifKept.canFill;
    plan.passKept = ifKept.passChance;
    plan.passStopped = ifStopped.passChance;
    return plan;
}
