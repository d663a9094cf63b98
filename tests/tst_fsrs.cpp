// The expected values in the tables come from tools/fsrs/fsrs_table.py, which
// computes them from the published FSRS-6 equations on its own.
#include "practice/Fsrs.h"

#include <QTest>

#include <cmath>

using Fsrs::Rating;

namespace {

bool isNear(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-6 * std::abs(expected);
}

// Twelve significant digits match the precision of the tables, so a mismatch just past the 1e-6
// tolerance still shows in the message. The result is a temporary; callers take constData() inside
// the QVERIFY2 expression, while it is still alive.
QByteArray describe(const char* what, double value, const char* relation, double other)
{
    return QByteArray(what) + " is " + QByteArray::number(value, 'g', 12) + ", " + relation + " "
        + QByteArray::number(other, 'g', 12);
}

// This has to be a macro: QVERIFY2 returns from the function it stands in, so a failure ends the
// test slot itself, where a helper function would return only to its caller. #actual also puts the
// tested expression in the message. The actual argument is evaluated more than once, so it must
// have no side effects.
#define COMPARE_NEAR(actual, expected)                                                                                 \
    QVERIFY2(isNear(actual, expected), describe(#actual, actual, "expected", expected).constData())

// Each review is a day number and a rating. replay_data() picks a history by its position here and
// replays its first few reviews, so inserting, removing or reordering entries changes what the
// rows there mean; new histories belong at the end. Days 113 and 12 occur twice to bring same-day
// reviews into a replay.
const std::vector<std::vector<Fsrs::Review>> Histories{
    {{100, Rating::Good}, {103, Rating::Good}, {113, Rating::Again}, {113, Rating::Good}, {115, Rating::Good}},
    // The last review is dated before the one before it.
    {{10, Rating::Again}, {11, Rating::Again}, {20, Rating::Good}, {18, Rating::Good}},
    {{1, Rating::Hard}, {3, Rating::Easy}, {12, Rating::Hard}, {12, Rating::Again}, {40, Rating::Easy}},
};

// Stabilities from a fraction of a day to the longest interval, each about 1.5 times the one before.
std::vector<double> stabilitySpread()
{
    std::vector<double> spread;
    // Multiplying rather than adding covers all magnitudes with few values. With the cap of 36500
    // that the tables expect, this gives 38 values, the last near 32760. The cap itself is
    // excluded, and the values ascend, which goodRaisesStabilityAndAgainLowersIt() relies on when
    // it breaks out of its loop.
    for (double s = 0.01; s < Fsrs::MaxStability; s *= 1.5)
        spread.push_back(s);
    return spread;
}

} // namespace

// Two kinds of test share this class. Slots with a _data partner run once for each row of that
// table and compare against precomputed numbers; QFETCH finds a column by name and type, so both
// must agree with addColumn. The later slots need no table: they sweep stabilitySpread() or a
// small set of inputs and check relations that must hold whatever the exact numbers are.
class FsrsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first rows pin the two fixed points of the curve: 1 at no elapsed time, and 0.9 when the
    // elapsed days equal the stability. The second is what makes stability readable as the days
    // until recall drops to 90 percent. The rest run from less than one stability to 200 of them,
    // as in 1000 days at stability 5.
    void retrievability_data()
    {
        QTest::addColumn<double>("elapsedDays");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("expected");

        QTest::newRow("t 0, S 2.3065") << 0.0 << 2.3065 << 1.0;
        QTest::newRow("t 0, S 0.212") << 0.0 << 0.212 << 1.0;
        QTest::newRow("t 2.3065, S 2.3065") << 2.3065 << 2.3065 << 0.9;
        QTest::newRow("t 0.212, S 0.212") << 0.212 << 0.212 << 0.9;
        QTest::newRow("t 365, S 365") << 365.0 << 365.0 << 0.9;
        QTest::newRow("t 1, S 1.2931") << 1.0 << 1.2931 << 0.91666971872;
        QTest::newRow("t 1, S 2.3065") << 1.0 << 2.3065 << 0.946847499383;
        QTest::newRow("t 3, S 2.3065") << 3.0 << 2.3065 << 0.880947955766;
        QTest::newRow("t 10, S 3.5") << 10.0 << 3.5 << 0.813916635375;
        QTest::newRow("t 30, S 10") << 30.0 << 10.0 << 0.809388103573;
        QTest::newRow("t 100, S 20") << 100.0 << 20.0 << 0.760527562718;
        QTest::newRow("t 1000, S 5") << 1000.0 << 5.0 << 0.442761402642;
        QTest::newRow("t 3650, S 50") << 3650.0 << 50.0 << 0.516506265855;
    }

    void retrievability()
    {
        QFETCH(double, elapsedDays);
        QFETCH(double, stability);
        QFETCH(double, expected);
        COMPARE_NEAR(Fsrs::Model().retrievability(elapsedDays, stability), expected);
    }

    // The difficulties fall from 7.4133 by an amount that grows about 2.3011 times per rating
    // step: minus 1 gives 6.4133, minus 2.3011 gives 5.1122, minus 5.2952 gives 2.1181, and minus
    // 12.185 gives -4.7716, which is raised to the lower limit of 1.
    void initial_data()
    {
        QTest::addColumn<Rating>("rating");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");

        // Easy's D0 is below 1 with these weights and starts clamped.
        QTest::newRow("Again, D0 6.4133") << Rating::Again << 0.212 << 6.4133;
        QTest::newRow("Hard, D0 5.1122") << Rating::Hard << 1.2931 << 5.1121707056;
        QTest::newRow("Good, D0 2.1181") << Rating::Good << 2.3065 << 2.11810397046;
        QTest::newRow("Easy, D0 -4.7716") << Rating::Easy << 8.2956 << 1.0;
    }

    void initial()
    {
        QFETCH(Rating, rating);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        const Fsrs::MemoryState state = Fsrs::Model().initial(rating);
        COMPARE_NEAR(state.stability, stability);
        COMPARE_NEAR(state.difficulty, difficulty);
    }

    // The next difficulty depends on the old one and the rating, not on stability or time: D 5
    // with Good gives 4.9902 after 0, 10 and 30 days alike. That value is 0.999 * 5 + 0.001 *
    // -4.7716, a slight pull towards Easy's starting difficulty before clamping. Using the clamped
    // 1 there would give 4.996 and fail these rows.
    void next_data()
    {
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<double>("elapsedDays");
        QTest::addColumn<Rating>("rating");
        QTest::addColumn<double>("nextStability");
        QTest::addColumn<double>("nextDifficulty");

        // "recall" and "lapse" are the long-term formulas; the lapse's cap is S / e^(w17 w18); the
        // same-day factor is e^(w17 (G - 3 + w18)) S^-w19, raised to 1 for Good and Easy.
        QTest::newRow("S 2.3065, D 2.1181, 1 d, Good: recall")
            << 2.3065 << 2.11810397046 << 1.0 << Rating::Good << 7.31530074408 << 2.11121423579;
        QTest::newRow("S 2.3065, D 2.1181, 2 d, Good: recall")
            << 2.3065 << 2.11810397046 << 2.0 << Rating::Good << 10.9643323358 << 2.11121423579;
        QTest::newRow("S 2.3065, D 2.1181, 10 d, Good: recall")
            << 2.3065 << 2.11810397046 << 10.0 << Rating::Good << 25.1087201683 << 2.11121423579;
        QTest::newRow("S 0.212, D 6.4133, 1 d, Good: recall")
            << 0.212 << 6.4133 << 1.0 << Rating::Good << 1.88678761952 << 6.4021150693;
        QTest::newRow("S 10, D 5, 10 d, Good: recall")
            << 10.0 << 5.0 << 10.0 << Rating::Good << 32.026729482 << 4.9902283693;
        QTest::newRow("S 10, D 5, 30 d, Good: recall")
            << 10.0 << 5.0 << 30.0 << Rating::Good << 53.557612279 << 4.9902283693;
        QTest::newRow("S 100, D 8, 50 d, Good: recall")
            << 100.0 << 8.0 << 50.0 << Rating::Good << 144.047850888 << 7.9872283693;
        QTest::newRow("S 100, D 8, 200 d, Good: recall")
            << 100.0 << 8.0 << 200.0 << Rating::Good << 218.216302468 << 7.9872283693;
        // Hard and Easy scale the gain, not the whole stability. From S 10 after 10 days Good
        // gains 22.027; Hard keeps 0.6014 of that, 13.247, and Easy takes 1.8729 times as much,
        // 41.254. Hard therefore still raises stability here, unlike in the same-day row below.
        QTest::newRow("S 10, D 5, 10 d, Hard: recall")
            << 10.0 << 5.0 << 10.0 << Rating::Hard << 23.2468751105 << 6.6659953693;
        QTest::newRow("S 10, D 5, 10 d, Easy: recall")
            << 10.0 << 5.0 << 10.0 << Rating::Easy << 51.2538616468 << 3.3144613693;
        QTest::newRow("S 2.3065, D 2.1181, 3 d, Again: lapse formula")
            << 2.3065 << 2.11810397046 << 3.0 << Rating::Again << 0.636850699241 << 7.39450274128;
        QTest::newRow("S 10, D 5, 10 d, Again: lapse formula")
            << 10.0 << 5.0 << 10.0 << Rating::Again << 1.39198697295 << 8.3417623693;
        QTest::newRow("S 10, D 5, 30 d, Again: lapse formula")
            << 10.0 << 5.0 << 30.0 << Rating::Again << 1.61621628721 << 8.3417623693;
        QTest::newRow("S 100, D 8, 200 d, Again: lapse formula")
            << 100.0 << 8.0 << 200.0 << Rating::Again << 3.98036029513 << 9.3278419693;
        QTest::newRow("S 1000, D 3, 400 d, Again: lapse formula")
            << 1000.0 << 3.0 << 400.0 << Rating::Again << 7.75050976465 << 7.6843759693;
        // The cap keeps a lapse from leaving more stability than before: 0.005 / 1.05072 is
        // 0.0047586. The divisor is the same number as the factor in the "S 1, D 5, 0 d, Good"
        // row, where S^-w19 is 1.
        QTest::newRow("S 0.005, D 1, 100 d, Again: lapse cap")
            << 0.005 << 1.0 << 100.0 << Rating::Again << 0.00475863999667 << 7.0269895693;
        // The cap gives 0.001 / 1.05072, about 0.00095, which the lower limit then lifts back to
        // 0.001. The limit has to be applied after the cap.
        QTest::newRow("S 0.001, D 5, 1 d, Again: lapse cap, S clamped")
            << 0.001 << 5.0 << 1.0 << Rating::Again << 0.001 << 8.3417623693;
        // The pull alone would take the difficulty to 0.999 * 1 - 0.0048, about 0.994, so the
        // lower limit of 1 applies.
        QTest::newRow("S 20, D 1, 20 d, Good: recall, D clamped")
            << 20.0 << 1.0 << 20.0 << Rating::Good << 85.4149729449 << 1.0;
        // At D 10 the increase for Again is damped to nothing and only the slight pull is left:
        // 0.999 * 10 - 0.0048 is 9.9852. Again thus lowers the difficulty here.
        QTest::newRow("S 20, D 10, 20 d, Again: lapse formula")
            << 20.0 << 10.0 << 20.0 << Rating::Again << 1.86259934395 << 9.9852283693;
        QTest::newRow("S 30000, D 1, 30000 d, Good: recall, S clamped, D clamped")
            << 30000.0 << 1.0 << 30000.0 << Rating::Good << 36500.0 << 1.0;
        QTest::newRow("S 2.3065, D 2.1181, 0 d, Good: same day, factor 0.9945 raised to 1")
            << 2.3065 << 2.11810397046 << 0.0 << Rating::Good << 2.3065 << 2.11121423579;
        QTest::newRow("S 2.3065, D 2.1181, 0 d, Again: same day, factor 0.3360")
            << 2.3065 << 2.11810397046 << 0.0 << Rating::Again << 0.775083982856 << 7.39450274128;
        QTest::newRow("S 0.212, D 6.4133, 0 d, Good: same day, factor 1.1636")
            << 0.212 << 6.4133 << 0.0 << Rating::Good << 0.246689187776 << 6.4021150693;
        QTest::newRow("S 1, D 5, 0 d, Good: same day, factor 1.0507")
            << 1.0 << 5.0 << 0.0 << Rating::Good << 1.05072037462 << 4.9902283693;
        QTest::newRow("S 10, D 5, 0 d, Good: same day, factor 0.9030 raised to 1")
            << 10.0 << 5.0 << 0.0 << Rating::Good << 10.0 << 4.9902283693;
        QTest::newRow("S 10, D 5, 0 d, Again: same day, factor 0.3051")
            << 10.0 << 5.0 << 0.0 << Rating::Again << 3.05124893557 << 8.3417623693;
        // Raising the factor to 1 is for Good and Easy only. Hard keeps its 0.5249, so stability
        // drops from 10 to 5.249.
        QTest::newRow("S 10, D 5, 0 d, Hard: same day, factor 0.5249")
            << 10.0 << 5.0 << 0.0 << Rating::Hard << 5.24907039799 << 6.6659953693;
        QTest::newRow("S 10, D 5, 0 d, Easy: same day, factor 1.5534")
            << 10.0 << 5.0 << 0.0 << Rating::Easy << 15.5343079472 << 3.3144613693;
        // Half a day still counts as the same day, while the rows with 1 day use the long-term
        // formulas.
        QTest::newRow("S 100, D 8, 0.5 d, Good: same day, factor 0.7760 raised to 1")
            << 100.0 << 8.0 << 0.5 << Rating::Good << 100.0 << 7.9872283693;
        QTest::newRow("S 0.001, D 5, 0 d, Again: same day, factor 0.5593, S clamped")
            << 0.001 << 5.0 << 0.0 << Rating::Again << 0.001 << 8.3417623693;
        QTest::newRow("S 30000, D 5, 0 d, Easy: same day, factor 0.9173 raised to 1")
            << 30000.0 << 5.0 << 0.0 << Rating::Easy << 30000.0 << 3.3144613693;
    }

    void next()
    {
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(double, elapsedDays);
        QFETCH(Rating, rating);
        QFETCH(double, nextStability);
        QFETCH(double, nextDifficulty);
        const Fsrs::MemoryState state = Fsrs::Model().next({stability, difficulty}, elapsedDays, rating);
        COMPARE_NEAR(state.stability, nextStability);
        COMPARE_NEAR(state.difficulty, nextDifficulty);
    }

    // The exact interval is proportional to stability: at retention 0.8 it is 33.16 days for S 10
    // and 331.6 for S 100. The whole-day value is that interval rounded to nearest and then held
    // between 1 and 36500, so 7.648 becomes 8 and 0.047 becomes 1.
    void intervalDays_data()
    {
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("retention");
        QTest::addColumn<double>("days");
        QTest::addColumn<int>("wholeDays");

        QTest::newRow("S 0.212, r 0.8") << 0.212 << 0.8 << 0.702983474681 << 1;
        QTest::newRow("S 0.212, r 0.9") << 0.212 << 0.9 << 0.212 << 1;
        QTest::newRow("S 0.212, r 0.97") << 0.212 << 0.97 << 0.0472269094379 << 1;
        QTest::newRow("S 2.3065, r 0.8") << 2.3065 << 0.8 << 7.64826124694 << 8;
        QTest::newRow("S 2.3065, r 0.9") << 2.3065 << 0.9 << 2.3065 << 2;
        QTest::newRow("S 2.3065, r 0.97") << 2.3065 << 0.97 << 0.513815408578 << 1;
        QTest::newRow("S 8.2956, r 0.8") << 8.2956 << 0.8 << 27.5078760027 << 28;
        QTest::newRow("S 8.2956, r 0.9") << 8.2956 << 0.9 << 8.2956 << 8;
        QTest::newRow("S 8.2956, r 0.97") << 8.2956 << 0.97 << 1.84799787704 << 2;
        QTest::newRow("S 10, r 0.8") << 10.0 << 0.8 << 33.1595978623 << 33;
        QTest::newRow("S 10, r 0.9") << 10.0 << 0.9 << 10.0 << 10;
        QTest::newRow("S 10, r 0.97") << 10.0 << 0.97 << 2.22768440745 << 2;
        QTest::newRow("S 100, r 0.8") << 100.0 << 0.8 << 331.595978623 << 332;
        QTest::newRow("S 100, r 0.9") << 100.0 << 0.9 << 100.0 << 100;
        QTest::newRow("S 100, r 0.97") << 100.0 << 0.97 << 22.2768440745 << 22;
        QTest::newRow("S 1000, r 0.8") << 1000.0 << 0.8 << 3315.95978623 << 3316;
        QTest::newRow("S 1000, r 0.9") << 1000.0 << 0.9 << 1000.0 << 1000;
        QTest::newRow("S 1000, r 0.97") << 1000.0 << 0.97 << 222.768440745 << 223;
        // Only the whole-day interval is limited to 36500; the exact one is expected to pass it.
        QTest::newRow("S 30000, r 0.8") << 30000.0 << 0.8 << 99478.7935869 << 36500;
        QTest::newRow("S 30000, r 0.9") << 30000.0 << 0.9 << 30000.0 << 30000;
        QTest::newRow("S 30000, r 0.97") << 30000.0 << 0.97 << 6683.05322234 << 6683;
    }

    void intervalDays()
    {
        QFETCH(double, stability);
        QFETCH(double, retention);
        QFETCH(double, days);
        QFETCH(int, wholeDays);
        const Fsrs::Model model;
        COMPARE_NEAR(model.intervalDays(stability, retention), days);
        QCOMPARE(model.nextIntervalDays(stability, retention), wholeDays);
    }

    // Each row replays a prefix of one history, so a failure points to the first review that goes
    // wrong. The first rating sets the starting state and the later ones go through the step that
    // next() tests.
    void replay_data()
    {
        QTest::addColumn<int>("history");
        QTest::addColumn<int>("reviews");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<int>("lapses");

        // Good on day 100, Good on day 103, Again on day 113, Good on day 113, Good on day 115
        QTest::newRow("history 0, 1 of 5") << 0 << 1 << 2.3065 << 2.11810397046 << 100 << 0;
        QTest::newRow("history 0, 2 of 5") << 0 << 2 << 13.8269036944 << 2.11121423579 << 103 << 0;
        // Again on day 113 comes ten days after the last review and counts as a lapse. The Good
        // that follows on the same day multiplies stability by only about 1.016.
        QTest::newRow("history 0, 3 of 5") << 0 << 3 << 1.66614074758 << 7.39223813234 << 113 << 1;
        QTest::newRow("history 0, 4 of 5") << 0 << 4 << 1.69281777509 << 7.38007426351 << 113 << 1;
        QTest::newRow("history 0, 5 of 5") << 0 << 5 << 5.09198960701 << 7.36792255854 << 115 << 1;
        // Again on day 10, Again on day 11, Good on day 20, Good on day 18
        QTest::newRow("history 1, 1 of 4") << 1 << 1 << 0.212 << 6.4133 << 10 << 0;
        // An Again on the very first review is no lapse, since nothing had been learned yet; the
        // second one makes the count 1.
        QTest::newRow("history 1, 2 of 4") << 1 << 2 << 0.100885789821 << 8.80630446886 << 11 << 1;
        QTest::newRow("history 1, 3 of 4") << 1 << 3 << 1.12937447621 << 8.79272653368 << 20 << 1;
        // The review dated day 18 after day 20 is treated as a same-day one: stability grows by
        // the factor 1.0423, and the last day stays 20 instead of moving back.
        QTest::newRow("history 1, 4 of 4") << 1 << 4 << 1.17719493258 << 8.77916217645 << 20 << 1;
        // Hard on day 1, Easy on day 3, Hard on day 12, Again on day 12, Easy on day 40
        QTest::newRow("history 2, 1 of 5") << 2 << 1 << 1.2931 << 5.1121707056 << 1 << 0;
        QTest::newRow("history 2, 2 of 5") << 2 << 2 << 11.1850120914 << 3.46411429755 << 3 << 0;
        QTest::newRow("history 2, 3 of 5") << 2 << 3 << 26.762416789 << 5.64640286774 << 12 << 0;
        // A same-day Again counts as a lapse too.
        QTest::newRow("history 2, 4 of 5") << 2 << 4 << 7.65370650098 << 8.55423059638 << 12 << 1;
        QTest::newRow("history 2, 5 of 5") << 2 << 5 << 37.100920417 << 8.05635020385 << 40 << 1;
    }

    void replay()
    {
        QFETCH(int, history);
        QFETCH(int, reviews);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, lastDay);
        QFETCH(int, lapses);
        const std::vector<Fsrs::Review>& all = Histories.at(history);
        // The count must not exceed the length of the history: at() checks the history index, but
        // nothing checks this iterator arithmetic.
        const Fsrs::Card card = Fsrs::replay(std::vector<Fsrs::Review>(all.begin(), all.begin() + reviews));
        COMPARE_NEAR(card.state.stability, stability);
        COMPARE_NEAR(card.state.difficulty, difficulty);
        QCOMPARE(card.lastDay, static_cast<long long>(lastDay));
        QCOMPARE(card.reviews, reviews);
        QCOMPARE(card.lapses, lapses);
    }

