#pragma once

#include "ReadinessSimulation.h"

#include <QList>
#include <QString>

#include <cmath>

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
// The prediction's Brier score at most this above that of the simulated truth.
inline constexpr double BrierExcessBound = 0.005;
// Where a pass chance says most about a candidate: [BandLow, BandHigh), the
// deciles 30–40 % to 70–80 %.
inline constexpr double BandLow = 0.30;
inline constexpr double BandHigh = 0.80;
inline constexpr int BandMinimum = 50;
inline constexpr double BandTolerance = 0.05;

// The mocks of a third of the study period: the candidates' mock numbers
// 1 … N split as evenly as possible, the later thirds the larger (15 mocks:
// 1–5, 6–10, 11–15; 4: 1, 2, 3–4; 2: none, 1, 2).
struct Third
{
    int index = 0;     // 0, 1, 2
    int firstMock = 0; // the mock numbers it holds; none when lastMock < firstMock
    int lastMock = 0;
    int count = 0;
    double coverage = 0; // the share of scores inside the predicted 80 % interval
    // The pass chance's range: its mean width, and the share of mocks whose
    // true chance lies within it.
    double meanWidth = 0;
    double rangeHolds = 0;
    // The mocks predicted within the band.
    int bandCount = 0;
    double bandPredicted = 0; // their mean prediction
    double bandObserved = 0;  // the share of them passed
    double bandTrue = 0;      // their mean true chance
    bool bandOff = false;     // enough of them, and observed more than the tolerance away from bandPredicted

    bool holdsMocks() const { return firstMock <= lastMock; }
    bool coverageMet() const { return std::abs(coverage - CoverageAim) <= CoverageTolerance; }

    friend bool operator==(const Third&, const Third&) = default;
};

// All three, empty ones too.
QList<Third> thirdsOf(const QList<MockOutcome>& mocks, int bandMinimum = BandMinimum,
                      double bandTolerance = BandTolerance);

// The figures of a run as Markdown tables, with what the run was: the seed,
// days and comparison of `params`, the candidates counted in `results`.
// Without the candidates' rows, the figures of the mocks alone.
QString markdownOf(const Results& results, const Params& params);

} // namespace ReadinessSim
