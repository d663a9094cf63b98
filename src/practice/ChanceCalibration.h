#pragma once

#include <QtGlobal>

#include <array>

// How the chances the schedule predicts turn out for this candidate: answers
// to questions seen before, each with the chance of a right answer predicted
// just before it, the time since the question was last answered, and whether
// it was right. A chance is then moved by how far the predictions like it
// missed, the more so the more answers they hold, so that a candidate who
// forgets faster (or slower) than the schedule's published defaults assume
// gets chances that match their record.
//
// Predictions are grouped by their chance, and within that by the time since
// the last answer and whether that answer was right: a group with few answers
// follows its whole chance group, which follows the prediction itself while
// it holds few. Minutes after an answer the schedule predicts recall near one
// whatever the answer was; a question asked again minutes after a wrong
// answer is not the same bet as one asked after a right one.
//
// Recent answers weigh more: an answer counts half as much a week later, so
// that the chances follow a candidate whose memory changes as they study.
// The sums are kept in weights that grow with the time of the answer
// (weightAt()), so that an answer adds to one group alone; finish() brings
// them to the weights of now.
class ChanceCalibration
{
public:
    static constexpr int Bins = 20;
    // The times since the last answer, in days, where the groups part:
    // 10 minutes, an hour, 6 hours, then days.
    static constexpr std::array<double, 7> SinceBounds{10.0 / (24 * 60), 1.0 / 24, 6.0 / 24, 1, 2, 4, 8};
    static constexpr int SinceSpans = int(SinceBounds.size()) + 1;
    // The spans of time after a right last answer, then those after a wrong one.
    static constexpr int Spans = 2 * SinceSpans;
    enum class LastAnswer { Right, Wrong };
    // A group is trusted as much as this many answers that bore out what it is drawn towards.
    static constexpr double PriorAnswers = 20;
    // An answer's weight halves in this many days.
    static constexpr double HalfLifeDays = 7;

    // The weight of an answer given at `atMs` (milliseconds since 1970, UTC),
    // against which those of other times are measured; it doubles every
    // HalfLifeDays, and stays within a range a double holds.
    static double weightAt(qint64 atMs);

    // The sums of one group of answers, each answer by its weight.
    struct Group
    {
        double answers = 0;
        double right = 0;
        double predicted = 0; // sum of the predictions

        friend bool operator==(const Group&, const Group&) = default;
    };
    // Where a group is kept: its chance group and its span of time.
    struct Place
    {
        int bin = 0;
        int span = 0;

        friend bool operator==(const Place&, const Place&) = default;
    };

    // Adds one answer given at `atMs`, `elapsedDays` after the last answer to
    // its question; returns the place of the group it went to.
    Place add(double predicted, double elapsedDays, LastAnswer last, bool right, qint64 atMs);
    // Call after the last add(): the chances as the answers weigh at `nowMs`.
    void finish(qint64 nowMs);
    // The chance calibrated, 0 to 1; the prediction itself before any answer.
    double apply(double predicted, double elapsedDays, LastAnswer last) const;

    const Group& group(Place place) const { return m_groups[std::size_t(place.bin)][std::size_t(place.span)]; }
    // Puts back a group as it was kept; a place outside the groups is ignored.
    void restore(Place place, const Group& group);
    // Whether no answer was added.
    bool isEmpty() const;
    // What finish() found: how many answers the calibration holds, each by
    // its weight now.
    double weighedAnswers() const { return m_weighed; }

    friend bool operator==(const ChanceCalibration&, const ChanceCalibration&) = default;

private:
    static int binOf(double predicted);
    static int spanOf(double elapsedDays, LastAnswer last);

    std::array<std::array<Group, Spans>, Bins> m_groups{};
    // What finish() found: the chance of each group, and the mean prediction it came from.
    std::array<std::array<double, Spans>, Bins> m_shift{};
    double m_weighed = 0;
};