    // Only the counts are pinned for an empty history; the state and the last day are left open.
    void replayOfNoReviews()
    {
        const Fsrs::Card card = Fsrs::replay({});
        QCOMPARE(card.reviews, 0);
        QCOMPARE(card.lapses, 0);
    }

    void replayUsesTheModelItIsGiven()
    {
        std::array<double, 21> w = Fsrs::DefaultWeights;
        // This weight is the stability a first Good starts with, 2.3065 by default. A result of 5
        // can therefore only come from the model passed in.
        w[2] = 5;
        const Fsrs::Card card = Fsrs::replay({{1, Rating::Good}}, Fsrs::Model(w));
        QCOMPARE(card.state.stability, 5.0);
    }

    // The 19/81 itself follows from the weight: it is 0.9^(-1/w20) - 1, here 1 / 0.81 - 1. A model
    // that changed the exponent but kept a factor worked out from the default weights would fail
    // here.
    void decayIsTheLastWeight()
    {
        // With w20 = 0.5 the curve is (1 + 19/81 t / S)^-0.5, so at t = 3 * 81/19 S it is 0.5.
        std::array<double, 21> w = Fsrs::DefaultWeights;
        w[20] = 0.5;
        const Fsrs::Model model(w);
        // At S 10 this is about 127.89 days; the bracket is then 1 + 3 = 4, and 4^-0.5 is 0.5.
        // Writing 81.0 keeps the division in floating point, as 3 * 81 / 19 in integers would be
        // 12. The next check runs the same numbers backwards through the inverse.
        COMPARE_NEAR(model.retrievability(3 * 81.0 / 19 * 10, 10), 0.5);
        COMPARE_NEAR(model.intervalDays(10, 0.5), 3 * 81.0 / 19 * 10);
    }

