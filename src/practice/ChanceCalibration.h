#pragma once

#include <array>

// How the chances the schedule predicts turn out for this candidate: answers
// to questions seen before, each with the chance of a right answer predicted
// just before it, and whether it was right. A chance is then moved by how
// far its neighbours' predictions missed, the more so the more answers they
// hold, so that a candidate who forgets faster (or slower) than the
// schedule's published defaults assume gets chances that match their record.
class ChanceCalibration
{
public:
    static constexpr int Bins = 20;
    // A bin is trusted as much as this many answers that bore its predictions out.
    static constexpr double PriorAnswers = 20;

    void add(double predicted, bool right);
    // Call after the last add().
    void finish();
    // The chance calibrated, 0 to 1; the prediction itself before any answer.
    double apply(double predicted) const;

    double answers() const;

private:
    static int binOf(double predicted);

    std::array<double, Bins> m_answers{};
    std::array<double, Bins> m_right{};
    std::array<double, Bins> m_predicted{}; // sum of the predictions
    std::array<double, Bins> m_shift{};     // what finish() found for each bin
};
