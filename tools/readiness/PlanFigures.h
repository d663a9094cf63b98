#pragma once

#include "Calibration.h"
#include "ReadinessSimulation.h"

#include <QList>
#include <QString>

#include <cstddef>

// How well the plan's chance on the exam day, predicted days before it,
// matches the mock sat that day, and what the plan is worth against the
// other ways of study.
namespace ReadinessSim {

// A share's 95 % interval by Wilson's score method: `successes` of
// `trials`; 0 … 1 for no trials.
struct ShareInterval
{
    double low = 0;
    double high = 1;
};
ShareInterval wilsonInterval(qint64 successes, qint64 trials);

// A decile of the prediction is judged from this many candidates, and only
// within the band BandLow … BandHigh.
inline constexpr int PlanDecileMinimum = 100;
inline constexpr double PlanDecileTolerance = 0.08;

// The exam day's mocks by the plan, as predicted PredictionLeads[lead] days
// before: the prediction the plan's kept chance, with the truth and what
// the mock gave.
QList<MockOutcome> predictedMocks(const QList<PlanRun>& runs, std::size_t lead);

// All ten deciles of that prediction; only those within the band are off.
QList<Decile> planDecilesOf(const QList<PlanRun>& runs, std::size_t lead, int minimum = PlanDecileMinimum,
                            double tolerance = PlanDecileTolerance);

// The figures of the runs as Markdown tables, with what the run was: the
// seed, the plan and the minutes of `params`, the candidates counted in
// `runs`.
QString planMarkdownOf(const QList<PlanRun>& runs, const Params& params);

} // namespace ReadinessSim
