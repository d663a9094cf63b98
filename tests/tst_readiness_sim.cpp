// The figures of the readiness simulator on cases worked by hand; tiny
// simulations played twice, in parts and read back from their CSV files.
#include "Calibration.h"
#include "PlanFigures.h"
#include "ReadinessSimulation.h"
#include "RunCsv.h"
#include "practice/LearningMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace ReadinessSim;

namespace {

// The bound is absolute, so it suits shares, chances and Brier scores between 0 and 1, where a few
// additions and a division leave rounding errors far below 1e-12. A NaN on either side compares
// false and fails the check.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-12;
}

// Sets the four fields that the Brier score, the deciles and the coverage are worked from. The
// candidate, the mock's number and the range keep their defaults, so a test that groups by these
// must set them itself, as `numbered` does.
MockOutcome mockOf(double predicted, bool passed, double truePass, bool inside)
{
    MockOutcome mock;
    mock.predicted = predicted;
    mock.passed = passed;
    mock.truePass = truePass;
    mock.inside = inside;
    return mock;
}

// A mock of a candidate's `number`, with the pass chance's range.
MockOutcome numbered(int candidate, int number, double predicted, bool passed, double truePass, bool inside, double low,
                     double high)
{
    // The two bounds are stored as given, with nothing to check that `low` is at most `high` or
    // that `predicted` lies between them.
    MockOutcome mock = mockOf(predicted, passed, truePass, inside);
    mock.candidate = candidate;
    mock.mock = number;
    mock.predictedLow = low;
    mock.predictedHigh = high;
    return mock;
}

// The figures of a third: its mocks, the share inside the interval, the
// range's mean width and the share of true chances within it; then the
// band's mocks, their mean prediction, share passed and mean true chance,
// and whether they are off.
Third thirdOf(int index, int firstMock, int lastMock, int count = 0, double coverage = 0, double meanWidth = 0,
              double rangeHolds = 0, int bandCount = 0, double bandPredicted = 0, double bandObserved = 0,
              double bandTrue = 0, bool bandOff = false)
{
    // The braces fill the fields by position, so this list must follow the order in which Third
    // declares them. Swapping two doubles would still compile and would put an expected figure
    // under the wrong field.
    return Third{index,      firstMock, lastMock,      count,        coverage, meanWidth,
                 rangeHolds, bandCount, bandPredicted, bandObserved, bandTrue, bandOff};
}

// The folder comes from a macro that the build defines as a string literal. The name is given with
// its ending, such as "few-pass.json", and nothing here checks that the file exists; a wrong name
// shows up where the path is read.
QString population(const char* name)
{
    return QDir(QStringLiteral(DRILL_READINESS_POPULATIONS)).filePath(QString::fromUtf8(name));
}

// Committed parameters, made small enough to play in a few seconds under the sanitizers.
Params smallRun(std::uint64_t seed, const QString& path = QStringLiteral(DRILL_READINESS_PARAMS))
{
    // The file is read and checked against the choices first, and the sizes are overwritten
    // afterwards. The small values below therefore never pass through the checks of Params::read.
    Params params = Params::read(path, QStringLiteral(DRILL_READINESS_CHOICES));
    params.seed = seed;
    params.candidates = 2;
    // Four days give each candidate two mocks, one every other day. The tests count on this: two
    // candidates make 4 mocks in aSeedGivesTheSameFigures, and three make 6 in partsMakeTheWhole.
    params.studyDays = 4;
    params.sessionMinutesLow = 3;
    params.sessionMinutesHigh = 6;
    params.comparisonSessions = 2;
    params.comparisonSessionMinutes = 4;
    return params;
}

// The file lives in the temporary folder and goes when the QTemporaryDir is destroyed, so the
// returned path is good only while the caller keeps `folder` in scope. Writing the same name twice
// in one folder would make both paths lead to one file.
QString writtenTo(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    writeWhole(path, bytes);
    return path;
}

// The mocks of candidates `first` … `first + count - 1`, in a run's order.
QList<MockOutcome> mocksOf(const QList<MockOutcome>& mocks, int first, int count)
{
    // Picks by candidate number, not by position in the list, and keeps the order met. The tests
    // compare the result with a part's own rows as lists, so a part with the right rows in another
    // order would fail.
    QList<MockOutcome> these;
    for (const MockOutcome& mock : mocks) {
        if (mock.candidate >= first && mock.candidate < first + count)
            these.append(mock);
    }
    return these;
}

// A run to the exam date whose predictions and exam day are made by hand:
// the plan kept at each lead, and whether the plan's mock passed.
PlanRun planRunOf(int candidate, double kept14, double kept7, bool passed, double truePass = 0.5)
{
    // Most figures are derived from the candidate's number or the predictions, so rows differ from
    // each other, and a column read into the wrong field or a row given to the wrong candidate
    // breaks the equality in the round trip tests. Thirds and sevenths have no exact decimal form,
    // so they also test that the CSV carries enough digits.
    PlanRun run;
    run.candidate = candidate;
    run.learningRate = 1.0 / 3;
    run.skill = 0.1 * candidate;
    run.minutesPerDay = 10 + candidate;
    // Slot 0 is the prediction 14 days before the exam and slot 1 the one 7 days before. The
    // closing flag says whether the plan held every question within the minutes: true for even
    // candidates in slot 0 and for multiples of 3 in slot 1. Over candidates 0 to 99 that is 50
    // and 34, the 50.0% and 34.0% expected in planTables.
    run.predictions[0] = PlanPrediction{kept14, kept14 / 7, kept14 / 3, candidate % 2 == 0};
    run.predictions[1] = PlanPrediction{kept7, kept7 / 9, kept7 / 5, candidate % 3 == 0};
    // Means over candidates 0 to 99 can be read off these: the answers average 1000 + 49.5, shown
    // as 1050, and the score averages 29 when half pass with 31 and half fail with 27.
    run.plan = ExamDayOutcome{1000 + candidate, 683, truePass / 2, truePass, 29.125, passed ? 31 : 27, passed};
    run.compared = true;
    run.sequential = ExamDayOutcome{1500, 683, 0.01, 0.015625, 20.5, 21, false};
    run.review = ExamDayOutcome{900 + candidate, 400 + candidate, 0.2, 0.25, 26.75, 30, true};
    return run;
}

// The tables of the mocks, from the first table to where the figures of the candidates' rows begin.
QString mockTables(const QString& markdown)
{
    // The search starts at the first table because the text above it is not part of what the
    // callers compare. A missing start gives -1, which the last line turns into an empty string.
    const qsizetype from = markdown.indexOf(QStringLiteral("| Figure"));
    // The text has one of two headings after the mocks' tables, so the second is tried when the
    // first is absent. If neither is there, `to` stays -1, below any start found, and the result
    // is empty rather than the rest of the document.
    qsizetype to = markdown.indexOf(QStringLiteral("\n### Each question's chance"));
    if (to < 0)
        to = markdown.indexOf(QStringLiteral("\nThe chances by"));
    return from < 0 || to < from ? QString() : markdown.mid(from, to - from);
}

} // namespace

