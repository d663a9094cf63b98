/*
 * Turns the runs of candidates who studied to an exam date into a Markdown report. The predictions
 * taken at each lead are scored against the mock of the exam day by Brier score and by decile, and
 * the ways of study are then set side by side for the candidates who went through all of them. The
 * deciles come from the general calibration code, fed with mocks rebuilt from the runs, and are
 * judged only inside the middle band. Nothing is simulated or stored here; the text depends on the
 * runs and parameters passed in.
 */
#include "PlanFigures.h"

#include "practice/Settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ReadinessSim {

// Unlike share ± error, this keeps a useful width for small numbers and for shares near 0 or 1.
// For 8 of 10: the share is 0.8, spread 1.384, centre 0.717 and half 0.227, which gives about
// 0.490 to 0.943. For 0 of 10 the upper end is still about 0.278.
ShareInterval wilsonInterval(qint64 successes, qint64 trials)
{
    // No trials say nothing of the share, so the default 0 … 1 is returned; this also keeps n from
    // being 0 in the divisions below.
    if (trials <= 0)
        return {};
    constexpr double z = 1.959963984540054; // the normal's 97.5 % point
    const double n = double(trials);
    const double share = double(successes) / n;
    const double spread = 1 + z * z / n;
    const double centre = (share + z * z / (2 * n)) / spread;
    const double half = z * std::sqrt(share * (1 - share) / n + z * z / (4 * n * n)) / spread;
    // None or all: the interval reaches the end exactly.
    return {successes <= 0 ? 0.0 : std::max(0.0, centre - half),
            successes >= trials ? 1.0 : std::min(1.0, centre + half)};
}

// Sets just the fields that decilesOf() needs for a pass chance. The likely scores and the range
// of the chance keep their defaults, so the result is no input for figures of coverage. The order
// is that of `runs`.
QList<MockOutcome> predictedMocks(const QList<PlanRun>& runs, std::size_t lead)
{
    QList<MockOutcome> mocks;
    mocks.reserve(runs.size());
    for (const PlanRun& run : runs) {
        MockOutcome mock;
        mock.candidate = run.candidate;
        mock.predicted = run.predictions.at(lead).kept;
        mock.truePass = run.plan.truePass;
        mock.passed = run.plan.passed;
        mocks.append(mock);
    }
    return mocks;
}

namespace {

// With limits of 0.30 and 0.80 the rounded bounds are 3 and 8, so deciles 3 to 7 are inside and 8
// is the first one above.
bool inBand(int decile)
{
    // Compared in whole deciles: 0.3 * 10 is not 3 in doubles.
    return decile >= int(std::lround(BandLow * 10)) && decile < int(std::lround(BandHigh * 10));
}

} // namespace

QList<Decile> planDecilesOf(const QList<PlanRun>& runs, std::size_t lead, int minimum, double tolerance)
{
    QList<Decile> deciles = decilesOf(predictedMocks(runs, lead), minimum, tolerance);
    // Only the flag is cleared outside the band; the counts and means stay, since the tables show
    // those deciles too.
    for (Decile& decile : deciles)
        decile.off = decile.off && inBand(decile.index);
    return deciles;
}

