/*
 * Judges how well predicted pass chances agree with simulated mock exams and writes the findings
 * as a Markdown report. markdownOf() drives the rest: it scores the predictions, groups the mocks
 * by decile of prediction and by third of the study period, tests the groups against fixed bounds
 * and then prints the tables in order. The grouping functions first add up sums in the result's
 * fields and turn them into means in a second loop, so a field is a mean only once the function
 * returns. Nothing is kept between calls.
 */
#include "Calibration.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ReadinessSim {

// The mean squared gap between a chance and what happened, so 0 is perfect and lower is better. A
// chance of 0.8 costs 0.04 after a pass and 0.64 after a failure. The lists are paired by index;
// the tail of a longer one is left out, and without pairs the score is 0.
double brierScore(const QList<double>& chances, const QList<bool>& outcomes)
{
    const qsizetype count = std::min(chances.size(), outcomes.size());
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double miss = chances.at(i) - (outcomes.at(i) ? 1.0 : 0.0);
        sum += miss * miss;
    }
    return sum / double(count);
}

// Returns ten deciles in order even when some are empty, so that the report can print a row for
// each. Only deciles with at least `minimum` mocks can be marked off.
QList<Decile> decilesOf(const QList<MockOutcome>& mocks, int minimum, double tolerance)
{
    QList<Decile> deciles(10);
    for (int i = 0; i < 10; ++i)
        deciles[i].index = i;
    for (const MockOutcome& mock : mocks) {
        // A chance of 0.37 gives 3.7 and so decile 3, which holds 0.3 up to but not including 0.4.
        // A chance of exactly 1 would give 10, and the clamp puts it into decile 9.
        Decile& decile = deciles[std::clamp(int(std::floor(mock.predicted * 10)), 0, 9)];
        ++decile.count;
        decile.meanPredicted += mock.predicted;
        decile.observed += mock.passed ? 1 : 0;
        decile.meanTrue += mock.truePass;
    }
    for (Decile& decile : deciles) {
        // An empty decile keeps its zeros; dividing by its count would give NaN.
        if (decile.count == 0)
            continue;
        decile.meanPredicted /= decile.count;
        decile.observed /= decile.count;
        decile.meanTrue /= decile.count;
        // Compares the share that passed with the mean prediction, not with the decile's middle.
        // With a tolerance of 0.1, a mean prediction of 0.75 and 0.6 passed is off, as 0.15 is
        // more than 0.1.
        decile.off = decile.count >= minimum && std::abs(decile.observed - decile.meanPredicted) > tolerance;
    }
    return deciles;
}

// The share of mocks marked as inside the predicted interval. No mocks give 0, which callers must
// not take for a measured coverage.
double coverageOf(const QList<MockOutcome>& mocks)
{
    if (mocks.isEmpty())
        return 0;
    const auto inside = std::count_if(mocks.begin(), mocks.end(), [](const MockOutcome& mock) { return mock.inside; });
    return double(inside) / double(mocks.size());
}