// Qt Test runs the private slots in the order declared, and feeds a slot from the one of the same
// name ending in _data, once for each row. A failed QVERIFY or QCOMPARE returns from the slot at
// once, so in the loops below the first mismatch hides later ones in that row. No slot leaves
// state in the class for another; each makes its own data and temporary folder.
class ReadinessSimTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The score is the mean of the squared gaps between a chance and its outcome taken as 1 or 0,
    // so 0 is best and 1 worst. With no mocks the expected score is 0, not the NaN that dividing
    // by a count of zero would give.
    void brierScore_data()
    {
        QTest::addColumn<QList<double>>("chances");
        QTest::addColumn<QList<bool>>("outcomes");
        QTest::addColumn<double>("expected");
        QTest::newRow("none") << QList<double>{} << QList<bool>{} << 0.0;
        QTest::newRow("sure and right") << QList<double>{1, 0} << QList<bool>{true, false} << 0.0;
        QTest::newRow("sure and wrong") << QList<double>{0, 1} << QList<bool>{true, false} << 1.0;
        // (0.2² + 0.3² + 0.5²) / 3 = (0.04 + 0.09 + 0.25) / 3
        QTest::newRow("three mixed") << QList<double>{0.8, 0.3, 0.5} << QList<bool>{true, false, false} << 0.38 / 3;
        // A chance of one half is off by 0.5 whichever way the outcome falls, so the mean is 0.5²
        // = 0.25.
        QTest::newRow("a coin, either way") << QList<double>{0.5, 0.5} << QList<bool>{true, false} << 0.25;
    }
    void brierScore()
    {
        QFETCH(QList<double>, chances);
        QFETCH(QList<bool>, outcomes);
        QFETCH(double, expected);
        // The namespace has to be spelled out: inside the class the plain name finds this test
        // slot, which takes no arguments, and hides the function under test. The same holds for
        // wilsonInterval below.
        QVERIFY2(near(ReadinessSim::brierScore(chances, outcomes), expected),
                 qPrintable(QString::number(ReadinessSim::brierScore(chances, outcomes), 'g', 17)));
    }

    // The expected bounds are those of the two-sided 95 % Wilson interval, with z² about 3.8415.
    // For one of one the lower bound is 1 / (1 + z²) = 1 / 4.8415 = 0.2065, which gives a quick
    // check of any change to z.
    void wilsonInterval_data()
    {
        QTest::addColumn<qint64>("successes");
        QTest::addColumn<qint64>("trials");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // Without a trial nothing is known of the share, so the interval is the whole of 0 to 1.
        // The formula itself would divide by zero here.
        QTest::newRow("no trials") << qint64(0) << qint64(0) << 0.0 << 1.0;
        // With no successes the upper bound comes down to z² / (n + z²) = 3.8415 / 13.8415 =
        // 0.2775. The row for all of 10 is its mirror image, with a lower bound of 1 - 0.2775 =
        // 0.7225.
        QTest::newRow("none of 10") << qint64(0) << qint64(10) << 0.0 << 0.2775327998628892;
        QTest::newRow("half of 10") << qint64(5) << qint64(10) << 0.236593090512564 << 0.76340690948743606;
        QTest::newRow("all of 10") << qint64(10) << qint64(10) << 0.72246720013711074 << 1.0;
        QTest::newRow("one of one") << qint64(1) << qint64(1) << 0.20654931437723745 << 1.0;
        QTest::newRow("81 of 263") << qint64(81) << qint64(263) << 0.25528851987827422 << 0.36620957698280004;
        // Near an end the interval is lopsided: around the share 0.003 it reaches about 0.002 down
        // and 0.006 up, and stays above 0, where a plain symmetric interval would fall below it.
        QTest::newRow("3 of 1000, near the end")
            << qint64(3) << qint64(1000) << 0.0010207838811386186 << 0.0087830140535031728;
    }
    void wilsonInterval()
    {
        QFETCH(qint64, successes);
        QFETCH(qint64, trials);
        QFETCH(double, low);
        QFETCH(double, high);
        const ShareInterval interval = ReadinessSim::wilsonInterval(successes, trials);
        QVERIFY2(std::abs(interval.low - low) <= 1e-12, qPrintable(QString::number(interval.low, 'g', 17)));
        QVERIFY2(std::abs(interval.high - high) <= 1e-12, qPrintable(QString::number(interval.high, 'g', 17)));
    }

    // The deciles of each lead's prediction, judged only within the band.
    void planDecilesOfHandMadeRuns()
    {
        // Each run gives the prediction 14 days before, the one 7 days before, whether the plan's
        // mock passed and the true chance. The same five outcomes are thus sorted into deciles
        // twice, by a different prediction for each lead.
        const QList<PlanRun> runs{
            planRunOf(0, 0.05, 0.30, false, 0.1),   // 7 days before: on the band's lower edge
            planRunOf(1, 0.35, 0.7999, false, 0.2), // the band's last decile
            planRunOf(2, 0.36, 0.80, true, 0.6),    // 80 % is past the band
            planRunOf(3, 0.85, 0.90, false, 0.3),   // 80–90 % and 90–100 %, outside the band
            planRunOf(4, 0.88, 0.95, false, 0.4),   // with the one before
        };
        // One row for each decile that holds runs. Empty deciles are left out of the lists, and
        // the sum of the counts taken below makes sure that no run sits in one of them.
        struct Expected
        {
            int index;
            int count;
            double meanPredicted;
            double observed;
            double meanTrue;
            bool off;
        };
        // 14 days before: 30–40 % holds two, 14.5 points off; 80–90 % is as far off, outside the band.
        const QList<QList<Expected>> expected{
            {{0, 1, 0.05, 0.0, 0.1, false}, {3, 2, 0.355, 0.5, 0.4, true}, {8, 2, 0.865, 0.0, 0.35, false}},
            {{3, 1, 0.30, 0.0, 0.1, false},
             {7, 1, 0.7999, 0.0, 0.2, false},
             {8, 1, 0.80, 1.0, 0.6, false},
             {9, 2, 0.925, 0.0, 0.35, false}},
        };
        // The lead's place in PredictionLeads is also the place of its prediction in a run and of
        // its rows in `expected`. Changing the order or the number of leads means changing all
        // three together.
        for (std::size_t lead = 0; lead < PredictionLeads.size(); ++lead) {
            // A decile is judged from two runs on, and is off when its share passed lies more than
            // 8 points from its mean prediction. For 30–40 % at 14 days the gap is 0.5 - 0.355 =
            // 0.145, so it is off. At 7 days the decile from 0.30 holds a single run, 30 points
            // away, and is not judged.
            const QList<Decile> deciles = planDecilesOf(runs, lead, 2, 0.08);
            QCOMPARE(deciles.size(), 10);
            int counted = 0;
            for (const Expected& want : expected.at(qsizetype(lead))) {
                const Decile& decile = deciles.at(want.index);
                // Names the lead's place and the decile in a failure message, so "0/3" is the
                // 30–40 % decile at 14 days.
                const QByteArray which = QByteArray::number(qsizetype(lead)) + '/' + QByteArray::number(want.index);
                QCOMPARE(decile.count, want.count);
                QVERIFY2(near(decile.meanPredicted, want.meanPredicted), which.constData());
                QVERIFY2(near(decile.observed, want.observed), which.constData());
                QVERIFY2(near(decile.meanTrue, want.meanTrue), which.constData());
                QCOMPARE(decile.off, want.off);
                counted += decile.count;
            }
            // With the listed counts already matched, a total of five means that each run was
            // counted in a listed decile and that the unlisted ones are empty.
            QCOMPARE(counted, int(runs.size()));
        }
        // The lone mock of the last band decile 7 days before, 80 points off, is judged from one.
        QVERIFY(planDecilesOf(runs, 1, 1, 0.08).at(7).off);
        // The lone run at 0.80 passed and is 20 points off, beyond the 8 allowed, and one run is
        // enough here. It still is not off, because the band ends below 80 %.
        QVERIFY(!planDecilesOf(runs, 1, 1, 0.08).at(8).off);
    }

    // The tables' verdicts and intervals on a hundred candidates made by
    // hand: 14 days before they were put at 55 % and 50 passed (5 points
    // off, within the bound); 7 days before at 65 % (15 points off).
    void planTables()
    {
        QList<PlanRun> runs;
        // PlanDecileMinimum is 100, the fewest candidates from which a decile is judged, so the
        // runs only just reach it. Even numbers pass, which makes 50 of 100. The Brier score at 14
        // days is then (0.45² + 0.55²) / 2 = 0.2525, and at 7 days (0.35² + 0.65²) / 2 = 0.2725.
        for (int candidate = 0; candidate < PlanDecileMinimum; ++candidate)
            runs.append(planRunOf(candidate, 0.55, 0.65, candidate % 2 == 0));
        Params params;
        params.seed = 5;
        params.planExamAfterDays = 30;
        // The range agrees with the 10 + candidate minutes that planRunOf gives to candidates 0 to
        // 99, whose mean is 59.5. If the number of candidates changes, the upper end here and the
        // first expected line must change with it.
        params.planMinutesLow = 10;
        params.planMinutesHigh = 109;
        params.secondsPerAnswer = 6;
        // Split into lines, the text is matched by whole lines: QStringList::contains wants an
        // equal string, so a stray space or an extra column fails where a search for a substring
        // would pass.
        const QStringList markdown = planMarkdownOf(runs, params).split(u'\n');
        // The last three entries must stay the rows of the three ways of study, because they are
        // picked out by position further down. The intervals in the rows are Wilson's: 50 of 100
        // gives 40.4%–59.6%, and 0 of 100 has the upper bound 3.8415 / 103.8415 = 3.7%.
        const QStringList lines{
            QStringLiteral("Seed 5; 100 candidates, each to an exam date 30 days after its first day, with 10 to 109 "
                           "minutes a day (59.5 on the mean) at 6 s an answer; a class A mock on the exam day."),
            QStringLiteral("| Deciles of 30–80 % of ≥ 100 candidates within ±8 points | met | **missed** |"),
            QStringLiteral("| Brier score of the prediction (the plan kept) | 0.2525 | 0.2725 |"),
            QStringLiteral("| Brier score of always saying the share passed (50.0%) | 0.2500 | 0.2500 |"),
            QStringLiteral("| The plan held every question within the minutes | 50.0% | 34.0% |"),
            QStringLiteral("| 50–60 % | 100 | 55.0% | 50.0% | 40.4%–59.6% | 50.0% | yes |"),
            QStringLiteral("| 60–70 % | 100 | 65.0% | 50.0% | 40.4%–59.6% | 50.0% | **no** |"),
            QStringLiteral("| By the plan | 100 | 1050 | 683 | 50.0% | 40.4%–59.6% | 50.0% | 29.0 |"),
            QStringLiteral("| 顺序练习 | 100 | 1500 | 683 | 0.0% | 0.0%–3.7% | 1.6% | 21.0 |"),
            QStringLiteral("| 到期复习 at the defaults | 100 | 950 | 450 | 100.0% | 96.3%–100.0% | 25.0% | 30.0 |"),
        };
        for (const QString& line : lines)
            QVERIFY2(markdown.contains(line), qPrintable(line));
        // A candidate played by the plan alone counts in the predictions' tables, not in the ways'.
        PlanRun alone = planRunOf(100, 0.55, 0.65, false);
        alone.compared = false;
        const QStringList withAlone = planMarkdownOf(runs + QList<PlanRun>{alone}, params).split(u'\n');
        // The added candidate failed, so 50 of 101 passed, or 49.5%. The mean prediction stays at
        // 55.0% because it was put at 0.55 like the others.
        QVERIFY(withAlone.contains(QStringLiteral("| 50–60 % | 101 | 55.0% | 49.5% | 40.0%–59.1% | 50.0% | yes |")));
        // The rows of the ways of study must read exactly as before, still with 100 candidates,
        // since the added run has no other ways to be compared with.
        for (const QString& line : lines.mid(lines.size() - 3))
            QVERIFY2(withAlone.contains(line), qPrintable(line));
        // Below the number judged, the band is not.
        runs.removeLast();
        // With 99 candidates neither lead has a decile large enough, and the verdict is neither
        // met nor missed. Here the unsplit text is searched, so the line may stand anywhere in it.
        QVERIFY(
            planMarkdownOf(runs, params)
                .contains(QStringLiteral("| Deciles of 30–80 % of ≥ 100 candidates within ±8 points | (none judged) "
                                         "| (none judged) |")));
    }

    // The rows of runs to an exam date read back to the last digit, the
    // parts joined in the candidates' order, and rows that do not join are
    // refused.
    void planRowsRoundTrip()
    {
        // A run by the plan alone, with default outcomes for the two other ways. Its figures sit
        // at the edges of what a row must carry: a prediction of exactly 0, one of exactly 1 and a
        // true chance as small as 1e-9.
        PlanRun alone = planRunOf(1, 0.0, 1.0, false, 1e-9);
        alone.compared = false;
        alone.sequential = ExamDayOutcome();
        alone.review = ExamDayOutcome();
        const QList<PlanRun> first{planRunOf(0, 1.0 / 3, 0.1, true, 0.7), alone};
        // The long literal has more digits than a double can hold and is rounded when compiled.
        // The round trip has to give back that same double, not the digits written here.
        const QList<PlanRun> rest{planRunOf(2, 0.123456789012345678, 2.0 / 7, true)};
        QTemporaryDir folder;
        const QString firstPath = writtenTo(folder, QStringLiteral("first.csv"), planCsv(first));
        const QString restPath = writtenTo(folder, QStringLiteral("rest.csv"), planCsv(rest));
        // The files are given in the wrong order, and the runs must still come back sorted by
        // candidate: 0 and 1 from the first file, then 2 from the other.
        QCOMPARE(planRunsFromCsv({restPath, firstPath}), first + rest);

        QList<PlanRun> read;
        // A file whose lines end in CR LF must read the same. Left on the line, the CR would stick
        // to the last field, which has to be exactly 0 or 1.
        readPlanCsv(planCsv(first).replace('\n', "\r\n"), QStringLiteral("crlf.csv"), read);
        QCOMPARE(read, first);

        // The same file twice gives candidates 0 and 1 twice. Counting them again would weight
        // them double, so the join throws instead.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, planRunsFromCsv({firstPath, firstPath}));
        QByteArray shortRow = planCsv(rest);
        // The row ends in ",1" and a line break, three bytes, so this takes off the whole last
        // field. The line break is put back where the list of refused texts is made, which leaves
        // a complete line that is one field short.
        shortRow.chop(3);
        QByteArray notBool = planCsv(rest);
        QVERIFY(notBool.endsWith(",1\n")); // the review's mock passed
        // Overwrites the one character before the final line break, turning the last flag into 2.
        // The check above makes sure that this character is the flag; otherwise the text could be
        // refused for another reason.
        notBool.replace(notBool.size() - 2, 1, "2");
        // Besides the damaged rows, the list holds an empty text and the CSV of two other kinds of
        // row. Those are well formed but have other headers, so a file of the wrong kind is not
        // read as plan runs.
        const QList<QByteArray> refused{QByteArray(), mockCsv({mockOf(0.5, true, 0.5, true)}), shortRow + '\n', notBool,
                                        candidateCsv({CandidateRun()})};
        for (const QByteArray& text : refused) {
            // A fresh list for each text, so that rows read before a refusal cannot reach the next
            // one.
            QList<PlanRun> runs;
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, readPlanCsv(text, QStringLiteral("refused.csv"), runs));
        }
    }

    // Strong candidates with the minutes for the whole bank, to an exam 15
    // days out, played in a few seconds: the plan brings every question in
    // by its cut-off a week before, the defaults 30 a day at most; 顺序练习 takes
    // every day's minutes; each prediction is of its own day; the parts give
    // the rows of the whole.
    void planRunsToTheExamDate()
    {
        QTemporaryDir work;
        Params params = Params::read(population("plan-few-pass.json"), QStringLiteral(DRILL_READINESS_CHOICES));
        params.candidates = 2;
        params.learningRateMu = 2; // a learning rate of e², for few reviews and wrong answers
        params.skillAlpha = 8;
        params.skillBeta = 2;
        params.planExamAfterDays = 15;
        // With both ends of the range equal, each candidate has 30 minutes a day, which makes the
        // exact counts of answers below possible.
        params.planMinutesLow = 30;
        params.planMinutesHigh = 30;
        const QList<PlanRun> whole = simulatePlan(params, work.path());
        QCOMPARE(whole.size(), 2);
        for (const PlanRun& run : whole) {
            const QByteArray which = QByteArray::number(run.candidate);
            QCOMPARE(run.minutesPerDay, 30);
            QCOMPARE(run.plan.seen, params.questions);
            // The review at its defaults brings in at most 30 new questions a day, so 15 days
            // bring at most 450, however many minutes are left over.
            QVERIFY2(run.review.seen <= 15 * 30, which.constData());
            // Thirty minutes at 6 seconds an answer make 300 answers a day, 4500 over the 15 days.
            // The count is exact because this way fills each day, while the plan, checked next,
            // answers fewer.
            QCOMPARE(run.sequential.answers, qint64(15 * 300));
            QVERIFY2(run.plan.answers < run.sequential.answers, which.constData());
            QVERIFY2(run.predictions[0] != run.predictions[1], which.constData());
            // The plan keeps on past the day of each prediction.
            QVERIFY2(run.predictions[0].kept > run.predictions[0].stopped, which.constData());
            QVERIFY2(run.predictions[1].kept > run.predictions[1].stopped, which.constData());
        }
        // The range is a first candidate and a count. Playing candidate 1 alone must give the same
        // row as playing it after candidate 0, so nothing drawn for one candidate may depend on
        // those before it.
        QCOMPARE(simulatePlan(params, work.path(), {}, 1, 1), whole.mid(1));
        // By the plan alone, as in the whole.
        const PlanRun alone = simulatePlan(params, work.path(), {}, 0, 1, false).front();
        // The last argument turns the two other ways of study off. The plan's own outcome and
        // predictions must not change for that, so the ways may not share random draws or study
        // records with the plan.
        QVERIFY(!alone.compared && whole.front().compared);
        QCOMPARE(alone.plan, whole.front().plan);
        QCOMPARE(alone.predictions, whole.front().predictions);
        QCOMPARE(alone.sequential, ExamDayOutcome());
        // Given in reverse, the runs come back in the candidates' order.
        QCOMPARE(planRunsOf({whole.at(1), whole.at(0)}), whole);
        QList<PlanRun> read;
        readPlanCsv(planCsv(whole), QStringLiteral("whole.csv"), read);
        QCOMPARE(read, whole);

        // A population without a plan, or a range outside it, is refused.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, simulatePlan(smallRun(1), work.path()));
        // The range starts inside the population but runs over its end: there are candidates 0 and
        // 1, and two from number 1 on would need candidate 2.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, simulatePlan(params, work.path(), {}, 1, 2));
    }

    void decileTableOfAHandMadeSet()
    {
        // The fields are the prediction, whether the mock passed, the true chance and whether the
        // score fell inside the predicted interval. A decile includes its lower end and not its
        // upper one, except the last, which also takes a prediction of exactly 1.
        const QList<MockOutcome> mocks{
            mockOf(0.02, true, 0.10, true),   mockOf(0.08, false, 0.00, false), // decile 0, off by 45 points
            mockOf(0.10, false, 0.20, true),                                    // decile 1 from its lower end
            mockOf(0.55, false, 0.50, false), mockOf(0.57, true, 0.60, true),   // decile 5, off by 6 points
            mockOf(0.95, true, 0.90, false),  mockOf(1.00, true, 1.00, false),  // 1 falls in the last
        };
        struct Expected
        {
            int count;
            double meanPredicted;
            double observed;
            double meanTrue;
            bool off;
        };
        // Empty braces stand for a decile without mocks: its count is 0 and its means are 0 too,
        // not the NaN of 0 / 0. It is never off, as there is nothing to judge.
        const Expected expected[10] = {
            {2, 0.05, 0.5, 0.05, true},
            {1, 0.10, 0.0, 0.20, false},
            {},
            {},
            {},
            {2, 0.56, 0.5, 0.55, false},
            {},
            {},
            {},
            {2, 0.975, 1.0, 0.95, false},
        };
        // At least two mocks to be judged: the lone one of decile 1, 10 points off, is not.
        const QList<Decile> deciles = decilesOf(mocks, 2, 0.10);
        // There are ten deciles however the mocks fall, empty ones included, so a place in the
        // list is also the decile's index.
        QCOMPARE(deciles.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const Decile& decile = deciles.at(i);
            QCOMPARE(decile.index, i);
            QCOMPARE(decile.count, expected[i].count);
            QVERIFY2(near(decile.meanPredicted, expected[i].meanPredicted), qPrintable(QString::number(i)));
            QVERIFY2(near(decile.observed, expected[i].observed), qPrintable(QString::number(i)));
            QVERIFY2(near(decile.meanTrue, expected[i].meanTrue), qPrintable(QString::number(i)));
            QCOMPARE(decile.off, expected[i].off);
        }
        // Decile 0 is 45 points off, but it has two mocks, and from a minimum of three it is no
        // longer judged.
        QVERIFY(!decilesOf(mocks, 3, 0.10).at(0).off);
        // Three of the seven are marked inside: those predicted at 0.02, 0.10 and 0.57. The
        // coverage counts over all mocks, whatever their decile.
        QVERIFY(near(coverageOf(mocks), 3.0 / 7));
    }

    // A third is a stretch of mock numbers, not of rows, so with several candidates it gathers the
    // mocks of the same numbers from each. The expected ends fit n * t / 3 rounded down: 4 mocks
    // cut after 1 and 2, leaving numbers 3 and 4 to the last third.
    void thirds_data()
    {
        QTest::addColumn<QList<MockOutcome>>("mocks");
        QTest::addColumn<QList<Third>>("expected");
        // Judged from two mocks in the band, within 5 points.
        const QList<MockOutcome> fifteen{
            // Both of the band's edges: 30 % is in it, 80 % is not; a true chance on the range's end is within.
            numbered(0, 1, 0.30, true, 0.40, true, 0.20, 0.40),
            numbered(0, 2, 0.80, true, 0.90, false, 0.70, 0.90),
            numbered(0, 3, 0.50, false, 0.50, true, 0.45, 0.55),
            numbered(0, 4, 0.10, false, 0.05, true, 0.05, 0.20),
            numbered(0, 5, 0.05, false, 0.30, true, 0.00, 0.10),
            // None in the band.
            numbered(0, 6, 0.90, true, 0.95, true, 0.85, 0.95),
            numbered(0, 7, 0.95, true, 0.99, false, 0.90, 0.97),
            numbered(0, 8, 0.20, false, 0.10, false, 0.15, 0.25),
            numbered(0, 9, 0.85, true, 0.80, false, 0.80, 0.90),
            numbered(0, 10, 0.10, false, 0.12, false, 0.05, 0.15),
            // One in the band, 70 points off: too few to be judged.
            numbered(0, 11, 0.2999, true, 0.30, true, 0.25, 0.35),
            numbered(0, 12, 0.70, false, 0.60, true, 0.60, 0.80),
            numbered(0, 13, 0.85, true, 0.90, true, 0.80, 0.95),
            numbered(0, 14, 0.95, true, 0.96, true, 0.90, 1.00),
            numbered(0, 15, 0.99, true, 1.00, true, 0.98, 1.00),
        };
        // In the first third the band holds the predictions 0.30 and 0.50, with a mean of 0.4 and
        // one of two passed, which is 10 points apart and over the 5 allowed. The widths 0.20,
        // 0.20, 0.10, 0.15 and 0.10 average 0.15. Four of the five true chances lie within their
        // range; 0.30 against 0.00 to 0.10 does not.
        QTest::newRow("fifteen mocks, thirds of five")
            << fifteen
            << QList<Third>{thirdOf(0, 1, 5, 5, 0.8, 0.15, 0.8, 2, 0.4, 0.5, 0.45, true),
                            thirdOf(1, 6, 10, 5, 0.2, 0.094, 0.6),
                            thirdOf(2, 11, 15, 5, 1.0, 0.114, 1.0, 1, 0.7, 0.0, 0.6)};
        // Two candidates of two mocks: the band's share passed 4 points from its prediction.
        const QList<MockOutcome> two{
            numbered(0, 1, 0.40, true, 0.50, true, 0.30, 0.50),
            numbered(0, 2, 0.60, false, 0.55, false, 0.50, 0.70),
            numbered(1, 1, 0.52, false, 0.40, false, 0.50, 0.54),
            numbered(1, 2, 0.05, false, 0.02, true, 0.05, 0.05),
        };
        // An empty third is written with its last mock below its first, here 1 and 0. The second
        // third holds mock 1 of both candidates, so its band mean is (0.40 + 0.52) / 2 = 0.46 and
        // its share passed 0.5, which is within the 5 points.
        QTest::newRow("two mocks: the first third holds none")
            << two
            << QList<Third>{thirdOf(0, 1, 0), thirdOf(1, 1, 1, 2, 0.5, 0.12, 0.5, 2, 0.46, 0.5, 0.45),
                            thirdOf(2, 2, 2, 2, 0.5, 0.1, 0.5, 1, 0.6, 0.0, 0.55)};
        const QList<MockOutcome> four{
            numbered(0, 1, 0.1, false, 0.1, false, 0.0, 1.0),
            numbered(0, 2, 0.2, false, 0.2, true, 0.0, 1.0),
            numbered(0, 3, 0.3, false, 0.3, false, 0.0, 1.0),
            numbered(0, 4, 0.4, true, 0.4, true, 0.0, 1.0),
        };
        // The last third's band holds 0.3 and 0.4, a mean of 0.35 against one of two passed. That
        // is 15 points apart and judged from two mocks, so it is off, while the first two thirds
        // have no mock in the band.
        QTest::newRow("four mocks: the last third the larger")
            << four
            << QList<Third>{thirdOf(0, 1, 1, 1, 0.0, 1.0, 1.0), thirdOf(1, 2, 2, 1, 1.0, 1.0, 1.0),
                            thirdOf(2, 3, 4, 2, 0.5, 1.0, 1.0, 2, 0.35, 0.5, 0.35, true)};
        // Without mocks there are still three thirds, all empty and with figures of 0, so the
        // callers need no special case for the size of the list.
        QTest::newRow("no mocks") << QList<MockOutcome>{}
                                  << QList<Third>{thirdOf(0, 1, 0), thirdOf(1, 1, 0), thirdOf(2, 1, 0)};
    }
    void thirds()
    {
        QFETCH(QList<MockOutcome>, mocks);
        QFETCH(QList<Third>, expected);
        // The minimum of two mocks and the bound of 5 points hold for all rows; the expected
        // bandOff flags are worked out with them.
        const QList<Third> thirds = thirdsOf(mocks, 2, 0.05);
        QCOMPARE(thirds.size(), 3);
        for (qsizetype t = 0; t < 3; ++t) {
            const Third& third = thirds.at(t);
            const Third& want = expected.at(t);
            const QByteArray which = QByteArray::number(t);
            QCOMPARE(third.index, want.index);
            QCOMPARE(third.firstMock, want.firstMock);
            QCOMPARE(third.lastMock, want.lastMock);
            // An empty third is known by its ends, first above last, not by its count alone.
            QCOMPARE(third.holdsMocks(), want.firstMock <= want.lastMock);
            QCOMPARE(third.count, want.count);
            QVERIFY2(near(third.coverage, want.coverage), which.constData());
            QVERIFY2(near(third.meanWidth, want.meanWidth), which.constData());
            QVERIFY2(near(third.rangeHolds, want.rangeHolds), which.constData());
            QCOMPARE(third.bandCount, want.bandCount);
            QVERIFY2(near(third.bandPredicted, want.bandPredicted), which.constData());
            QVERIFY2(near(third.bandObserved, want.bandObserved), which.constData());
            QVERIFY2(near(third.bandTrue, want.bandTrue), which.constData());
            QCOMPARE(third.bandOff, want.bandOff);
        }
    }

    // The verdicts of the tables on hand-made mocks: the Brier score above
    // the simulated truth's, and each third's band and interval.
    void boundsInTheTables_data()
    {
        QTest::addColumn<QList<MockOutcome>>("mocks");
        QTest::addColumn<QStringList>("lines");
        // Three mocks, one a third, with the truth's Brier score 0: the
        // prediction's is (0.1² + 0.1² + 0.1²) / 3 = 0.01 above it.
        const QList<MockOutcome> three{
            numbered(0, 1, 0.1, false, 0.0, true, 0.1, 0.1),
            numbered(0, 2, 0.9, true, 1.0, true, 0.8, 0.95),
            numbered(0, 3, 0.1, false, 0.0, false, 0.0, 0.2),
        };
        // The true chances 0, 1 and 0 equal the outcomes, which is why the truth scores 0. A third
        // of one mock covers either 100 % or 0 %, and both miss 80 % ± 3. The band's columns stay
        // blank because 0.1 and 0.9 lie outside 30–80 %. The range of mock 2 is 0.95 - 0.8 = 15
        // points wide and does not reach its true chance of 1.
        QTest::newRow("three mocks") << three
                                     << QStringList{
                                            QStringLiteral("| Brier score of the pass chance above the simulated "
                                                           "truth's | +0.0100 | | ≤ +0.005 | **missed** |"),
                                            QStringLiteral("| 1st: mock 1 | 1 | 0 | | | | | 100.0% | **missed** |"),
                                            QStringLiteral("| 3rd: mock 3 | 1 | 0 | | | | | 0.0% | **missed** |"),
                                            QStringLiteral("| 2nd: mock 2 | 1 | 15.0 points | 0.0% |"),
                                            QStringLiteral("| Thirds of the study period: scores inside the predicted "
                                                           "80 % interval | | | 80% ± 3 each | **missed** |"),
                                        };
        // Five a third, four of them inside the interval; the truth's and the
        // prediction's Brier scores the same.
        QList<MockOutcome> fifteen;
        // Each run of five numbers has one multiple of 5, the only mock outside the interval, so
        // each third covers 80 %. Even numbers pass: 2 and 4 in the first third and 12 and 14 in
        // the last make 40 %. Five mocks in the band are fewer than are needed to judge it, hence
        // "(too few)".
        for (int number = 1; number <= 15; ++number)
            fifteen.append(numbered(0, number, 0.5, number % 2 == 0, 0.5, number % 5 != 0, 0.4, 0.6));
        QTest::newRow("fifteen mocks")
            << fifteen
            << QStringList{
                   QStringLiteral("| Brier score of the pass chance above the simulated truth's | +0.0000 | | ≤ "
                                  "+0.005 | met |"),
                   QStringLiteral("| 1st: mocks 1–5 | 5 | 5 | 50.0% | 40.0% | 50.0% | (too few) | 80.0% | met |"),
                   QStringLiteral("| 3rd: mocks 11–15 | 5 | 5 | 50.0% | 40.0% | 50.0% | (too few) | 80.0% | met |"),
                   QStringLiteral("| 2nd: mocks 6–10 | 5 | 20.0 points | 100.0% |"),
                   QStringLiteral("| Thirds of the study period: scores inside the predicted 80 % interval | | | 80% "
                                  "± 3 each | met |"),
               };
    }
    void boundsInTheTables()
    {
        QFETCH(QList<MockOutcome>, mocks);
        QFETCH(QStringList, lines);
        Params params;
        // No candidates' rows are given, so the lines checked rest on the mocks alone.
        const QStringList markdown = markdownOf(resultsOf(mocks, {}), params).split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(markdown.contains(line), qPrintable(line));
    }

    // Each row swaps one piece of text in a committed JSON file, and Params::read must refuse the
    // result. The `from` text has to match the file byte for byte, spaces and line breaks
    // included, so rewording a committed file means rewording its rows here.
    void changedRulesAreRefused_data()
    {
        QTest::addColumn<QString>("paramsPath");
        QTest::addColumn<bool>("inChoices");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QString published = QStringLiteral(DRILL_READINESS_PARAMS);
        QTest::newRow("a memory rule") << published << false << QByteArray("max(0.2, 0.35 * stability)")
                                       << QByteArray("max(0.2, 0.5 * stability)");
        // Dropping the rounding up changes the number: 26 questions give 2 new ones a day by the
        // rule and 1.04 without it.
        QTest::newRow("new questions a day")
            << published << false << QByteArray("ceil(questions / 25)") << QByteArray("questions / 25");
        QTest::newRow("the class of the mocks")
            << published << false << QByteArray("\"class\": \"A\"") << QByteArray("\"class\": \"B\"");
        QTest::newRow("the first answer")
            << published << true << QByteArray("right or wrong") << QByteArray("right only");
        QTest::newRow("a mock before the session")
            << published << true << QByteArray("\"mock_hour\": 20") << QByteArray("\"mock_hour\": 18");
        // Adds a key rather than changing one: the exponential has no use for an exponent, and a
        // file that gives one is refused instead of having it ignored.
        QTest::newRow("an exponent where the forgetting is exponential")
            << published << false << QByteArray("\"memory\": {")
            << QByteArray("\"memory\": {\n    \"power_exponent\": 1,");
        QTest::newRow("no such forgetting")
            << population("few-pass.json") << false << QByteArray("\"forgetting\": \"exponential\"")
            << QByteArray("\"forgetting\": \"hyperbolic\"");
        // The exponent is added along with the form, as the power law needs one. What is left to
        // refuse is the written rule, which still describes the exponential.
        QTest::newRow("the exponential's rule for the power law")
            << population("few-pass.json") << false << QByteArray("\"forgetting\": \"exponential\"")
            << QByteArray("\"forgetting\": \"power\", \"power_exponent\": 1");
        // The reverse case. The exponent is taken out with the form, because an exponent beside
        // exponential forgetting is refused by itself.
        QTest::newRow("the power law's rule for the exponential")
            << population("most-pass.json") << false
            << QByteArray("\"forgetting\": \"power\",\n    \"power_exponent\": 1.0,")
            << QByteArray("\"forgetting\": \"exponential\",");
        QTest::newRow("another power law") << population("most-pass.json") << false << QByteArray("^ (-power_exponent)")
                                           << QByteArray("^ (-2 * power_exponent)");
        // The quotes are part of the text searched for, so this renames the key and leaves the
        // rule's own mention of power_exponent alone.
        QTest::newRow("the power law without its exponent")
            << population("most-pass.json") << false << QByteArray("\"power_exponent\"") << QByteArray("\"exponent\"");
        // Raised to the power 0, the recall would be 1 at any time, and nothing would ever be
        // forgotten.
        QTest::newRow("an exponent of 0")
            << population("most-pass.json") << false << QByteArray("\"power_exponent\": 1.0")
            << QByteArray("\"power_exponent\": 0");
        QTest::newRow("a population's memory rule")
            << population("half-pass.json") << false << QByteArray("0.4 * learning_rate * (1.6 - difficulty)")
            << QByteArray("0.5 * learning_rate * (1.6 - difficulty)");
        // The program keeps its predictions in two fixed slots, for 14 and 7 days before the exam,
        // so a file that asks for other leads would be played with days it does not state.
        QTest::newRow("a plan's leads") << population("plan-few-pass.json") << false << QByteArray("[14, 7]")
                                        << QByteArray("[14, 6]");
        QTest::newRow("a plan's minutes below the program's")
            << population("plan-few-pass.json") << false << QByteArray("\"minutes_per_day_uniform\": [10,")
            << QByteArray("\"minutes_per_day_uniform\": [5,");
        QTest::newRow("a plan's minutes the wrong way round")
            << population("plan-few-pass.json") << false << QByteArray("\"minutes_per_day_uniform\": [10, 45]")
            << QByteArray("\"minutes_per_day_uniform\": [45, 10]");
        // The first prediction is made 14 days before the exam. With the exam only 14 days after
        // the first day, it would fall on that first day itself.
        QTest::newRow("a plan's exam before its first prediction")
            << population("plan-few-pass.json") << false << QByteArray("\"exam_after_days\": 30")
            << QByteArray("\"exam_after_days\": 14");
        QTest::newRow("a plan's way of study")
            << population("plan-few-pass.json") << false << QByteArray("到期复习 with the exam date set")
            << QByteArray("到期复习 without the exam date");
        QTest::newRow("a population's first sight")
            << population("half-pass.json") << false << QByteArray("difficulty * guess")
            << QByteArray("(1 - skill) * guess");
    }
    void changedRulesAreRefused()
    {
        QFETCH(QString, paramsPath);
        QFETCH(bool, inChoices);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QTemporaryDir folder;
        // Copies a committed file into the temporary folder, with the replacement made if one is
        // given. It returns an empty path when a file does not open, the text is not found or the
        // write falls short. The caller checks for that, since QVERIFY returns without a value and
        // cannot stand in a lambda that returns a path.
        auto copy = [&folder](const QString& committedPath, const QString& name, const QByteArray& before,
                              const QByteArray& after) {
            QFile committed(committedPath);
            if (!committed.open(QIODevice::ReadOnly))
                return QString();
            QByteArray json = committed.readAll();
            // An empty `before` asks for a plain copy.
            if (!before.isEmpty()) {
                if (!json.contains(before))
                    return QString();
                // This replaces each place where the text occurs, not just the first, so a short
                // `from` could change more of the file than the row's name says.
                json.replace(before, after);
            }
            const QString path = folder.filePath(name);
            QFile changed(path);
            // The file is closed, and its buffer written out, when `changed` goes out of scope on
            // return. The path is therefore ready to be read once the caller has it.
            if (!changed.open(QIODevice::WriteOnly) || changed.write(json) != json.size())
                return QString();
            return path;
        };
        const QString committedChoices = QStringLiteral(DRILL_READINESS_CHOICES);
        const QString params = copy(paramsPath, QStringLiteral("params.json"), QByteArray(), QByteArray());
        const QString choices = copy(committedChoices, QStringLiteral("choices.json"), QByteArray(), QByteArray());
        QVERIFY(!params.isEmpty() && !choices.isEmpty());
        // The unchanged copies must read without an exception. This shows that the refusal below
        // comes from the replacement and not from the copying or the place of the files.
        QCOMPARE(Params::read(params, choices).mockHour, 20);
        const QString changed = inChoices ? copy(committedChoices, QStringLiteral("changed.json"), from, to)
                                          : copy(paramsPath, QStringLiteral("changed.json"), from, to);
        // Needed before the last check: an empty path could not be read either, and its exception
        // would pass for a refusal of the changed rule.
        QVERIFY(!changed.isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 inChoices ? Params::read(params, changed) : Params::read(changed, choices));
    }

    // The power law is (1 + elapsed / stability) ^ (-exponent) and the exponential is e ^
    // (-elapsed / stability). Both start at 1 just after an answer. At the stability itself the
    // exponential is down to e⁻¹, about 0.368, and the power law to 2 ^ (-exponent). The
    // exponential's rows give 0 as an exponent it does not use.
    void recall_data()
    {
        QTest::addColumn<bool>("power");
        QTest::addColumn<double>("exponent");
        QTest::addColumn<double>("elapsedDays");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("expected");
        QTest::newRow("power, just answered") << true << 1.5 << 0.0 << 2.0 << 1.0;
        QTest::newRow("power 1 at half the stability") << true << 1.0 << 2.0 << 4.0 << 2.0 / 3;   // 1.5⁻¹
        QTest::newRow("power 1 at the stability") << true << 1.0 << 3.0 << 3.0 << 0.5;            // 2⁻¹
        QTest::newRow("power 2 at the stability") << true << 2.0 << 1.0 << 1.0 << 0.25;           // 2⁻²
        QTest::newRow("power 1/2, three stabilities on") << true << 0.5 << 3.0 << 1.0 << 0.5;     // 4^(-1/2)
        QTest::newRow("power 1/2, eight stabilities on") << true << 0.5 << 8.0 << 1.0 << 1.0 / 3; // 9^(-1/2)
        QTest::newRow("power 3, a day of half a day") << true << 3.0 << 1.0 << 0.5 << 1.0 / 27;   // 3⁻³
        QTest::newRow("exponential at the stability") << false << 0.0 << 2.0 << 2.0 << 0.36787944117144233;
        QTest::newRow("exponential, just answered") << false << 0.0 << 0.0 << 0.5 << 1.0;
    }
    void recall()
    {
        QFETCH(bool, power);
        QFETCH(double, exponent);
        QFETCH(double, elapsedDays);
        QFETCH(double, stability);
        QFETCH(double, expected);
        Forgetting forgetting;
        forgetting.form = power ? Forgetting::Form::Power : Forgetting::Form::Exponential;
        forgetting.powerExponent = exponent;
        const double recall = forgetting.recall(elapsedDays, stability);
        // The bound is a few rounding steps of a double near 1, much tighter than that of `near`,
        // as a recall is one short formula and not a sum over many mocks.
        QVERIFY2(std::abs(recall - expected) <= 1e-15, qPrintable(QString::number(recall, 'g', 17)));
    }

    // Each file reads, with the forgetting it says; the populations are 600 candidates of their own seeds.
    void populations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("power");
        QTest::addColumn<int>("candidates");
        QTest::newRow("published") << QStringLiteral(DRILL_READINESS_PARAMS) << false << 200;
        QTest::newRow("few pass") << population("few-pass.json") << false << 600;
        QTest::newRow("half pass") << population("half-pass.json") << false << 600;
        QTest::newRow("most pass") << population("most-pass.json") << true << 600;
        QTest::newRow("the published, to an exam date") << population("plan-few-pass.json") << false << 200;
        QTest::newRow("spread over the deciles, to an exam date") << population("plan-spread.json") << false << 2000;
    }
    void populations()
    {
        QFETCH(QString, path);
        QFETCH(bool, power);
        QFETCH(int, candidates);
        const Params params = Params::read(path, QStringLiteral(DRILL_READINESS_CHOICES));
        QCOMPARE(params.forgetting.form, power ? Forgetting::Form::Power : Forgetting::Form::Exponential);
        // The exponent also tells the two forms apart: it is above 0 in a file with the power law,
        // and not in one with the exponential.
        QCOMPARE(params.forgetting.powerExponent > 0, power);
        QCOMPARE(params.candidates, candidates);
    }
    void populationsHaveTheirOwnSeeds()
    {
        // Covers the three populations and the published parameters; the two files with a plan are
        // not compared.
        QList<std::uint64_t> seeds;
        for (const char* name : {"few-pass.json", "half-pass.json", "most-pass.json"})
            seeds.append(Params::read(population(name), QStringLiteral(DRILL_READINESS_CHOICES)).seed);
        seeds.append(
            Params::read(QStringLiteral(DRILL_READINESS_PARAMS), QStringLiteral(DRILL_READINESS_CHOICES)).seed);
        // indexOf gives the first place of a value, so it equals `i` only if no earlier seed is
        // the same. A repeated seed fails at its second place, and the message shows it.
        for (qsizetype i = 0; i < seeds.size(); ++i)
            QVERIFY2(seeds.indexOf(seeds.at(i)) == i, qPrintable(QString::number(seeds.at(i))));
    }

    // Played in parts, a population gives the rows of its whole run, and the
    // parts' CSV files joined give its figures to the last digit.
    void partsMakeTheWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("exponential forgetting") << QStringLiteral(DRILL_READINESS_PARAMS);
        QTest::newRow("abilities spread wide") << population("half-pass.json");
        QTest::newRow("power-law forgetting") << population("most-pass.json");
    }
    void partsMakeTheWhole()
    {
        QFETCH(QString, path);
        QTemporaryDir work;
        Params params = smallRun(11, path);
        params.candidates = 3;
        const Results whole = simulate(params, work.path());
        // Three candidates with two mocks each over the four study days.
        QCOMPARE(whole.mocks.size(), 6);
        QCOMPARE(whole.candidates.size(), 3);

        const Results first = simulate(params, work.path(), {}, 0, 1);
        // The arguments are a first candidate and a count, so this plays candidates 1 and 2. For
        // the rows to equal those of the whole, a candidate's random draws must follow from the
        // seed and its own number, not from how many candidates were played before.
        const Results rest = simulate(params, work.path(), {}, 1, 2);
        QCOMPARE(first.mocks, mocksOf(whole.mocks, 0, 1));
        QCOMPARE(rest.mocks, mocksOf(whole.mocks, 1, 2));
        QCOMPARE(rest.candidates, whole.candidates.mid(1));
        // Each candidate plays by abilities of its own.
        QVERIFY(whole.candidates.at(1).learningRate != whole.candidates.at(2).learningRate);
        // A mock's row repeats the abilities of its candidate. The first row of this part belongs
        // to candidate 1 and the last to candidate 2, so the two checks tie both ends to the
        // candidates' own rows.
        QCOMPARE(rest.mocks.front().learningRate, whole.candidates.at(1).learningRate);
        QCOMPARE(rest.mocks.back().skill, whole.candidates.at(2).skill);

        // The later part's files first: the join orders the rows by candidate.
        const QStringList files{
            writtenTo(work, QStringLiteral("rest.csv"), mockCsv(rest.mocks)),
            writtenTo(work, QStringLiteral("rest-candidates.csv"), candidateCsv(rest.candidates)),
            writtenTo(work, QStringLiteral("first.csv"), mockCsv(first.mocks)),
            writtenTo(work, QStringLiteral("first-candidates.csv"), candidateCsv(first.candidates)),
        };
        // Files of mocks and of candidates are mixed in one list, and the join sorts out which is
        // which.
        const Results joined = resultsFromCsv(files);
        QCOMPARE(joined.mocks, whole.mocks);
        QCOMPARE(joined.candidates, whole.candidates);
        // Goes further than the two lists above: whatever else Results holds must also follow from
        // the rows in the files. A new field that is not written to the CSV, or worked out again
        // from it, would fail here.
        QVERIFY(joined == whole);
        QCOMPARE(markdownOf(joined, params), markdownOf(whole, params));

        // The mocks' files alone give the mocks' tables of the whole run.
        const Results mocksOnly = resultsFromCsv({files.at(0), files.at(2)});
        QVERIFY(mocksOnly.candidates.isEmpty());
        QCOMPARE(mocksOnly.mocks, whole.mocks);
        const QString wholeTables = mockTables(markdownOf(whole, params));
        // mockTables gives an empty string when it does not find its headings. Without this check
        // two empty strings would compare equal below, and the test would pass without comparing a
        // table.
        QVERIFY(!wholeTables.isEmpty());
        QCOMPARE(mockTables(markdownOf(mocksOnly, params)), wholeTables);
        QVERIFY(markdownOf(mocksOnly, params).startsWith(QStringLiteral("Seed 11; 3 candidates, 4 days; 6 class")));
    }

    // The test plays a population of three, numbered 0 to 2. The ranges ask for candidate 3, for 2
    // and 3, and for -1 and 0. The last two overlap the population in part, and are refused as a
    // whole rather than cut to fit.
    void rangesOutsideThePopulationAreRefused_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("past the last") << 3 << 1;
        QTest::newRow("over the last") << 2 << 2;
        QTest::newRow("before the first") << -1 << 2;
    }
    void rangesOutsideThePopulationAreRefused()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QTemporaryDir work;
        Params params = smallRun(3);
        params.candidates = 3;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, simulate(params, work.path(), {}, first, count));
    }

    // Pieces that do not join into one run are refused rather than counted.
    void piecesThatDoNotJoinAreRefused_data()
    {
        // Each number in the two lists becomes one file, so {0, 0} is the same candidate's mocks
        // in two files. The files of candidates may be left out altogether, but if any are given,
        // each candidate with mocks needs its row.
        QTest::addColumn<QList<int>>("mocksOf");      // the candidates whose mocks are given, a file each
        QTest::addColumn<QList<int>>("candidatesOf"); // the candidates whose rows are given, a file each
        QTest::addColumn<QByteArray>("from");         // changed in the first mocks' file
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("joins");
        QTest::newRow("two pieces") << QList<int>{0, 1} << QList<int>{0, 1} << QByteArray() << QByteArray() << true;
        QTest::newRow("the mocks alone") << QList<int>{0, 1} << QList<int>{} << QByteArray() << QByteArray() << true;
        QTest::newRow("a piece twice") << QList<int>{0, 0} << QList<int>{} << QByteArray() << QByteArray() << false;
        QTest::newRow("a candidate's row twice")
            << QList<int>{0, 1} << QList<int>{0, 1, 1} << QByteArray() << QByteArray() << false;
        QTest::newRow("a candidate's row missing")
            << QList<int>{0, 1} << QList<int>{0} << QByteArray() << QByteArray() << false;
        QTest::newRow("another header") << QList<int>{0} << QList<int>{} << QByteArray("predicted_pass")
                                        << QByteArray("predicted") << false;
        // The header loses its last two columns while the rows keep theirs, and the range's
        // columns stay. That is neither of the two headers that are read, so it is not taken for
        // the older one.
        QTest::newRow("the range without the fit")
            << QList<int>{0} << QList<int>{} << QByteArray(",fit_answers,model_fitted\n") << QByteArray("\n") << false;
        QTest::newRow("a field that is no number")
            << QList<int>{0} << QList<int>{} << QByteArray("\n0,1,1,") << QByteArray("\n0,1,x,") << false;
        // The text fits the second mock, whose score is 28 + 2 = 30, followed by passed and
        // inside. Only the passed flag becomes 2.
        QTest::newRow("a truth that is neither 0 nor 1")
            << QList<int>{0} << QList<int>{} << QByteArray(",30,1,1,") << QByteArray(",30,2,1,") << false;
        QTest::newRow("a short row") << QList<int>{0} << QList<int>{} << QByteArray("\n0,1,1,") << QByteArray("\n0,1,")
                                     << false;
    }
    void piecesThatDoNotJoinAreRefused()
    {
        // This local list hides the helper function of the same name, which therefore cannot be
        // called in this slot.
        QFETCH(QList<int>, mocksOf);
        QFETCH(QList<int>, candidatesOf);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, joins);
        // Two mocks a candidate, made by hand.
        auto mocksOfCandidate = [](int candidate) {
            // Mock 1 is predicted at 0.25 on day 1 with a score of 29 and fails; mock 2 is
            // predicted at 0.5 on day 3 with a score of 30 and passes. The replacements in the
            // rows above are written against these values, so changing one here means changing the
            // texts there.
            QList<MockOutcome> mocks;
            for (int number = 1; number <= 2; ++number) {
                MockOutcome mock = mockOf(0.25 * number, number == 2, 0.5, true);
                mock.candidate = candidate;
                mock.mock = number;
                mock.day = 2 * number - 1;
                mock.score = 28 + number;
                mock.learningRate = 1.0 / 3;
                mock.skill = 0.1 + candidate;
                mocks.append(mock);
            }
            return mocks;
        };
        QTemporaryDir folder;
        QStringList files;
        for (qsizetype i = 0; i < mocksOf.size(); ++i) {
            QByteArray csv = mockCsv(mocksOfCandidate(mocksOf.at(i)));
            if (i == 0 && !from.isEmpty()) {
                // Makes sure that the text to replace is there. Otherwise the CSV would go in
                // unchanged, and the missing exception would look like a fault of the join.
                QVERIFY2(csv.contains(from), csv.constData());
                csv.replace(from, to);
            }
            files.append(writtenTo(folder, QStringLiteral("mocks-%1.csv").arg(i), csv));
        }
        for (qsizetype i = 0; i < candidatesOf.size(); ++i) {
            CandidateRun run;
            run.candidate = candidatesOf.at(i);
            run.studyAnswers = 100;
            files.append(writtenTo(folder, QStringLiteral("candidates-%1.csv").arg(i), candidateCsv({run})));
        }
        if (!joins) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, resultsFromCsv(files));
            return;
        }
        const Results results = resultsFromCsv(files);
        // The rows that join all give the mocks of candidates 0 and 1, so one expected list serves
        // them.
        QCOMPARE(results.mocks, mocksOfCandidate(0) + mocksOfCandidate(1));
        // The total is added up from the candidates' rows: 200 for two files, and 0 when the mocks
        // are given alone.
        QCOMPARE(results.studyAnswers, qint64(100 * candidatesOf.size()));
    }

    // The mocks' files of this version, and of the one before the pass
    // chance had its range and the record fitted its model.
    void mocksOfEitherHeaderRead_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<qint64>("fitAnswers");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("with the range and the fit")
            << QByteArray("candidate,mock,day,predicted_pass,predicted_low,predicted_high,predicted_mean,likely_low,"
                          "likely_high,true_pass,true_mean,score,passed,inside,learning_rate,first_sight_skill,"
                          "fit_answers,model_fitted\n"
                          "4,3,5,0.25,0.125,0.5,27.5,24,31,0.375,28.25,29,0,1,1.5,0.5,612,1\n")
            << 0.125 << 0.5 << qint64(612) << true;
        // An older row has no range, so both ends take the predicted chance itself, 0.25, and the
        // range has no width. With no fit recorded, the answers count as 0 and the model as not
        // fitted.
        QTest::newRow("written before them")
            << QByteArray("candidate,mock,day,predicted_pass,predicted_mean,likely_low,likely_high,true_pass,"
                          "true_mean,score,passed,inside,learning_rate,first_sight_skill\n"
                          "4,3,5,0.25,27.5,24,31,0.375,28.25,29,0,1,1.5,0.5\n")
            << 0.25 << 0.25 << qint64(0) << false;
    }
    void mocksOfEitherHeaderRead()
    {
        QFETCH(QByteArray, csv);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(qint64, fitAnswers);
        QFETCH(bool, fitted);
        QList<MockOutcome> mocks;
        QList<CandidateRun> candidates;
        readCsv(csv, QStringLiteral("mocks.csv"), mocks, candidates);
        QVERIFY(candidates.isEmpty());
        QCOMPARE(mocks.size(), 1);
        // The fractions in the rows, such as 0.375 and 28.25, are exact in binary, so the whole
        // mock can be compared without a tolerance.
        MockOutcome expected = mockOf(0.25, false, 0.375, true);
        expected.candidate = 4;
        expected.mock = 3;
        expected.day = 5;
        expected.predictedLow = low;
        expected.predictedHigh = high;
        expected.predictedMean = 27.5;
        expected.likelyLow = 24;
        expected.likelyHigh = 31;
        expected.trueMean = 28.25;
        expected.score = 29;
        expected.learningRate = 1.5;
        expected.skill = 0.5;
        expected.fitAnswers = fitAnswers;
        expected.modelFitted = fitted;
        QCOMPARE(mocks.front(), expected);
        // Written again, in this version's columns.
        readCsv(mockCsv(mocks), QStringLiteral("again.csv"), mocks, candidates);
        // readCsv adds to the lists it is given and does not clear them, so the second reading
        // makes two. The list is both source and target of that call, which works because mockCsv
        // has built its bytes before the reading starts.
        QCOMPARE(mocks.size(), 2);
        QCOMPARE(mocks.back(), expected);
    }

    // With the memory model fitted to the answers on the way, in a thread
    // of its own, as without.
    void aSeedGivesTheSameFigures_data()
    {
        QTest::addColumn<Params>("params");
        QTest::addColumn<int>("mocks");
        QTest::addColumn<bool>("fits");
        QTest::newRow("too few answers for a fit") << smallRun(7) << 4 << false; // a mock every other of four days
        // 100 to 120 answers a session: a fit is due within the study days, and after the comparison's third session.
        Params longer = smallRun(7);
        // Six days make three mocks a candidate, six in all for the two candidates.
        longer.studyDays = 6;
        longer.sessionMinutesLow = 10;
        longer.sessionMinutesHigh = 12;
        longer.comparisonSessions = 3;
        longer.comparisonSessionMinutes = 12;
        QTest::newRow("the model fitted") << longer << 6 << true;
    }
    void aSeedGivesTheSameFigures()
    {
        QFETCH(Params, params);
        QFETCH(int, mocks);
        QFETCH(bool, fits);
        QTemporaryDir work;
        const Results first = simulate(params, work.path());
        // Plays in the folder that the first run has used, so whatever the first left there must
        // not change the second. The same seed must also give the same figures when the fit runs
        // in its own thread, however the threads are scheduled.
        const Results second = simulate(params, work.path());
        QCOMPARE(first.mocks.size(), mocks);
        // Each way of study that is compared has one entry a candidate, and smallRun sets two
        // candidates.
        QCOMPARE(first.review.size(), 2);
        QCOMPARE(first.reviewFull.size(), 2);
        QCOMPARE(first.sequential.size(), 2);
        QVERIFY(first.studyAnswers > 0);
        QVERIFY(first == second);
        QCOMPARE(markdownOf(first, params), markdownOf(second, params));

        // A fit reads every answer given before it; the first is due after FitEvery of them.
        qint64 fitted = 0;
        for (const MockOutcome& mock : first.mocks) {
            // Either there was no fit before this mock, or it read at least FitEvery answers. A
            // number in between would mean a fit made too early.
            QVERIFY(mock.fitAnswers == 0 || mock.fitAnswers >= LearningMemory::FitEvery);
            fitted = std::max(fitted, mock.fitAnswers);
        }
        QCOMPARE(fitted > 0, fits);

        Params other = params;
        other.seed = params.seed + 1;
        const Results third = simulate(other, work.path());
        // Only the seed differs, so equal mocks or equal reviews would mean that the seed does not
        // reach the draws behind them.
        QVERIFY(first.mocks != third.mocks);
        QVERIFY(first.review != third.review);
    }
};

// Runs the slots under a QCoreApplication, so the test needs no display. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(ReadinessSimTest)
#include "tst_readiness_sim.moc"