namespace {

QString percent(double share, int decimals = 1)
{
    return QString::number(100 * share, 'f', decimals) + u'%';
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// `of` may return a number or a truth value; the cast lets both be summed. No runs give 0 rather
// than a division by zero.
template <typename Of>
double meanOf(const QList<PlanRun>& runs, Of of)
{
    if (runs.isEmpty())
        return 0;
    double sum = 0;
    for (const PlanRun& run : runs)
        sum += double(of(run));
    return sum / double(runs.size());
}

// With no trials this reads 0.0%–100.0%, the interval of a share nothing is known about.
QString interval(qint64 successes, qint64 trials)
{
    const ShareInterval share = wilsonInterval(successes, trials);
    return QStringLiteral("%1–%2").arg(percent(share.low), percent(share.high));
}

// `member` picks which way of study is read from each run, so one function writes all three rows.
// With no runs the share passed is left blank, while the means read 0.
QString wayRow(const QString& way, const QList<PlanRun>& runs, ExamDayOutcome PlanRun::*member)
{
    const auto passed
        = std::count_if(runs.begin(), runs.end(), [member](const PlanRun& run) { return (run.*member).passed; });
    // The last call fills %3 to %8 in one pass, so per cent signs inside the values are not taken
    // for place markers.
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
        .arg(way)
        .arg(runs.size())
        .arg(fixed(meanOf(runs, [member](const PlanRun& run) { return (run.*member).answers; }), 0),
             fixed(meanOf(runs, [member](const PlanRun& run) { return (run.*member).seen; }), 0),
             runs.isEmpty() ? QString() : percent(double(passed) / double(runs.size())), interval(passed, runs.size()),
             percent(meanOf(runs, [member](const PlanRun& run) { return (run.*member).truePass; })),
             fixed(meanOf(runs, [member](const PlanRun& run) { return (run.*member).score; }), 1));
}

} // namespace

QString planMarkdownOf(const QList<PlanRun>& runs, const Params& params)
{
    constexpr std::size_t Leads = PredictionLeads.size();
    // Both lists follow the order of `runs`, as do the chances brierOf() gathers; brierScore()
    // pairs chances and outcomes by position.
    QList<bool> passed;
    QList<double> truth;
    for (const PlanRun& run : runs) {
        passed.append(run.plan.passed);
        truth.append(run.plan.truePass);
    }
    const double share = meanOf(runs, [](const PlanRun& run) { return run.plan.passed ? 1 : 0; });
    const QString band = QStringLiteral("%1–%2 %").arg(fixed(100 * BandLow, 0), fixed(100 * BandHigh, 0));
    const QString tolerance = fixed(100 * PlanDecileTolerance, 0);

    QString out;
    out += QStringLiteral("Seed %1; %2 candidates, each to an exam date %3 days after its first day, with %4 to %5 "
                          "minutes a day (%6 on the mean) at %7 s an answer; a class A mock on the exam day.\n\n")
               .arg(params.seed)
               .arg(runs.size())
               .arg(params.planExamAfterDays)
               .arg(params.planMinutesLow)
               .arg(params.planMinutesHigh)
               .arg(fixed(meanOf(runs, [](const PlanRun& run) { return run.minutesPerDay; }), 1),
                    fixed(params.secondsPerAnswer, 0));

    out += QStringLiteral("### The chance on the exam day, predicted before it\n\n");
    out += QStringLiteral("| Figure |");
    QString rule = QStringLiteral("|---|");
    for (const int lead : PredictionLeads) {
        out += QStringLiteral(" %1 days before |").arg(lead);
        rule += QStringLiteral("---:|");
    }
    out += u'\n' + rule + u'\n';
    // Writes one row of the first table, asking `cell` for the text of each lead in turn. Figures
    // that do not depend on the lead ignore the argument and repeat across the columns.
    auto row = [&out](const QString& name, auto cell) {
        out += QStringLiteral("| ") + name + QStringLiteral(" |");
        for (std::size_t lead = 0; lead < Leads; ++lead)
            out += u' ' + cell(lead) + QStringLiteral(" |");
        out += u'\n';
    };
    auto brierOf = [&runs, &passed](auto chanceOf) {
        QList<double> chances;
        for (const PlanRun& run : runs)
            chances.append(chanceOf(run));
        return brierScore(chances, passed);
    };
    row(QStringLiteral("Brier score of the prediction (the plan kept)"), [&](std::size_t lead) {
        return fixed(brierOf([lead](const PlanRun& run) { return run.predictions.at(lead).kept; }), 4);
    });
    row(QStringLiteral("Brier score of the simulated truth on the exam day"),
        [&](std::size_t) { return fixed(brierScore(truth, passed), 4); });
    // The yardstick of a prediction that knows nothing of the candidate: it comes to share * (1 -
    // share), so 0.21 when 70 % passed. A useful prediction lies below it.
    row(QStringLiteral("Brier score of always saying the share passed (%1)").arg(percent(share)),
        [&](std::size_t) { return fixed(brierOf([share](const PlanRun&) { return share; }), 4); });
    row(QStringLiteral("Brier score of that day's pass chance (readinessOf), taken for the exam day"),
        [&](std::size_t lead) {
            return fixed(brierOf([lead](const PlanRun& run) { return run.predictions.at(lead).today; }), 4);
        });
    row(QStringLiteral("Mean prediction (the plan kept)"), [&](std::size_t lead) {
        return percent(meanOf(runs, [lead](const PlanRun& run) { return run.predictions.at(lead).kept; }));
    });
    row(QStringLiteral("Mean simulated true chance on the exam day"),
        [&](std::size_t) { return percent(meanOf(runs, [](const PlanRun& run) { return run.plan.truePass; })); });
    row(QStringLiteral("Passed the exam day's mock"), [&](std::size_t) { return percent(share); });
    row(QStringLiteral("Mean chance if study stopped that day"), [&](std::size_t lead) {
        return percent(meanOf(runs, [lead](const PlanRun& run) { return run.predictions.at(lead).stopped; }));
    });
    row(QStringLiteral("The plan held every question within the minutes"), [&](std::size_t lead) {
        return percent(meanOf(runs, [lead](const PlanRun& run) { return run.predictions.at(lead).fits ? 1 : 0; }));
    });
    // Computed once for each lead and used twice, for the verdict row and for the tables below, so
    // that the two cannot disagree.
    QList<QList<Decile>> deciles;
    for (std::size_t lead = 0; lead < Leads; ++lead)
        deciles.append(planDecilesOf(runs, lead));
    row(QStringLiteral("Deciles of %1 of ≥ %2 candidates within ±%3 points")
            .arg(band)
            .arg(PlanDecileMinimum)
            .arg(tolerance),
        [&](std::size_t lead) {
            const QList<Decile>& these = deciles.at(qsizetype(lead));
            // Without this test a population too small to judge would read as met, since no decile
            // of it would be off. One large enough decile inside the band suffices for a verdict.
            const bool judged = std::any_of(these.begin(), these.end(), [](const Decile& d) {
                return inBand(d.index) && d.count >= PlanDecileMinimum;
            });
            if (!judged)
                return QStringLiteral("(none judged)");
            return std::none_of(these.begin(), these.end(), [](const Decile& d) { return d.off; })
                ? QStringLiteral("met")
                : QStringLiteral("**missed**");
        });

    for (std::size_t lead = 0; lead < Leads; ++lead) {
        out += QStringLiteral("\n### By decile of the prediction %1 days before the exam\n\n")
                   .arg(PredictionLeads.at(lead));
        out += QStringLiteral("| Predicted | Candidates | Mean prediction | Passed | 95 % interval | Mean true chance "
                              "| Within ±%1 points |\n|---|---:|---:|---:|---:|---:|---|\n")
                   .arg(tolerance);
        for (const Decile& decile : deciles.at(qsizetype(lead))) {
            const QString range = QStringLiteral("%1–%2 %").arg(decile.index * 10).arg(decile.index * 10 + 10);
            if (decile.count == 0) {
                out += QStringLiteral("| %1 | 0 | | | | | |\n").arg(range);
                continue;
            }
            // The decile keeps a share, the interval needs a count. For 87 of 120 the share is
            // 0.725, and the product may come out just under 87; rounding restores it where
            // truncation could give 86.
            const qint64 passes = qint64(std::llround(decile.observed * decile.count));
            // The order matters: a decile outside the band or with too few candidates is never
            // off, and would otherwise be shown as a yes.
            const QString verdict = !inBand(decile.index) ? QStringLiteral("(outside the band)")
                : decile.count < PlanDecileMinimum        ? QStringLiteral("(too few)")
                : decile.off                              ? QStringLiteral("**no**")
                                                          : QStringLiteral("yes");
            out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                       .arg(range)
                       .arg(decile.count)
                       .arg(percent(decile.meanPredicted), percent(decile.observed), interval(passes, decile.count),
                            percent(decile.meanTrue), verdict);
        }
    }

    out += QStringLiteral("\n### The plan's worth\n\n");
    // Runs without the comparison hold default outcomes for the other ways of study. Leaving them
    // out makes all three rows speak of the same candidates.
    QList<PlanRun> compared;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(compared),
                 [](const PlanRun& run) { return run.compared; });
    // The arguments are filled in by the number of their marker, not by its place in the text: %4,
    // the first to be read, takes the fourth call below.
    out += QStringLiteral(
               "%4 of the %5 candidates afresh, with the same minutes a day, studying every day up to the "
               "exam date %1 days after the first and sitting the same paper on it. By the plan: 到期复习 with "
               "the exam date set. 到期复习 at the defaults: no exam date, %2 new questions a day, a "
               "retention of %3. A session of 到期复习 ends early when its list, made again, is empty; "
               "顺序练习 goes on in file order where the last session stopped. The interval is Wilson's "
               "of 95 %.\n\n")
               .arg(params.planExamAfterDays)
               .arg(Settings::NewPerDay.byDefault)
               .arg(fixed(Settings::Retention.byDefault, 2))
               .arg(compared.size())
               .arg(runs.size());
    out += QStringLiteral(
        "| Way of study | Candidates | Mean answers | Questions seen | Passed the mock | 95 % "
        "interval | Mean true pass chance | Mean score |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
    out += wayRow(QStringLiteral("By the plan"), compared, &PlanRun::plan);
    out += wayRow(QStringLiteral("顺序练习"), compared, &PlanRun::sequential);
    out += wayRow(QStringLiteral("到期复习 at the defaults"), compared, &PlanRun::review);
    return out;
}

} // namespace ReadinessSim
