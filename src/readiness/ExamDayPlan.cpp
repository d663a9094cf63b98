#include "readiness/ExamDayPlan.h"

#include "practice/DayPlan.h"
#include "practice/ScoreChance.h"

#include <algorithm>
#include <numeric>

namespace {

// A question's memory as the plan carries it forward: as it stands after its
// last answer right and after it wrong, with the chance that it was right.
// Kept apart, for a memory averaged over the two would be recalled better
// on a later day than the two are on the mean.
struct Held
{
    bool seen = false;
    double lastRight = 0; // the chance that its last answer was right
    Fsrs::MemoryState ifRight;
    Fsrs::MemoryState ifWrong;
    qint64 lastDay = 0;
    qint64 dueDay = 0;
};

// What every run of the plan starts from.
struct Start
{
    // Start only refers to the outline and the model, so both must outlive it.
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

// The memory after one more answer on `day`, as the model expects it: the
// memories after a right and after a wrong answer, each from both memories
// before, weighed by their chances.
Held answered(const Held& before, qint64 day, const Start& start)
{
    Held after;
    after.seen = true;
    after.lastDay = day;
    if (!before.seen) {
        after.lastRight = start.firstRight;
        after.ifRight = start.model.initial(Fsrs::Rating::Good);
        after.ifWrong = start.model.initial(Fsrs::Rating::Again);
    } else {
        const double elapsed = double(std::max<qint64>(day - before.lastDay, 0));
        double rightWeight = 0;
        double wrongWeight = 0;
        Fsrs::MemoryState right{0, 0};
        Fsrs::MemoryState wrong{0, 0};
        auto from = [&](const Fsrs::MemoryState& state, double weight) {
            if (weight <= 0)
                return;
            const double chance = start.model.retrievability(elapsed, state.stability);
            const Fsrs::MemoryState good = start.model.next(state, elapsed, Fsrs::Rating::Good);
            const Fsrs::MemoryState again = start.model.next(state, elapsed, Fsrs::Rating::Again);
            rightWeight += weight * chance;
            right.stability += weight * chance * good.stability;
            right.difficulty += weight * chance * good.difficulty;
            wrongWeight += weight * (1 - chance);
            wrong.stability += weight * (1 - chance) * again.stability;
            wrong.difficulty += weight * (1 - chance) * again.difficulty;
        };
        from(before.ifRight, before.lastRight);
        from(before.ifWrong, 1 - before.lastRight);
        after.lastRight = rightWeight / (rightWeight + wrongWeight);
        after.ifRight = rightWeight > 0
            ? Fsrs::MemoryState{right.stability / rightWeight, right.difficulty / rightWeight}
            : start.model.next(before.ifRight, elapsed, Fsrs::Rating::Good);
        after.ifWrong = wrongWeight > 0
            ? Fsrs::MemoryState{wrong.stability / wrongWeight, wrong.difficulty / wrongWeight}
            : start.model.next(before.ifWrong, elapsed, Fsrs::Rating::Again);
    }
    // The review comes as the schedule spaces the expected memory.
    const double stability
        = after.lastRight * after.ifRight.stability + (1 - after.lastRight) * after.ifWrong.stability;
    after.dueDay = day + start.model.nextIntervalDays(stability, start.retention);
    return after;
}

double recallOn(qint64 day, const Held& held, const Fsrs::Model& model)
{
    const double elapsed = double(std::max<qint64>(day - held.lastDay, 0));
    return held.lastRight * model.retrievability(elapsed, held.ifRight.stability)
         + (1 - held.lastRight) * model.retrievability(elapsed, held.ifWrong.stability);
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
        const bool lastWeek = DayPlan::isLastWeek(day, examDay);
        for (qsizetype i = 0; i < held.size(); ++i) {
            const Held& each = held.at(i);
            // The recall on the exam day only counts in the last week; it is
            // not worked out before.
            if (each.seen
                && (each.dueDay <= day
                    || (each.lastDay < day && lastWeek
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
        const bool multiple = start.outline.questions().at(i).multiple;
        chances.append(each.lastRight
                           * seenChance(finishedCalibration, start.model.retrievability(elapsed, each.ifRight.stability),
                                        elapsed, 1, multiple)
                       + (1 - each.lastRight)
                           * seenChance(finishedCalibration, start.model.retrievability(elapsed, each.ifWrong.stability),
                                        elapsed, 0, multiple));
    }
    return chances;
}

// The least value of [low, high] for which `fits` holds, none when it holds
// nowhere, holding at one value it holds at every larger one. It tries
// low, low + 1, low + 3, low + 7 … before it halves the last step: the value
// is mostly near `low`, and a run of the plan to a far date costs the most.
template <typename Fits>
std::optional<qint64> leastFitting(qint64 low, qint64 high, Fits fits)
{
    if (low > high)
        return std::nullopt;
    qint64 failed = low - 1; // the largest value known not to fit
    qint64 step = 1;
    for (;;) {
        const qint64 probe = std::min(failed + step, high);
        if (fits(probe)) {
            high = probe;
            break;
        }
        if (probe == high)
            return std::nullopt;
        failed = probe;
        step *= 2;
    }
    qint64 least = failed + 1;
    while (least < high) {
        const qint64 middle = least + (high - least) / 2;
        if (fits(middle))
            high = middle;
        else
            least = middle + 1;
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
    // A letter that matches no class falls back to A.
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
        const Fsrs::MemoryState state{found->stability, found->difficulty};
        held = Held{true, found->lastCorrect ? 1.0 : 0.0, state, state, found->lastDay, found->dueDay};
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
