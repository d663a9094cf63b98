// Expected pass chances come from the binomial sum in Python's math.comb, not
// from the code's own dynamic programming.
#include "ExamTestBanks.h"
#include "practice/StudyDay.h"
#include "readiness/ExamResultOf.h"
#include "readiness/PlanText.h"
#include "readiness/Readiness.h"
#include "readiness/ReadinessText.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// 50 single-answer questions in chapters 1 and 2 (S1 … S50) and 10
// multiple-answer ones in chapter 3 (M1 … M10): enough for the papers of
// classes A and B (B with singles in five of its multiple places), not C.
std::shared_ptr<const Bank> sixtyQuestions()
{
    QList<LayoutQuestion> questions;
    for (int i = 1; i <= 50; ++i) {
        LayoutQuestion& question = questions.emplace_back();
        question.code = QStringLiteral("S%1").arg(i);
        question.key = QStringLiteral("A");
        question.section = i <= 25 ? QStringLiteral("1.1.1") : QStringLiteral("2.1.1");
    }
    for (int i = 1; i <= 10; ++i) {
        LayoutQuestion& question = questions.emplace_back();
        question.code = QStringLiteral("M%1").arg(i);
        question.key = QStringLiteral("AC");
        question.section = QStringLiteral("3.1.1");
    }
    return std::make_shared<const Bank>(Bank::fromContent(layoutBank(questions)));
}

constexpr qint64 Today = 2461000;

// Recalled for sure today: answered today, right, with a stability of years.
MemoryRecord known(const QString& code)
{
    return MemoryRecord{code, 3650, 5, Today, Today + 3000, 5, 0, 0, true, true};
}

// `count` mocks of a class A paper expected at 30 points with a variance of
// 4, each `off` points above or below it in turn.
PaperCheck mocksOff(int count, double off)
{
    PaperCheck check;
    for (int i = 0; i < count; ++i) {
        MockRecord mock;
        mock.total = 40;
        mock.score = 30 + int(i % 2 == 0 ? off : -off);
        mock.prediction = MockPrediction{0.5, 27, 33, PaperExpectation{30, 4, 5}};
        check.add(mock);
    }
    return check;
}

bool near(double actual, double expected, double within = 1e-9)
{
    return std::abs(actual - expected) <= within;
}

} // namespace

Q_DECLARE_METATYPE(ExamResultEntry)
Q_DECLARE_METATYPE(ExamResultRecord)

class ReadinessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outlineOfABank()
    {
        const ReadinessOutline outline(sixtyQuestions());
        QCOMPARE(outline.questions().size(), 60);
        QCOMPARE(outline.chapters(), (QList<QString>{"1", "2", "3"}));
        QCOMPARE(outline.questions().at(0).code, QStringLiteral("S1"));
        QCOMPARE(outline.questions().at(0).entry, QByteArray("[I]S1"));
        QCOMPARE(outline.questions().at(30).chapter, QStringLiteral("2"));
        QVERIFY(!outline.questions().at(0).multiple);
        QVERIFY(outline.questions().at(55).multiple);
        QVERIFY(ReadinessOutline().questions().isEmpty());
    }

    void passChanceOfEachClass()
    {
        const ReadinessOutline outline(sixtyQuestions());

        // No question seen again, but so many first answers, half of them
        // right, that every question stands at one in two, and mocks that
        // came out as expected every time: no doubt left.
        const LearningMemory::FirstSight halfRight{4'000'000, 2'000'000};
        const PaperCheck sure = mocksOff(40, 0);
        const Readiness fresh = readinessOf(outline, ReadinessRecord{{}, 0, Today, halfRight, {}, Fsrs::Model(), sure});
        QVERIFY(!fresh.hasAnswers);
        const ClassOutlook& a = fresh.classes[0];
        QVERIFY(a.canFill);
        QCOMPARE(a.questions, 40);
        QCOMPARE(a.passMark, 30);
        // sum(comb(40, k) for k in range(30, 41)) / 2**40
        QVERIFY2(near(a.passChance, 0.0011107168866146822), qPrintable(QString::number(a.passChance, 'g', 17)));
        QVERIFY(near(a.meanScore, 20));
        const ClassOutlook& b = fresh.classes[1];
        QVERIFY(b.canFill);
        QCOMPARE(b.questions, 60);
        QCOMPARE(b.passMark, 45);
        // sum(comb(60, k) for k in range(45, 61)) / 2**60
        QVERIFY2(near(b.passChance, 6.725704046424766e-05), qPrintable(QString::number(b.passChance, 'g', 17)));
        QVERIFY(!fresh.classes[2].canFill);

        // Everything recalled: a sure pass with a full score.
        QHash<QString, MemoryRecord> memory;
        for (const ReadinessOutline::Question& question : outline.questions())
            memory.insert(question.code, known(question.code));
        const Readiness learnt
            = readinessOf(outline, ReadinessRecord{memory, 0, Today, halfRight, {}, Fsrs::Model(), sure});
        QVERIFY(learnt.hasAnswers);
        QVERIFY(near(learnt.classes[0].passChance, 1));
        QVERIFY(near(learnt.classes[0].meanScore, 40));
        QCOMPARE(learnt.classes[0].likely.low, 40);
        QCOMPARE(learnt.classes[0].likely.high, 40);

        // The candidate's first sight right three times in four: the unseen questions take it.
        const Readiness sighted
            = readinessOf(outline, ReadinessRecord{{}, 0, Today, {4'000'000, 3'000'000}, {}, Fsrs::Model(), sure});
        QVERIFY(near(sighted.chance.at(0), 0.75));
        QVERIFY(near(sighted.classes[0].meanScore, 30));
    }

    // Known and unseen questions by chapter; the weakest is the one left unseen.
    void chaptersAndTheWeakest()
    {
        const ReadinessOutline outline(sixtyQuestions());
        QHash<QString, MemoryRecord> memory;
        for (int i = 1; i <= 25; ++i)
            memory.insert(QStringLiteral("S%1").arg(i), known(QStringLiteral("S%1").arg(i)));
        for (int i = 1; i <= 10; ++i)
            memory.insert(QStringLiteral("M%1").arg(i), known(QStringLiteral("M%1").arg(i)));
        // Learning: seen today once, a stability of a day.
        memory.insert(QStringLiteral("S26"), MemoryRecord{QStringLiteral("S26"), 1, 5, Today, Today + 1, 1, 0});
        const Readiness readiness = readinessOf(outline, ReadinessRecord{memory, 0, Today, {}, {}});

        QCOMPARE(readiness.coverage.at(0), Coverage::Known);
        QCOMPARE(readiness.coverage.at(25), Coverage::Learning);
        QCOMPARE(readiness.coverage.at(26), Coverage::Unseen);
        QVERIFY(near(readiness.recall.at(0), 1));
        QCOMPARE(readiness.recall.at(26), 0.0);
        QCOMPARE(readiness.chapters.size(), 3);
        QCOMPARE(readiness.chapters.at(0).known, 25);
        QCOMPARE(readiness.chapters.at(1).known, 0);
        QCOMPARE(readiness.chapters.at(1).questions, 25);
        QCOMPARE(readiness.chapters.at(2).known, 10);
        QVERIFY(near(readiness.chapters.at(0).meanChance, 1));
        // On a class A paper, each of the second chapter's 25 single-answer
        // questions is drawn as often as any of the 50: 24 unseen are answered
        // right half the time, the one learning by its chance.
        const ExamRules& a = ExamRules::of(ExamClass::A);
        const QList<ChapterState> weakestOnA = chaptersLosingMost(readiness.chapters, ExamClass::A);
        QCOMPARE(weakestOnA.size(), 3);
        QCOMPARE(weakestOnA.at(0).chapter, QStringLiteral("2"));
        QVERIFY(near(weakestOnA.at(0).pointsLost[0], (a.single / 50.0) * (24 * 0.5 + 1 - readiness.chance.at(25))));
        QVERIFY(weakestOnA.at(1).pointsLost[0] < 0.01);
        QCOMPARE(chaptersLosingMost(readiness.chapters, ExamClass::A, 1).size(), 1);
        // Sixty questions cannot fill a class C paper: no points, the lowest chance first.
        const QList<ChapterState> weakestOnC = chaptersLosingMost(readiness.chapters, ExamClass::C);
        QCOMPARE(weakestOnC.at(0).chapter, QStringLiteral("2"));
        QCOMPARE(weakestOnC.at(0).pointsLost[2], 0.0);
        QVERIFY(weakestOnC.at(0).meanChance < 0.6);
    }

    // A candidate whose reviews went worse than the schedule predicted: the
    // chances of the questions seen before follow the record, not the
    // schedule; those never seen keep the first-sight accuracy.
    void chancesFollowTheReviews()
    {
        const ReadinessOutline outline(sixtyQuestions());
        QHash<QString, MemoryRecord> memory;
        for (int i = 1; i <= 50; ++i)
            memory.insert(QStringLiteral("S%1").arg(i), known(QStringLiteral("S%1").arg(i)));
        ChanceCalibration reviews;
        for (int i = 0; i < 1000; ++i)
            reviews.add(1.0, 0.0, ChanceCalibration::LastAnswer::Right, i % 10 < 4, 0);
        const Readiness trusting = readinessOf(outline, ReadinessRecord{memory, 0, Today, {}, {}});
        const Readiness calibrated = readinessOf(outline, ReadinessRecord{memory, 0, Today, {}, reviews});
        QVERIFY(near(trusting.chance.at(0), 1));
        // Answered the same day as the reviews: the chance group of 1.0 right
        // (400 + 20 × 1.0) / 1020 times, and its group of the same day drawn
        // towards that by 20 answers.
        const double whole = 420.0 / 1020;
        QVERIFY2(near(calibrated.chance.at(0), (400 + 20 * whole) / 1020),
                 qPrintable(QString::number(calibrated.chance.at(0))));
        QVERIFY(near(calibrated.chance.at(55), 0.5));
        QVERIFY(calibrated.classes[0].passChance < 0.01);
        QVERIFY(trusting.classes[0].passChance > 0.5);
    }

    void passRangeNarrowsAsTheRecordGrows_data()
    {
        QTest::addColumn<int>("firstAnswers");
        QTest::addColumn<int>("mocks");
        QTest::addColumn<double>("off"); // each mock's score off its expectation
        QTest::addColumn<double>("leastWidth");
        QTest::addColumn<double>("mostWidth");
        // Every question at one in two: class A passes with 30 of 40.
        QTest::newRow("no answer") << 0 << 0 << 0.0 << 0.5 << 1.0;
        QTest::newRow("40 first answers") << 40 << 0 << 0.0 << 0.4 << 0.9;
        // The answers leave the error the mocks have not ruled out: 0.2
        // log-odds moves a question's chance by 4 points, the pass chance by
        // more than 40.
        QTest::newRow("4000 first answers") << 4000 << 0 << 0.0 << 0.4 << 0.6;
        QTest::newRow("400000 first answers") << 400000 << 0 << 0.0 << 0.4 << 0.6;
        // Mocks as close to their expected scores as their papers allow rule
        // much of it out; mocks far off widen it.
        QTest::newRow("and 40 mocks that bore it out") << 400000 << 40 << 2.0 << 0.2 << 0.4;
        QTest::newRow("and 40 mocks far off") << 400000 << 40 << 6.0 << 0.9 << 1.0;
    }
    // The chances all rest on the answers given and the mocks handed in:
    // while they are few, the pass chance is a wide range around it; it
    // narrows as they grow, as far as the mocks bear the chances out.
    void passRangeNarrowsAsTheRecordGrows()
    {
        QFETCH(int, firstAnswers);
        QFETCH(int, mocks);
        QFETCH(double, off);
        QFETCH(double, leastWidth);
        QFETCH(double, mostWidth);
        const ReadinessOutline outline(sixtyQuestions());
        // Three in four right at first sight: class A passes about half the time.
        const LearningMemory::FirstSight firstSight{firstAnswers, firstAnswers * 3 / 4};
        const ClassOutlook a
            = readinessOf(outline, ReadinessRecord{{}, 0, Today, firstSight, {}, Fsrs::Model(), mocksOff(mocks, off)})
                  .classes[0];
        QVERIFY2(a.passLow <= a.passChance && a.passChance <= a.passHigh,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(a.passLow).arg(a.passChance).arg(a.passHigh)));
        const double width = a.passHigh - a.passLow;
        QVERIFY2(width >= leastWidth && width <= mostWidth, qPrintable(QString::number(width)));
        QVERIFY(a.likely.low <= a.likely.high);
    }

    void historyOfMocks()
    {
        QList<MockRecord> mocks(4);
        mocks[0].examClass = QStringLiteral("A");
        mocks[0].startedAtMs = 1000;
        mocks[0].score = 30;
        mocks[0].total = 40;
        mocks[0].passed = true;
        mocks[1].examClass = QStringLiteral("C");
        mocks[1].score = 45;
        mocks[1].total = 90;
        mocks[2].examClass = QStringLiteral("Z"); // of no class: left out
        mocks[2].total = 40;
        mocks[3].examClass = QStringLiteral("B"); // an empty paper: left out
        const QList<MockPoint> points = mockHistory(mocks);
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.at(0).examClass, ExamClass::A);
        QCOMPARE(points.at(0).startedAtMs, 1000);
        QVERIFY(near(points.at(0).share, 0.75));
        QVERIFY(points.at(0).passed);
        QCOMPARE(points.at(1).examClass, ExamClass::C);
        QVERIFY(near(points.at(1).share, 0.5));
    }

    void historyOfExamResults()
    {
        const QList<ExamResultRecord> results{
            {QStringLiteral("A"), 2461000, 29, false},
            {QStringLiteral("Z"), 2461001, 29, false},          // of no class: left out
            {QStringLiteral("B"), 2461002, 61, true},           // beyond the paper: left out
            {QStringLiteral("C"), 2461003, std::nullopt, true}, // without a score
            {QStringLiteral("B"), 2461004, 60, true},
        };
        const QList<ExamResultPoint> expected{
            {ExamClass::A, QDate::fromJulianDay(2461000), 29, false},
            {ExamClass::C, QDate::fromJulianDay(2461003), std::nullopt, true},
            {ExamClass::B, QDate::fromJulianDay(2461004), 60, true},
        };
        QCOMPARE(examResultHistory(results), expected);
    }

    void examResultEntries_data()
    {
        QTest::addColumn<ExamResultEntry>("entry");
        QTest::addColumn<QString>("problem"); // empty for none
        QTest::addColumn<ExamResultRecord>("record");
        const QDate today(2026, 5, 12);
        const qint64 day = today.toJulianDay();
        const auto entry = [today](ExamClass examClass, std::optional<int> score, bool passed, int daysLater = 0) {
            return ExamResultEntry{today.addDays(daysLater), examClass, score, passed};
        };
        const auto record = [day](const char* examClass, std::optional<int> score, bool passed, int daysLater = 0) {
            return ExamResultRecord{QString::fromLatin1(examClass), day + daysLater, score, passed};
        };
        // With a score, the pass mark decides, whatever the candidate ticked.
        QTest::newRow("A at the pass mark") << entry(ExamClass::A, 30, false) << QString() << record("A", 30, true);
        QTest::newRow("A one below it") << entry(ExamClass::A, 29, true) << QString() << record("A", 29, false);
        QTest::newRow("B at its pass mark") << entry(ExamClass::B, 45, false) << QString() << record("B", 45, true);
        QTest::newRow("C full marks") << entry(ExamClass::C, 90, false) << QString() << record("C", 90, true);
        QTest::newRow("C one below its pass mark")
            << entry(ExamClass::C, 69, true) << QString() << record("C", 69, false);
        QTest::newRow("nothing right") << entry(ExamClass::B, 0, true) << QString() << record("B", 0, false);
        QTest::newRow("no score, passed")
            << entry(ExamClass::B, std::nullopt, true) << QString() << record("B", std::nullopt, true);
        QTest::newRow("no score, failed")
            << entry(ExamClass::C, std::nullopt, false, -400) << QString() << record("C", std::nullopt, false, -400);
        QTest::newRow("A above its paper")
            << entry(ExamClass::A, 41, true) << QStringLiteral("A类考试的分数应在 0 到 40 之间") << ExamResultRecord();
        QTest::newRow("negative score") << entry(ExamClass::B, -1, true)
                                        << QStringLiteral("B类考试的分数应在 0 到 60 之间") << ExamResultRecord();
        QTest::newRow("tomorrow") << entry(ExamClass::A, 35, true, 1) << QStringLiteral("考试日期 2026-05-13 晚于今天")
                                  << ExamResultRecord();
        QTest::newRow("no date") << ExamResultEntry{QDate(), ExamClass::A, 35, true}
                                 << QStringLiteral("没有填写考试日期") << ExamResultRecord();
    }

    // What the record keeps of what the candidate entered, and what it refuses.
    void examResultEntries()
    {
        QFETCH(ExamResultEntry, entry);
        QFETCH(QString, problem);
        QFETCH(ExamResultRecord, record);
        const QString found = examResultProblem(entry, QDate(2026, 5, 12));
        if (problem.isEmpty()) {
            QCOMPARE(found, QString());
            QCOMPARE(examResultRecordOf(entry), record);
        } else {
            QVERIFY2(found.contains(problem), qPrintable(found));
        }
    }

    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        ClassOutlook a;
        a.canFill = true;
        a.questions = 40;
        a.passMark = 30;
        a.passChance = 0.826;
        a.meanScore = 33.6;
        a.likely = {31, 37, 0.81};
        a.passLow = 0.81;
        a.passHigh = 0.846;
        QTest::newRow("pass line") << passLine(a) << QStringLiteral("A类：通过概率 83%，预计得分 34 / 40");
        ClassOutlook wide = a;
        wide.passLow = 0.551;
        wide.passHigh = 0.804;
        QTest::newRow("pass line, a wide range")
            << passLine(wide) << QStringLiteral("A类：通过概率 55%–80%，预计得分 34 / 40");
        QTest::newRow("likely scores") << likelyLine(a)
                                       << QStringLiteral("多半在 31 到 37 分之间（81% 的把握），及格 30 分");
        ClassOutlook c;
        c.examClass = ExamClass::C;
        QTest::newRow("a bank too small") << passLine(c) << QStringLiteral("C类：题库不足以组成试卷");
        ChapterState weak{QStringLiteral("3"), 40, 10, 0.615, {2.345, 0, 3.04}};
        QTest::newRow("weak chapter") << weakLine(weak) << QStringLiteral("第 3 章：平均答对把握 62%");
        QTest::newRow("points lost") << pointsLostLine(weak, ExamClass::A) << QStringLiteral("第 3 章：预计丢 2.3 分");
        QTest::newRow("points lost, C") << pointsLostLine(weak, ExamClass::C)
                                        << QStringLiteral("第 3 章：预计丢 3.0 分");
        QTest::newRow("chapter title") << chapterTitle(QStringLiteral("3"), 112) << QStringLiteral("第 3 章（112 题）");
        QTest::newRow("no chapter") << chapterTitle(QString(), 4) << QStringLiteral("无章节（4 题）");

        QuestionFacts unseen;
        unseen.code = QStringLiteral("MC1-0001");
        unseen.chance = 0.5;
        QTest::newRow("tooltip, unseen") << questionToolTip(
            unseen) << QStringLiteral("MC1-0001：未做过\n还没做过；按首次作答的正确率，答对把握 50%");
        QuestionFacts slipping;
        slipping.code = QStringLiteral("MC1-0002");
        slipping.coverage = Coverage::Slipping;
        slipping.chance = 0.88;
        slipping.recall = 0.84;
        slipping.stability = 25.4;
        slipping.dueDay = QDate(2026, 12, 20).toJulianDay();
        slipping.lastRight = {false, true};
        QTest::newRow("tooltip, slipping")
            << questionToolTip(slipping)
            << QStringLiteral("MC1-0002：在遗忘\n记得的把握 84%，稳定性 25 天\n下次复习：2026-12-20\n"
                              "考试时答对的把握 88%\n最近作答（新的在前）：✗ 错、✓ 对");

        const QList<MockPoint> mocks{{ExamClass::A, 1000, 0.85, true, 0.7}, {ExamClass::A, 500, 0.5, false, {}}};
        QTest::newRow("mocks alone") << mockHistoryDescription(
            mocks) << QStringLiteral("模拟考试成绩：A类 2 次，最近一次答对 85%，合格（考前预测通过概率 70%）");
        const QList<ExamResultPoint> exams{{ExamClass::A, QDate(2026, 5, 12), 36, true},
                                           {ExamClass::B, QDate(2026, 6, 1), std::nullopt, false}};
        QTest::newRow("mocks and exams")
            << mockHistoryDescription(mocks, exams)
            << QStringLiteral("模拟考试成绩：A类 2 次，最近一次答对 85%，合格（考前预测通过概率 70%）。"
                              "考试结果：2026-05-12 A类 36 分，通过；2026-06-01 B类 未通过（分数未知）");
        QTest::newRow("exams without mocks")
            << mockHistoryDescription({}, exams.mid(1))
            << QStringLiteral("模拟考试成绩：还没有模拟考试。考试结果：2026-06-01 B类 未通过（分数未知）");

        using Outcome = LearningMemory::ModelState::Outcome;
        QTest::newRow("model fitted") << memoryModelText({Outcome::Fitted, 3214, 0.1249})
                                      << QStringLiteral("记忆模型：按你的 3,214 次作答拟合，预测误差比默认参数低 12%");
        QTest::newRow("model fitted, a hair better")
            << memoryModelText({Outcome::Fitted, 800, 0.002})
            << QStringLiteral("记忆模型：按你的 800 次作答拟合，预测误差比默认参数低 1%");
        QTest::newRow("model not better")
            << memoryModelText({Outcome::NotBetter, 1200, 0})
            << QStringLiteral("记忆模型：默认参数（按你的 1,200 次作答拟合，没有比它更准）");
        QTest::newRow("model, too few") << memoryModelText({Outcome::TooFew, 300, 0})
                                        << QStringLiteral("记忆模型：默认参数（作答还不够多）");
        QTest::newRow("model, no fit yet")
            << memoryModelText({}) << QStringLiteral("记忆模型：默认参数（作答还不够多）");
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(ReadinessTest)
#include "tst_readiness.moc"
