#include "ExamTestBanks.h"
#include "TestFiles.h"
#include "practice/AnswerPace.h"
#include "practice/DayPlan.h"
#include "practice/LearningMemory.h"
#include "practice/PracticeSession.h"
#include "practice/StudyDay.h"
#include "readiness/ExamDayPlan.h"
#include "readiness/PlanText.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

// 2026-12-16 10:00 local time, or as many days later.
qint64 morning(int daysLater = 0)
{
    return QDateTime(QDate(2026, 12, 16).addDays(daysLater), QTime(10, 0)).toMSecsSinceEpoch();
}

const qint64 Today = QDate(2026, 12, 16).toJulianDay();

QString isoDate(qint64 day)
{
    return QDate::fromJulianDay(day).toString(Qt::ISODate);
}

int newOf(const QList<PlanDay>& days)
{
    return std::accumulate(days.cbegin(), days.cend(), 0,
                           [](int sum, const PlanDay& day) { return sum + day.newQuestions; });
}

// A question seen once, long ago, whose schedule waits past the exam (a
// low target when it was answered), but whose recall on the exam day, 30
// days after its answer, falls below 90 %.
MemoryRecord seenLongAgo(const QString& code, qint64 lastDay, qint64 dueDay)
{
    return MemoryRecord{code, 20, 5, lastDay, dueDay, 1, 0, 0, true, true};
}

} // namespace

class PlanTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_now = 0;

    QString dataFolder() const { return m_dir->path(); }
    void writeBank(const QByteArray& bank) { TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), bank); }
    std::unique_ptr<PracticeSession> startedSession()
    {
        auto session
            = std::make_unique<PracticeSession>(dataFolder(), AnswerShuffler(20261216), [this] { return m_now; });
        session->startUp();
        return session;
    }
    // Answers take 7.95 s, the middle of the pace's step.
    static void answer(PracticeSession& session, int number, bool right, qint64 durationMs = 7950)
    {
        session.learningMemory().recordAnswer(QStringLiteral("S%1").arg(number), right, QStringLiteral("A"), durationMs,
                                              AnswerMode::Practice);
    }
    static ExamDayPlan planOf(const ReadinessOutline& outline, const ReadinessRecord& record, qint64 examDay,
                              int minutes, double retention = 0.9)
    {
        return examDayPlanOf(outline, record,
                             PlanSettings{examDay, ExamClass::A, minutes, AnswerPace::DefaultSeconds, retention, {}});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_now = morning();
    }

    // New questions end a week before the exam, or today when that is past;
    // a day's share is even over the days left, rounded up; reviews come
    // first within the day's answers.
    void dayShares_data()
    {
        QTest::addColumn<int>("daysOut");
        QTest::addColumn<int>("unseen");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("lastNewIn"); // days after today
        QTest::addColumn<int>("reviews");
        QTest::addColumn<int>("newQuestions");
        QTest::newRow("30 days out") << 30 << 100 << 225 << 10 << 23 << 10 << 5;
        QTest::newRow("a week and a day") << 8 << 100 << 225 << 0 << 1 << 0 << 50;
        QTest::newRow("within the week") << 3 << 100 << 225 << 0 << 0 << 0 << 100;
        QTest::newRow("tomorrow") << 1 << 7 << 225 << 3 << 0 << 3 << 7;
        QTest::newRow("nothing new left") << 30 << 0 << 225 << 3 << 23 << 3 << 0;
        QTest::newRow("reviews fill the day") << 30 << 100 << 75 << 80 << 23 << 75 << 0;
        QTest::newRow("reviews leave room") << 3 << 100 << 75 << 50 << 0 << 50 << 25;
    }
    void dayShares()
    {
        QFETCH(int, daysOut);
        QFETCH(int, unseen);
        QFETCH(int, capacity);
        QFETCH(int, due);
        QFETCH(int, lastNewIn);
        QFETCH(int, reviews);
        QFETCH(int, newQuestions);
        const qint64 lastNew = DayPlan::lastNewDay(Today, Today + daysOut);
        QCOMPARE(lastNew - Today, qint64(lastNewIn));
        const DayPlan::Split split = DayPlan::split(due, DayPlan::newQuota(Today, lastNew, unseen), capacity);
        QCOMPARE(split.reviews, reviews);
        QCOMPARE(split.newQuestions, newQuestions);
    }

    void minutesAndAnswers()
    {
        QCOMPARE(DayPlan::questionsIn(30, 8), 225);
        QCOMPARE(DayPlan::questionsIn(10, 7), 85);
        QCOMPARE(DayPlan::minutesOf(225, 8), 30);
        QCOMPARE(DayPlan::minutesOf(226, 8), 31);
        QCOMPARE(DayPlan::minutesOf(0, 8), 0);
    }

    // The default time until 50 answers; then the median, long answers
    // counted as ten minutes, answers without a time not at all.
    void answerPace_data()
    {
        QTest::addColumn<QList<qint64>>("durations");
        QTest::addColumn<double>("seconds");
        QTest::newRow("none") << QList<qint64>() << 8.0;
        QTest::newRow("49 answers") << QList<qint64>(49, 3000) << 8.0;
        QTest::newRow("50 answers") << QList<qint64>(50, 3000) << 3.05;
        QList<qint64> mixed(30, 5000);
        mixed += QList<qint64>(31, 20000);
        QTest::newRow("the median") << mixed << 20.05;
        QList<qint64> away(30, 5000);
        away += QList<qint64>(31, 3'600'000);
        QTest::newRow("an hour away counts ten minutes") << away << 600.05;
        QList<qint64> untimed(60, 0);
        untimed += QList<qint64>(10, 4000);
        QTest::newRow("answers without a time") << untimed << 8.0;
    }
    void answerPace()
    {
        QFETCH(QList<qint64>, durations);
        QFETCH(double, seconds);
        AnswerPace pace;
        for (const qint64 duration : durations)
            pace.add(duration, true);
        QVERIFY2(qAbs(pace.secondsPerAnswer() - seconds) < 1e-9, qPrintable(QString::number(pace.secondsPerAnswer())));
    }

    // The pace and today's counts are read from the record at a restart; a
    // question answered again the same day (the drill brings a wrong answer
    // back) makes a day's question take longer, one answered on another day
    // does not.
    void paceAndTodayKeptAcrossARestart()
    {
        writeBank(layoutBank(100, 0));
        {
            auto session = startedSession();
            for (int i = 1; i <= 60; ++i)
                answer(*session, i, true, 12000);
            m_now = morning(1);
            answer(*session, 1, true, 12000); // seen before
            m_now += 12000;
            answer(*session, 61, true, 12000); // new
            m_now += 12000;
            answer(*session, 61, true, 12000); // again: still one new question
            QCOMPARE(session->learningMemory().todayCounts().firstSeen, 1);
            QCOMPARE(session->learningMemory().todayCounts().reviewed, 1);
            QCOMPARE(session->learningMemory().secondsPerQuestion(), 12.05 * 63 / 62);
        }
        auto session = startedSession();
        const LearningMemory& memory = session->learningMemory();
        QCOMPARE(memory.todayCounts().firstSeen, 1);
        QCOMPARE(memory.todayCounts().reviewed, 1);
        QVERIFY(qAbs(memory.secondsPerAnswer() - 12.05) < 1e-9);
        QCOMPARE(memory.secondsPerQuestion(), 12.05 * 63 / 62);
        m_now += 12000;
        answer(*session, 61, false, 12000); // a third time today, after the restart
        QCOMPARE(memory.secondsPerQuestion(), 12.05 * 64 / 62);
        m_now = morning(2);
        QCOMPARE(memory.todayCounts().firstSeen, 0);
    }

    void todayStates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("line");
        // A result recorded of the real exam, "A" passed and "a" not, of its class.
        QTest::addColumn<QString>("result");
        const QString thirtyDaysOut = QStringLiteral("今天：复习 0 题 · 新学 5 题 · 约 1 分钟 · 距考试 30 天");
        QTest::newRow("no date") << QString() << QString() << QString();
        QTest::newRow("no date at all") << QStringLiteral("soon") << QString() << QString();
        QTest::newRow("the exam today") << isoDate(Today) << QStringLiteral("今天考试") << QString();
        QTest::newRow("the exam past") << isoDate(Today - 1) << QStringLiteral("考试日期已过") << QString();
        QTest::newRow("30 days out") << isoDate(Today + 30) << thirtyDaysOut << QString();
        QTest::newRow("class A passed") << isoDate(Today + 30) << QStringLiteral("考试已通过，计划结束")
                                        << QStringLiteral("A");
        QTest::newRow("class A failed") << isoDate(Today + 30) << thirtyDaysOut << QStringLiteral("a");
        QTest::newRow("another class passed") << isoDate(Today + 30) << thirtyDaysOut << QStringLiteral("B");
    }
    void todayStates()
    {
        QFETCH(QString, date);
        QFETCH(QString, line);
        QFETCH(QString, result);
        writeBank(layoutBank(100, 0));
        auto session = startedSession();
        session->learningMemory().setSetting(Settings::ExamDate, date);
        if (!result.isEmpty())
            QVERIFY(session->learningMemory().recordExamResult(
                ExamResultRecord{result.toUpper(), Today - 10, std::nullopt, result.at(0).isUpper()}));
        QCOMPARE(todayLine(session->todayPlan()), line);
    }

    // Today's line counts down as questions are answered, in any mode, and
    // the review mode brings the plan's new questions; the next day, the
    // questions answered wrong are due.
    void todayCountsDown()
    {
        writeBank(layoutBank(100, 0));
        auto session = startedSession();
        session->learningMemory().setSetting(Settings::ExamDate, isoDate(Today + 30));
        session->setMode(StudyMode::Review);
        QCOMPARE(session->allList().size(), 5);
        answer(*session, 1, false);
        answer(*session, 2, true);
        QCOMPARE(todayLine(session->todayPlan()),
                 QStringLiteral("今天：复习 0 题 · 新学 3 题 · 约 1 分钟 · 距考试 30 天"));
        for (int i = 3; i <= 5; ++i)
            answer(*session, i, true);
        QVERIFY(session->todayPlan().done());
        QCOMPARE(todayLine(session->todayPlan()), QStringLiteral("今天的计划已完成"));
        // More than the plan asks does not take tomorrow's share away before tomorrow.
        answer(*session, 6, true);
        QVERIFY(session->todayPlan().done());

        m_now = morning(1);
        const TodayPlan tomorrow = session->todayPlan();
        QCOMPARE(tomorrow.reviews, 1);      // S1, answered wrong
        QCOMPARE(tomorrow.newQuestions, 5); // 94 over the 23 days to the cut-off
        QCOMPARE(tomorrow.daysLeft, 29);
    }

    // With too few minutes the reviews come first; the rest waits.
    void aShortDayTakesReviewsFirst()
    {
        writeBank(layoutBank(200, 0));
        auto session = startedSession();
        LearningMemory& memory = session->learningMemory();
        for (int i = 1; i <= 100; ++i)
            answer(*session, i, false);
        memory.setSettings(
            Settings::Changes().set(Settings::ExamDate, isoDate(Today + 4)).set(Settings::MinutesPerDay, 10));
        m_now = morning(1);
        // 100 due, 75 answers of 7.95 s in 10 minutes.
        const TodayPlan plan = session->todayPlan();
        QCOMPARE(plan.reviews, 75);
        QCOMPARE(plan.newQuestions, 0);
        QCOMPARE(plan.minutes, 10);
    }

    // Every question is first seen by the cut-off a week before the exam,
    // the reviews follow, and the chance on the day is higher for keeping to
    // the plan than for stopping; the same record gives the same plan.
    void aPlanThatFits()
    {
        const ReadinessOutline outline(std::make_shared<const Bank>(Bank::fromContent(layoutBank(300, 60))));
        const ReadinessRecord record{{}, morning(), Today, {}, {}};
        const ExamDayPlan plan = planOf(outline, record, Today + 30, 240);
        QVERIFY(plan.fits);
        QCOMPARE(plan.days.size(), 30);
        QCOMPARE(plan.days.constFirst().day, Today);
        QCOMPARE(newOf(plan.days), 360);
        QCOMPARE(newOf(plan.days.mid(24)), 0);
        QCOMPARE(plan.days.at(0).newQuestions, 15); // 360 over 24 days
        QVERIFY(plan.days.at(1).reviews > 0);
        QVERIFY(plan.canFill);
        QVERIFY2(plan.passKept > 0.9, qPrintable(QString::number(plan.passKept)));
        // Without answers every chance is as uncertain as can be: the range
        // of the shared error is wide, but not so wide as to pass by guessing.
        QVERIFY2(plan.passStopped < 0.3, qPrintable(QString::number(plan.passStopped)));
        QVERIFY(planOf(outline, record, Today + 30, 240).days == plan.days);
        QCOMPARE(planShortLine(plan, 240), QString());
    }

    // Too few minutes: the least that would do, and the first exam date the
    // minutes set would reach; each the edge between fitting and not.
    void aPlanThatDoesNotFit()
    {
        const ReadinessOutline outline(std::make_shared<const Bank>(Bank::fromContent(layoutBank(300, 60))));
        const ReadinessRecord record{{}, morning(), Today, {}, {}};
        const ExamDayPlan plan = planOf(outline, record, Today + 10, 10);
        QVERIFY(!plan.fits);
        QVERIFY(plan.neededMinutes > 10);
        QVERIFY(planOf(outline, record, Today + 10, plan.neededMinutes).fits);
        QVERIFY(!planOf(outline, record, Today + 10, plan.neededMinutes - 1).fits);
        QVERIFY(plan.reachableDay);
        QVERIFY(planOf(outline, record, *plan.reachableDay, 10).fits);
        QVERIFY(!planOf(outline, record, *plan.reachableDay - 1, 10).fits);
        QCOMPARE(planShortLine(plan, 10),
                 QStringLiteral("每天 10 分钟不够：需要约 %1 分钟，或把考试推迟到 %2")
                     .arg(plan.neededMinutes)
                     .arg(shortDate(*plan.reachableDay)));
        // What the minutes hold is learnt; the rest waits past the cut-off.
        QVERIFY(newOf(plan.days) < 360);
        for (const PlanDay& day : plan.days)
            QVERIFY(day.reviews + day.newQuestions <= DayPlan::questionsIn(10, AnswerPace::DefaultSeconds));
    }

    // In the last week a question the schedule leaves for later, but whose
    // recall on the day would fall below the target, is reviewed: by the
    // plan, by today's line and by the review mode.
    void weakQuestionsComeDueInTheLastWeek()
    {
        writeBank(layoutBank(2, 0));
        auto session = startedSession();
        answer(*session, 1, true);
        answer(*session, 2, true);
        const ReadinessOutline outline(session->bank());
        QHash<QString, MemoryRecord> memory;
        for (const QString& code : {QStringLiteral("S1"), QStringLiteral("S2")})
            memory.insert(code, seenLongAgo(code, Today - 25, Today + 40));
        const ReadinessRecord record{memory, morning(), Today, {}, {}};
        const ExamDayPlan plan = planOf(outline, record, Today + 5, 30);
        QCOMPARE(plan.days.size(), 5);
        QCOMPARE(plan.days.at(0).reviews, 2);
        QVERIFY(plan.fits);
        // Far from the exam the same questions wait for their day.
        const ExamDayPlan early = planOf(outline, record, Today + 20, 30);
        QCOMPARE(early.days.at(0).reviews, 0);

        // The record's own memory of the two: answered today with a short
        // stability, due when recall falls to 80 %; the day before, far from
        // the exam, they wait; four days before it, their recall on the day
        // would be below 80 %.
        LearningMemory& learning = session->learningMemory();
        learning.setRetention(0.8);
        learning.setSetting(Settings::ExamDate, isoDate(Today + 25));
        const qint64 due = learning.memory().value(QStringLiteral("S1")).dueDay;
        m_now = morning(int(due - Today) - 1);
        QCOMPARE(session->todayPlan().reviews, 0);
        learning.setSetting(Settings::ExamDate, isoDate(due + 4));
        QCOMPARE(session->todayPlan().reviews, 2);
        session->setMode(StudyMode::Review);
        QCOMPARE(session->allList().size(), 2);
        // Answered wrong, S1 stays weak for the day, but is done for today.
        answer(*session, 1, false);
        QCOMPARE(session->todayPlan().reviews, 1);
    }

    // An import takes the plan's settings the record has not set, and keeps
    // those it has.
    void importTakesThePlanOnce()
    {
        writeBank(layoutBank(10, 0));
        const QString exported = m_dir->filePath(QStringLiteral("exported.db"));
        {
            auto session = startedSession();
            answer(*session, 1, true);
            session->learningMemory().setSettings(Settings::Changes()
                                                      .set(Settings::ExamDate, isoDate(Today + 20))
                                                      .set(Settings::ExamClassLetter, QStringLiteral("B"))
                                                      .set(Settings::MinutesPerDay, 45)
                                                      .set(Settings::NewPerDay, 12));
            session->learningMemory().exportTo(exported);
        }
        QTemporaryDir other;
        QTemporaryDir own;
        for (const QTemporaryDir* folder : {&other, &own}) {
            LearningMemory memory(folder->path(), [this] { return m_now; });
            memory.open();
            if (folder == &own)
                memory.setSetting(Settings::ExamDate, isoDate(Today + 9));
            memory.importFrom(exported);
            const bool kept = folder == &own;
            QCOMPARE(memory.setting(Settings::ExamDate), isoDate(Today + (kept ? 9 : 20)));
            QCOMPARE(memory.setting(Settings::ExamClassLetter), QStringLiteral("B"));
            QCOMPARE(memory.setting(Settings::MinutesPerDay), 45);
            // Not a setting of the plan: this computer's own.
            QCOMPARE(memory.newPerDay(), 30);
        }
    }
};

QTEST_GUILESS_MAIN(PlanTest)
#include "tst_plan.moc"
