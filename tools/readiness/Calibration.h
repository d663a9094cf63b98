#pragma once

#include "ReadinessSimulation.h"

#include <QList>
#include <QString>

// How well predicted chances of passing match what happened.
namespace ReadinessSim {

// The mean squared distance between each chance and its outcome (1 passed,
// 0 failed); 0 for no outcome.
double brierScore(const QList<double>& chances, const QList<bool>& outcomes);

// The mocks whose prediction lies in [index / 10, (index + 1) / 10), a
// prediction of 1 in the last.
struct Decile
{
    int index = 0;
    int count = 0;
    double meanPredicted = 0;
    double observed = 0; // the share passed
    double meanTrue = 0; // of the simulated candidates' true chances
    bool off = false;    // enough mocks, and observed more than the tolerance away from meanPredicted

    friend bool operator==(const Decile&, const Decile&) = default;
};

inline constexpr int DecileMinimum = 50;
inline constexpr double DecileTolerance = 0.10;

// All ten, empty ones too.
QList<Decile> decilesOf(const QList<MockOutcome>& mocks, int minimum = DecileMinimum,
                        double tolerance = DecileTolerance);

// The share of mocks whose score lies within the predicted likely scores.
double coverageOf(const QList<MockOutcome>& mocks);

inline constexpr double BrierBound = 0.10;
inline constexpr double CoverageAim = 0.80;
inline constexpr double CoverageTolerance = 0.03;

// The figures of a run as Markdown tables, with what the run was: the seed,
// days and comparison of `params`, the candidates counted in `results`.
// Without the candidates' rows, the figures of the mocks alone.
QString markdownOf(const Results& results, const Params& params);

} // namespace ReadinessSim