    void intervalAtNinetyPercentIsTheStability()
    {
        const Fsrs::Model model;
        for (double s : stabilitySpread()) {
            COMPARE_NEAR(model.intervalDays(s, 0.9), s);
            // Stabilities below 0.5 round to 0 and are raised to one day. No upper limit is needed
            // because the spread stays below the maximum.
            QCOMPARE(model.nextIntervalDays(s, 0.9), std::max(1, static_cast<int>(std::lround(s))));
        }
    }

    void lowerRetentionWaitsLonger()
    {
        const Fsrs::Model model;
        for (double s : stabilitySpread()) {
            double previous = 0;
            // The exact interval is compared, since whole days would tie: at S 0.212 they are 1
            // for retentions 0.8, 0.9 and 0.97 alike. Starting previous at 0 also requires the
            // first interval to be positive. Rounding in the repeated subtraction may decide
            // whether 0.8 itself is reached, which does not matter to the check.
            for (double retention = 0.97; retention >= 0.8; retention -= 0.01) {
                const double days = model.intervalDays(s, retention);
                QVERIFY2(days > previous, describe("the interval", days, "after", previous).constData());
                previous = days;
            }
        }
    }

    void retrievabilityFallsWithTime()
    {
        const Fsrs::Model model;
        for (double s : stabilitySpread()) {
            double previous = model.retrievability(0, s);
            QCOMPARE(previous, 1.0);
            // Doubling takes the time from half a day to 65536 days in 18 steps. The fall must be
            // strict at each step, and the result must stay above 0 even for the smallest
            // stability.
            for (double t = 0.5; t < 100000; t *= 2) {
                const double r = model.retrievability(t, s);
                QVERIFY2(r < previous && r > 0, describe("retrievability", r, "after", previous).constData());
                previous = r;
            }
        }
    }