// Splits by each candidate's mock number and not by the count of mocks, so the thirds can differ
// in size. The highest number found in the list stands for the length of the study period.
QList<Third> thirdsOf(const QList<MockOutcome>& mocks, int bandMinimum, double bandTolerance)
{
    int last = 0;
    for (const MockOutcome& mock : mocks)
        last = std::max(last, mock.mock);
    QList<Third> thirds(3);
    for (int t = 0; t < 3; ++t) {
        thirds[t].index = t;
        // Whole-number division: with 7 mocks the thirds are 1–2, 3–4 and 5–7. With only 2, the
        // first runs from 1 to 0 and so holds none, and the others hold one each.
        thirds[t].firstMock = t * last / 3 + 1;
        thirds[t].lastMock = (t + 1) * last / 3;
    }
    // The index below is 3m/N rounded up, less one, which agrees with the bounds set above. With N
    // = 7, mock 2 gives 12 / 7 = 1 and so third 0, while mock 3 gives 15 / 7 = 2 and so third 1. A
    // change to one formula needs the same change to the other.
    for (const MockOutcome& mock : mocks) {
        // The third t whose numbers t·N/3 < m ≤ (t + 1)·N/3 hold it.
        Third& third = thirds[std::clamp((3 * mock.mock + last - 1) / std::max(last, 1) - 1, 0, 2)];
        ++third.count;
        third.coverage += mock.inside ? 1 : 0;
        third.meanWidth += mock.predictedHigh - mock.predictedLow;
        // Asks whether the simulated true pass chance lies in the predicted range, both ends
        // included. This is about the chance itself, while coverage above is about the score.
        third.rangeHolds += mock.predictedLow <= mock.truePass && mock.truePass <= mock.predictedHigh ? 1 : 0;
        // The band takes in its lower end and leaves out its upper one.
        if (mock.predicted >= BandLow && mock.predicted < BandHigh) {
            ++third.bandCount;
            third.bandPredicted += mock.predicted;
            third.bandObserved += mock.passed ? 1 : 0;
            third.bandTrue += mock.truePass;
        }
    }
    // The band has a count of its own to divide by, since a third can hold mocks without any in
    // the band. Each count is tested before it divides, and an empty group keeps its zeros.
    for (Third& third : thirds) {
        if (third.count > 0) {
            third.coverage /= third.count;
            third.meanWidth /= third.count;
            third.rangeHolds /= third.count;
        }
        if (third.bandCount > 0) {
            third.bandPredicted /= third.bandCount;
            third.bandObserved /= third.bandCount;
            third.bandTrue /= third.bandCount;
            third.bandOff
                = third.bandCount >= bandMinimum && std::abs(third.bandObserved - third.bandPredicted) > bandTolerance;
        }
    }
    return thirds;
}

namespace {

// Takes a share from 0 to 1: 0.853 becomes 85.3%.
QString percent(double share, int decimals = 1)
{
    return QString::number(100 * share, 'f', decimals) + u'%';
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The asterisks make a missed bound bold in the Markdown.
QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("**missed**");
}

// The mean of what `of` gives for each item, as a double. A function that gives 1 or 0 thus yields
// a share: three passes in four mocks make 0.75. An empty list gives 0, so callers that must tell
// "none" from zero check the count themselves.
template <typename T, typename Of>
double meanOf(const QList<T>& items, Of of)
{
    if (items.isEmpty())
        return 0;
    double sum = 0;
    for (const T& item : items)
        sum += double(of(item));
    return sum / double(items.size());
}

// Names a third with the mock numbers it covers, in the singular when there is only one.
QString thirdName(const Third& third)
{
    static const char* const ordinals[] = {"1st", "2nd", "3rd"};
    const QString ordinal = QString::fromLatin1(ordinals[std::clamp(third.index, 0, 2)]);
    if (!third.holdsMocks())
        return ordinal + QStringLiteral(": none");
    if (third.firstMock == third.lastMock)
        return ordinal + QStringLiteral(": mock %1").arg(third.firstMock);
    return ordinal + QStringLiteral(": mocks %1–%2").arg(third.firstMock).arg(third.lastMock);
}

// A negative number brings its own minus sign; zero gets a plus.
QString signedFixed(double value, int decimals)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + fixed(value, decimals);
}

// One row for one way of practising. The seven cells must keep the order of the heading that
// markdownOf writes above them. An empty list gives a row of zeros with a count of 0 candidates.
QString comparisonRow(const QString& mode, const QList<ComparisonOutcome>& outcomes)
{
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
        .arg(mode)
        .arg(outcomes.size())
        .arg(fixed(meanOf(outcomes, [](const ComparisonOutcome& o) { return o.answers; }), 0))
        .arg(percent(meanOf(outcomes, [](const ComparisonOutcome& o) { return o.passed ? 1 : 0; })))
        .arg(percent(meanOf(outcomes, [](const ComparisonOutcome& o) { return o.truePass; })))
        .arg(percent(meanOf(outcomes, [](const ComparisonOutcome& o) { return o.predicted; })))
        .arg(fixed(meanOf(outcomes, [](const ComparisonOutcome& o) { return o.score; }), 1));
}

} // namespace

