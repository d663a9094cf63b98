#pragma once

#include "practice/Fsrs.h"

#include <array>
#include <functional>
#include <vector>

// FSRS-6 fitted to one candidate's own answers: the weights that predict
// their answers best (log loss of right or wrong), within FSRS's published
// bounds and pulled towards the published defaults while the record is
// small. They are taken only when, on the latest part of the record held out
// by time, they predict better than the defaults.
namespace FsrsFit {

using Weights = std::array<double, 21>;

// One answer to a question: its study day and whether it was right.
struct Answer
{
    long long day = 0;
    bool correct = false;
};
// One question's answers, oldest first.
using History = std::vector<Answer>;

// The bounds of each weight, as FSRS-6 clips them.
extern const Weights LowerBounds;
extern const Weights UpperBounds;
// How far each default is from the weights fitted to FSRS's benchmark
// collections (their standard deviation): the scale of the pull towards it.
extern const Weights DefaultSpread;

// The log loss of predicting each answer that comes a day or more after the
// question's answer before it, summed over those on days [fromDay, toDay);
// every answer moves the memory state. With its gradient by the weights when
// asked.
struct Loss
{
    double sum = 0;
    Weights gradient{};
    long long predictions = 0;

    double mean() const { return predictions > 0 ? sum / double(predictions) : 0; }
};
Loss logLoss(const std::vector<History>& histories, const Weights& weights, long long fromDay, long long toDay,
             bool withGradient);

struct Options
{
    // The share of predicted answers, the latest, held out to judge the fit.
    double heldOutShare = 0.2;
    // Fewer predicted answers than this keep the defaults without a fit.
    long long minPredictions = 200;
    // Asked now and then; true stops the fit, which then keeps the defaults.
    std::function<bool()> cancelled;
};

struct Result
{
    Weights weights = Fsrs::DefaultWeights;
    // The weights are the candidate's own; otherwise the defaults.
    bool fitted = false;
    // The answers predicted in all.
    long long predictions = 0;
    // Mean log loss on the held-out part: of the fitted weights, of the defaults.
    double heldOutLoss = 0;
    double defaultHeldOutLoss = 0;

    // How much lower the held-out loss is than the defaults', 0.12 for 12 %.
    double improvement() const { return fitted && defaultHeldOutLoss > 0 ? 1 - heldOutLoss / defaultHeldOutLoss : 0; }
};

Result fit(const std::vector<History>& histories, const Options& options = {});

} // namespace FsrsFit
