#include "Calibration.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ReadinessSim {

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

QList<Decile> decilesOf(const QList<MockOutcome>& mocks, int minimum, double tolerance)
{
    QList<Decile> deciles(10);
    for (int i = 0; i < 10; ++i)
        deciles[i].index = i;
    for (const MockOutcome& mock : mocks) {
        Decile& decile = deciles[std::clamp(int(std::floor(mock.predicted * 10)), 0, 9)];
        ++decile.count;
        decile.meanPredicted += mock.predicted;
        decile.observed += mock.passed ? 1 : 0;
        decile.meanTrue += mock.truePass;
    }
    for (Decile& decile : deciles) {
        if (decile.count == 0)
            continue;
        decile.meanPredicted /= decile.count;
        decile.observed /= decile.count;
        decile.meanTrue /= decile.count;
        decile.off = decile.count >= minimum && std::abs(decile.observed - decile.meanPredicted) > tolerance;
    }
    return deciles;
}

double coverageOf(const QList<MockOutcome>& mocks)
{
    if (mocks.isEmpty())
        return 0;
    const auto inside = std::count_if(mocks.begin(), mocks.end(), [](const MockOutcome& mock) { return mock.inside; });
    return double(inside) / double(mocks.size());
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

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("**missed**");
}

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

QString markdownOf(const Results& results, const Params& params)
{
    const QList<MockOutcome>& mocks = results.mocks;
    QList<double> predicted;
    QList<double> truth;
    QList<bool> passed;
    for (const MockOutcome& mock : mocks) {
        predicted.append(mock.predicted);
        truth.append(mock.truePass);
        passed.append(mock.passed);
    }
    const double brier = brierScore(predicted, passed);
    const double trueBrier = brierScore(truth, passed);
    const QList<Decile> deciles = decilesOf(mocks);
    const double coverage = coverageOf(mocks);
    const bool decilesMet = std::none_of(deciles.begin(), deciles.end(), [](const Decile& d) { return d.off; });
    const bool coverageMet = std::abs(coverage - CoverageAim) <= CoverageTolerance;

    // Without the candidates' rows only the mocks are known: their candidates are those who sat one.
    const bool candidatesKnown = !results.candidates.isEmpty();
    qsizetype candidates = results.candidates.size();
    if (!candidatesKnown) {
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
    out += QStringLiteral("| Scores below / above the interval | %1 / %2 | | | |\n")
               .arg(percent(meanOf(mocks, [](const MockOutcome& m) { return m.score < m.likelyLow ? 1 : 0; })),
                    percent(meanOf(mocks, [](const MockOutcome& m) { return m.score > m.likelyHigh ? 1 : 0; })));
    out += QStringLiteral("| Deciles of ≥ %1 mocks within ±%2 points | | | all | %3 |\n\n")
               .arg(DecileMinimum)
               .arg(fixed(100 * DecileTolerance, 0), verdict(decilesMet));

    out += QStringLiteral("### By decile of the program's pass chance\n\n");
    out += QStringLiteral("| Predicted | Mocks | Mean prediction | Passed | Mean true chance | Off by > %1 points |\n")
               .arg(fixed(100 * DecileTolerance, 0));
    out += QStringLiteral("|---|---:|---:|---:|---:|---|\n");
    for (const Decile& decile : deciles) {
        const QString range = QStringLiteral("%1–%2 %").arg(decile.index * 10).arg(decile.index * 10 + 10);
        if (decile.count == 0) {
            out += QStringLiteral("| %1 | 0 | | | | |\n").arg(range);
            continue;
        }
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
    for (int number = 1; number <= lastMock; ++number) {
        QList<MockOutcome> these;
        for (const MockOutcome& mock : mocks) {
            if (mock.mock == number)
                these.append(mock);
        }
        if (these.isEmpty())
            continue;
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

    if (!candidatesKnown) {
        out += QStringLiteral("\nThe chances by the days since the last answer, the study sessions' answers and "
                              "the comparison of 到期复习 and 顺序练习 need the candidates' rows as well.\n");
        return out;
    }

    out += QStringLiteral("\n### Each question's chance at the mocks, by the program's days since its last answer\n\n");
    out += QStringLiteral("| Since the last answer | Questions × mocks | Program's chance | Simulated chance | Program "
                          "− simulated |\n|---|---:|---:|---:|---:|\n");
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
    out += comparisonRow(QStringLiteral("到期复习, %1 new a day").arg(params.comparisonNewPerDay()), results.review);
    out += comparisonRow(QStringLiteral("到期复习, %1 new a day").arg(params.comparisonAnswersPerSession()),
                         results.reviewFull);
    out += comparisonRow(QStringLiteral("顺序练习"), results.sequential);
    return out;
}

} // namespace ReadinessSim