    void goodRaisesStabilityAndAgainLowersIt()
    {
        const Fsrs::Model model;
        for (double s : stabilitySpread()) {
            // The longest wait tried below is three times the stability, and this keeps it within
            // the maximum. The spread ascends, so nothing after this point could qualify.
            if (s * 3 > Fsrs::MaxStability)
                break;
            for (double d : {1.0, 2.5, 5.0, 7.5, 10.0}) {
                for (double t : {1.0, s / 2, s, s * 3}) {
                    // Under a day the same-day rule applies, where Good may leave stability
                    // unchanged and the strict check below would fail. For the smallest
                    // stabilities only the wait of 1 day remains.
                    if (t < 1)
                        continue;
                    const Fsrs::MemoryState good = model.next({s, d}, t, Rating::Good);
                    QVERIFY2(good.stability > s, describe("Good's stability", good.stability, "from", s).constData());
                    QVERIFY2(good.difficulty <= d,
                             describe("Good's difficulty", good.difficulty, "from", d).constData());
                    const Fsrs::MemoryState again = model.next({s, d}, t, Rating::Again);
                    // A stability at the lower limit cannot fall further, so equality with it is
                    // accepted. Exact comparison works because clamping yields the limit itself.
                    QVERIFY2(again.stability < s || again.stability == Fsrs::MinStability,
                             describe("Again's stability", again.stability, "from", s).constData());
                    // D 10 is exempt because Again has no room to raise it and the pull takes it
                    // to 9.985.
                    QVERIFY2(again.difficulty > d || d == 10,
                             describe("Again's difficulty", again.difficulty, "from", d).constData());
                }
                const Fsrs::MemoryState sameDay = model.next({s, d}, 0, Rating::Good);
                // The factor for a same-day Good is never below 1, so stability may stay equal but
                // not drop.
                QVERIFY2(sameDay.stability >= s,
                         describe("same-day Good's stability", sameDay.stability, "from", s).constData());
            }
        }
    }

    void laterGoodRaisesStabilityMore()
    {
        // Recalled when less likely remembered, the memory gains more.
        const Fsrs::Model model;
        const Fsrs::MemoryState state{10, 5};
        double previous = state.stability;
        for (double t : {1.0, 3.0, 10.0, 30.0, 100.0}) {
            // Each call starts from the same state, so only the wait differs. The results climb
            // from above 10 at one day through 32.03 at 10 days and 53.56 at 30, the values
            // next_data() lists.
            const double s = model.next(state, t, Rating::Good).stability;
            QVERIFY2(s > previous, describe("stability", s, "after", previous).constData());
            previous = s;
        }
    }
};

// The tests need no display, so this main creates only a core application. The moc output is
// included after the class because Q_OBJECT is used in a source file, and the generated code needs
// the full class definition.
QTEST_GUILESS_MAIN(FsrsTest)
#include "tst_fsrs.moc"