// Works out every figure and verdict first, as the summary table at the top needs results that
// later tables show in detail. The sections on single questions and on the comparison follow only
// when the candidates' rows are there.
QString markdownOf(const Results& results, const Params& params)
{
    const QList<MockOutcome>& mocks = results.mocks;
    // Three lists with the same mock at the same index, which is how brierScore pairs them.
    QList<double> predicted;
    QList<double> truth;
    QList<bool> passed;
    for (const MockOutcome& mock : mocks) {
        predicted.append(mock.predicted);
        truth.append(mock.truePass);
        passed.append(mock.passed);
    }
    const double brier = brierScore(predicted, passed);
    // The simulated true chance scored against the same outcomes shows how much of the score is
    // plain luck. Even a perfectly known chance of 0.7 costs 0.21 on average: 0.7 × 0.09 + 0.3 ×
    // 0.49.
    const double trueBrier = brierScore(truth, passed);
    const QList<Decile> deciles = decilesOf(mocks);
    const double coverage = coverageOf(mocks);
    // Deciles with too few mocks are not marked off, so they cannot spoil the verdict.
    const bool decilesMet = std::none_of(deciles.begin(), deciles.end(), [](const Decile& d) { return d.off; });
    // Tested on both sides: intervals so wide that they catch too many scores miss the aim just as
    // narrow ones do.
    const bool coverageMet = std::abs(coverage - CoverageAim) <= CoverageTolerance;
    const QList<Third> thirds = thirdsOf(mocks);
    const bool bandsMet = std::none_of(thirds.begin(), thirds.end(), [](const Third& t) { return t.bandOff; });
    // A third without mocks has a coverage of 0 that measures nothing, so it is passed over.
    const bool thirdsCoverageMet
        = std::all_of(thirds.begin(), thirds.end(), [](const Third& t) { return t.count == 0 || t.coverageMet(); });
    const QString band = QStringLiteral("%1–%2 %").arg(fixed(100 * BandLow, 0), fixed(100 * BandHigh, 0));

    // Without the candidates' rows only the mocks are known: their candidates are those who sat one.
    const bool candidatesKnown = !results.candidates.isEmpty();
    qsizetype candidates = results.candidates.size();
    if (!candidatesKnown) {
        // One candidate can sit several mocks, so a set counts each only once.
        QSet<int> sat;
        for (const MockOutcome& mock : mocks)
            sat.insert(mock.candidate);
        candidates = sat.size();
    }
    QString out;
    out += QStringLiteral("Seed %1; %2 candidates, %3 days; %4 class A mocks")
               .arg(params.seed)
               .arg(candidates)
               .arg(params.studyDays)
               .arg(mocks.size());
    out += candidatesKnown ? QStringLiteral("; %1 answers in study sessions.\n\n").arg(results.studyAnswers)
                           : QStringLiteral(".\n\n");

    out += QStringLiteral("| Figure | Program | Simulated truth | Bound | |\n|---|---|---|---|---|\n");
    out += QStringLiteral("| Brier score of the pass chance | %1 | %2 | ≤ %3 | %4 |\n")
               .arg(fixed(brier, 4), fixed(trueBrier, 4), fixed(BrierBound, 2), verdict(brier <= BrierBound));
    // Judged apart from the score itself, since hard-to-call mocks raise both scores alike. The
    // difference can be negative when the outcomes happen to favour the program, hence the sign.
    out += QStringLiteral("| Brier score of the pass chance above the simulated truth's | %1 | | ≤ %2 | %3 |\n")
               .arg(signedFixed(brier - trueBrier, 4), signedFixed(BrierExcessBound, 3),
                    verdict(brier - trueBrier <= BrierExcessBound));
    // A yardstick without any knowledge of the single candidate: the same chance for each mock.
    // With a share p passed it scores p(1 − p), so 0.21 at 0.7; the program's predictions are of
    // use when they score below that.
    QList<double> shareEverywhere(passed.size(), meanOf(mocks, [](const MockOutcome& m) { return m.passed ? 1 : 0; }));
    out += QStringLiteral("| Brier score of always saying the share passed | %1 | | | |\n")
               .arg(fixed(brierScore(shareEverywhere, passed), 4));
    out += QStringLiteral("| Mean pass chance vs share passed | %1 | %2 | %3 passed | |\n")
               .arg(percent(meanOf(mocks, [](const MockOutcome& m) { return m.predicted; })),
                    percent(meanOf(mocks, [](const MockOutcome& m) { return m.truePass; })),
                    percent(meanOf(mocks, [](const MockOutcome& m) { return m.passed ? 1 : 0; })));
    out += QStringLiteral("| Mean score (of 40) | %1 | %2 | %3 scored | |\n")
               .arg(fixed(meanOf(mocks, [](const MockOutcome& m) { return m.predictedMean; }), 2),
                    fixed(meanOf(mocks, [](const MockOutcome& m) { return m.trueMean; }), 2),
                    fixed(meanOf(mocks, [](const MockOutcome& m) { return m.score; }), 2));
    out += QStringLiteral("| Scores inside the predicted 80 % interval | %1 | | %2 ± %3 | %4 |\n")
               .arg(percent(coverage), percent(CoverageAim, 0), fixed(100 * CoverageTolerance, 0),
                    verdict(coverageMet));
    // Shown apart because the two sides tell different things: many scores below the interval mean
    // predictions that are too hopeful, many above it ones that are too low.
    out += QStringLiteral("| Scores below / above the interval | %1 / %2 | | | |\n")
               .arg(percent(meanOf(mocks, [](const MockOutcome& m) { return m.score < m.likelyLow ? 1 : 0; })),
                    percent(meanOf(mocks, [](const MockOutcome& m) { return m.score > m.likelyHigh ? 1 : 0; })));
    out += QStringLiteral("| Deciles of ≥ %1 mocks within ±%2 points | | | all | %3 |\n")
               .arg(DecileMinimum)
               .arg(fixed(100 * DecileTolerance, 0), verdict(decilesMet));
    out += QStringLiteral("| Thirds of the study period: the %1 band, of ≥ %2 mocks, within ±%3 points | | | all | "
                          "%4 |\n")
               .arg(band)
               .arg(BandMinimum)
               .arg(fixed(100 * BandTolerance, 0), verdict(bandsMet));
    out += QStringLiteral("| Thirds of the study period: scores inside the predicted 80 % interval | | | %1 ± %2 "
                          "each | %3 |\n\n")
               .arg(percent(CoverageAim, 0), fixed(100 * CoverageTolerance, 0), verdict(thirdsCoverageMet));

    out += QStringLiteral("### By decile of the program's pass chance\n\n");
    out += QStringLiteral("| Predicted | Mocks | Mean prediction | Passed | Mean true chance | Off by > %1 points |\n")
               .arg(fixed(100 * DecileTolerance, 0));
    out += QStringLiteral("|---|---:|---:|---:|---:|---|\n");
    for (const Decile& decile : deciles) {
        // Index 3 becomes 30–40 %.
        const QString range = QStringLiteral("%1–%2 %").arg(decile.index * 10).arg(decile.index * 10 + 10);
        // The row is still written, with its cells left blank, so that zeros are not read as
        // measured shares.
        if (decile.count == 0) {
            out += QStringLiteral("| %1 | 0 | | | | |\n").arg(range);
            continue;
        }
        // The last cell has three states: off, too few mocks to judge, or blank when the decile is
        // within the tolerance.
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                   .arg(range)
                   .arg(decile.count)
                   .arg(percent(decile.meanPredicted), percent(decile.observed), percent(decile.meanTrue),
                        decile.off                         ? QStringLiteral("**yes**")
                            : decile.count < DecileMinimum ? QStringLiteral("(too few)")
                                                           : QString());
    }

    out += QStringLiteral("\n### By the candidates' mock number\n\n");
    out += QStringLiteral("| Mock | After day | Mean prediction | Mean true chance | Passed | Predicted mean score | "
                          "True mean score | Mean score | Inside interval |\n");
    out += QStringLiteral("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    int lastMock = 0;
    for (const MockOutcome& mock : mocks)
        lastMock = std::max(lastMock, mock.mock);
    // Gathers the mocks with the same number across all candidates, so the rows show how
    // predictions change as study goes on. Numbers that nobody sat get no row.
    for (int number = 1; number <= lastMock; ++number) {
        QList<MockOutcome> these;
        for (const MockOutcome& mock : mocks) {
            if (mock.mock == number)
                these.append(mock);
        }
        if (these.isEmpty())
            continue;
        // Days are counted from 0 inside and from 1 in the report. The day of the first mock found
        // stands for the whole row.
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                   .arg(number)
                   .arg(these.front().day + 1)
                   .arg(percent(meanOf(these, [](const MockOutcome& m) { return m.predicted; })),
                        percent(meanOf(these, [](const MockOutcome& m) { return m.truePass; })),
                        percent(meanOf(these, [](const MockOutcome& m) { return m.passed ? 1 : 0; })),
                        fixed(meanOf(these, [](const MockOutcome& m) { return m.predictedMean; }), 1),
                        fixed(meanOf(these, [](const MockOutcome& m) { return m.trueMean; }), 1),
                        fixed(meanOf(these, [](const MockOutcome& m) { return m.score; }), 1),
                        percent(coverageOf(these)));
    }

    out += QStringLiteral("\n### By third of the study period\n\n");
    out += QStringLiteral("The candidates' mocks in three parts by their number. The band: the mocks whose pass chance "
                          "the program put at %1; its share passed should lie within ±%2 points of its mean "
                          "prediction (judged from %3 in a third), and in each %4 ± %5 of the scores inside the "
                          "predicted 80 % interval.\n\n")
               .arg(band, fixed(100 * BandTolerance, 0))
               .arg(BandMinimum)
               .arg(percent(CoverageAim, 0), fixed(100 * CoverageTolerance, 0));
    out += QStringLiteral("| Third | Mocks | In the band | Band's mean prediction | Band passed | Band's mean true "
                          "chance | Within ±%1 points | Inside interval | %2 ± %3 |\n")
               .arg(fixed(100 * BandTolerance, 0), percent(CoverageAim, 0), fixed(100 * CoverageTolerance, 0));
    out += QStringLiteral("|---|---:|---:|---:|---:|---:|---|---:|---|\n");
    for (const Third& third : thirds) {
        // Fills four cells of the row through one place marker. The three bars of the blank form,
        // with the bars around the marker, also make four cells, so the columns after it stay in
        // line.
        const QString bandFigures = third.bandCount == 0
            ? QStringLiteral("| | |")
            : QStringLiteral("%1 | %2 | %3 | %4")
                  .arg(percent(third.bandPredicted), percent(third.bandObserved), percent(third.bandTrue),
                       third.bandCount < BandMinimum ? QStringLiteral("(too few)") : verdict(!third.bandOff));
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                   .arg(thirdName(third))
                   .arg(third.count)
                   .arg(third.bandCount)
                   .arg(bandFigures, third.count == 0 ? QString() : percent(third.coverage),
                        third.count == 0 ? QString() : verdict(third.coverageMet()));
    }
    out += QStringLiteral("\nThe pass chance's range of about 80 %, were every question's chance off the same way "
                          "(no bound):\n\n");
    out += QStringLiteral("| Third | Mocks | Mean width of the range | True chance within the range |\n"
                          "|---|---:|---:|---:|\n");
    // The same thirds again, now for the range of the pass chance. The width is a difference of
    // two chances, so 0.25 is printed as 25.0 points.
    for (const Third& third : thirds) {
        out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                   .arg(thirdName(third))
                   .arg(third.count)
                   .arg(third.count == 0 ? QString() : fixed(100 * third.meanWidth, 1) + QStringLiteral(" points"),
                        third.count == 0 ? QString() : percent(third.rangeHolds));
    }

    // With only the mocks at hand the report ends here, with a note on what is left out, instead
    // of printing tables full of zeros.
    if (!candidatesKnown) {
        out += QStringLiteral("\nThe chances by the days since the last answer, the study sessions' answers and "
                              "the comparison of 到期复习 and 顺序练习 need the candidates' rows as well.\n");
        return out;
    }

    out += QStringLiteral("\n### Each question's chance at the mocks, by the program's days since its last answer\n\n");
    out += QStringLiteral("| Since the last answer | Questions × mocks | Program's chance | Simulated chance | Program "
                          "− simulated |\n|---|---:|---:|---:|---:|\n");
    // A group carries sums over its questions and mocks, so both are divided by the count here. A
    // positive last column means that the program thinks the questions are remembered better than
    // they are: 82% against 78% gives 4.0 points.
    for (const ChanceGroup& group : results.chances) {
        if (group.count == 0)
            continue;
        const double program = group.program / double(group.count);
        const double simulated = group.truth / double(group.count);
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                   .arg(group.name)
                   .arg(group.count)
                   .arg(percent(program), percent(simulated),
                        fixed(100 * (program - simulated), 1) + QStringLiteral(" points"));
    }

    const ReviewTally& reviews = results.reviews;
    // The tally holds sums as well, and without answers there is nothing to divide by.
    if (reviews.answers > 0) {
        out += QStringLiteral("\nIn the study sessions, %1 answers went to questions last answered on an earlier day: "
                              "the program gave them a chance of %2 on the mean just before, the simulated "
                              "candidates %3, and %4 were right.\n")
                   .arg(reviews.answers)
                   .arg(percent(reviews.program / double(reviews.answers)),
                        percent(reviews.truth / double(reviews.answers)),
                        percent(double(reviews.right) / double(reviews.answers)));
    }

    out += QStringLiteral("\n### 到期复习 against 顺序练习\n\n");
    // The marker %3 stands twice in the text, and one argument fills both places. The arguments
    // must therefore follow the order of the numbers, not that of the sentence.
    out += QStringLiteral("%1 sessions of %2 minutes (%3 answers each at most), one an evening; a class A mock the "
                          "evening after the last. 到期复习 with %4 new questions a day, the fewest that bring in "
                          "all %5 within the sessions, and again with %3, a session's answers; a session of it ends "
                          "early when its list, made again, is empty. 顺序练习 goes on in file order where the last "
                          "session stopped.\n\n")
               .arg(params.comparisonSessions)
               .arg(fixed(params.comparisonSessionMinutes, 0))
               .arg(params.comparisonAnswersPerSession())
               .arg(params.comparisonNewPerDay())
               .arg(params.questions);
    out += QStringLiteral("| Mode | Candidates | Mean answers | Passed the mock | Mean true pass chance | Mean "
                          "predicted pass chance | Mean score |\n|---|---:|---:|---:|---:|---:|---:|\n");
    // The first two rows differ only in how many new questions a day are let in, and the name
    // carries that number to tell them apart. Each list must go with the setting it was simulated
    // with.
    out += comparisonRow(QStringLiteral("到期复习, %1 new a day").arg(params.comparisonNewPerDay()), results.review);
    out += comparisonRow(QStringLiteral("到期复习, %1 new a day").arg(params.comparisonAnswersPerSession()),
                         results.reviewFull);
    out += comparisonRow(QStringLiteral("顺序练习"), results.sequential);
    return out;
}

} // namespace ReadinessSim
