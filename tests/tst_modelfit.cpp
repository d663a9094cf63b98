#include "RecordGenerator.h"
#include "practice/LearningMemory.h"
#include "practice/ModelFit.h"
#include "practice/ProgressStore.h"
#include "practice/StudyDay.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// 2026-12-16 10:00 local time.
qint64 morning(int daysLater = 0)
{
    // Days are added to the date, not as milliseconds, so the time stays 10:00 local across a
    // clock change.
    return QDateTime(QDate(2026, 12, 16).addDays(daysLater), QTime(10, 0)).toMSecsSinceEpoch();
}

// The generated histories as the record keeps them: question G<n>, its
// answers on their days from `morning()` on, a minute apart within a day.
QList<AnswerRecord> answersOf(const std::vector<FsrsFit::History>& histories)
{
    // Codes count from 1, so index 0 becomes G1. The index also serves as a minute offset, which
    // keeps different questions answered on one day apart: with 300 questions the last one's first
    // answer of a day falls 299 minutes after 10:00, at 14:59.
    QList<AnswerRecord> answers;
    for (std::size_t question = 0; question < histories.size(); ++question) {
        int sameDay = 0;
        long long lastDay = -1;
        for (const FsrsFit::Answer& answer : histories[question]) {
            sameDay = answer.day == lastDay ? sameDay + 1 : 0;
            lastDay = answer.day;
            AnswerRecord& record = answers.emplace_back();
            record.code = QStringLiteral("G%1").arg(question + 1);
            record.answeredAtMs = morning(int(answer.day)) + (qint64(question) + sameDay * 1000) * 60 * 1000;
            record.correct = answer.correct;
            record.chosen = QStringLiteral("A");
            record.mode = AnswerMode::Review;
        }
    }
    return answers;
}

// Right or wrong rests on the flag alone: the chosen option is "A" for wrong answers too.
AnswerRecord answer(const QString& code, qint64 atMs, bool correct)
{
    AnswerRecord record;
    record.code = code;
    record.answeredAtMs = atMs;
    record.correct = correct;
    record.chosen = QStringLiteral("A");
    record.mode = AnswerMode::Review;
    return record;
}

} // namespace

class ModelFitTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init(), which deletes the previous folder, so no record or kept weights reach
    // the next test or row.
    std::unique_ptr<QTemporaryDir> m_dir;
    qint64 m_now = 0;

    QString dataFolder() const { return m_dir->path(); }
    LearningMemory::Clock clock()
    {
        // Captures the fixture, not the value: a LearningMemory already built sees later changes
        // to m_now.
        return [this] { return m_now; };
    }
    // A record holding `answers`, merged in as an import does.
    std::unique_ptr<LearningMemory> memoryWith(const QList<AnswerRecord>& answers)
    {
        // Lives until the return, since the import still reads the file in it.
        QTemporaryDir elsewhere;
        {
            // The inner scope closes this store before its file is imported.
            ProgressStore store(elsewhere.path());
            store.open();
            store.record(answers, {});
        }
        auto memory = std::make_unique<LearningMemory>(dataFolder(), clock());
        memory->open();
        memory->importFrom(QDir(elsewhere.path()).filePath(ProgressStore::fileName()));
        return memory;
    }
    QList<AnswerRecord> storedAnswers() const
    {
        // Opens a store of its own on the folder, so it shows what has been written there, not
        // what a LearningMemory holds in memory.
        ProgressStore store(dataFolder());
        store.open();
        return store.answers();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_now = morning();
    }

    void weightsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        const FsrsFit::Weights fitted = RecordGenerator::fastForgetter();
        const QString kept = ModelFit::weightsText(fitted);
        QTest::newRow("as kept") << kept << true;
        QTest::newRow("none") << QString() << false;
        // Fields 0 to 19 are the first twenty, one fewer than a full set of 21.
        QTest::newRow("one short") << kept.section(u' ', 0, 19) << false;
        QTest::newRow("one more") << kept + QStringLiteral(" 0.5") << false;
        // The bad word takes the place of the last weight, so the count is right and only the word
        // itself can cause the refusal.
        QTest::newRow("not a number") << kept.section(u' ', 0, 19) + QStringLiteral(" x") << false;
        QTest::newRow("outside its bounds") << QStringLiteral("0.0001 ") + kept.section(u' ', 1) << false;
        // Ordered comparisons with NaN are false, so a check that only asks "below the minimum or
        // above the maximum" would let it through.
        QTest::newRow("not a number at all") << QStringLiteral("nan ") + kept.section(u' ', 1) << false;
    }
    // Weights kept in the settings read back exactly; any other text leaves
    // the schedule on the published weights.
    void weightsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        const std::optional<FsrsFit::Weights> weights = ModelFit::weightsFromText(text);
        // A failed QCOMPARE returns from the test, so the optional is only dereferenced when it
        // holds weights.
        QCOMPARE(weights.has_value(), read);
        if (read)
            QCOMPARE(*weights, RecordGenerator::fastForgetter());
    }

    // The fit takes each question's answers in the order of their times, on
    // their study days, one dated after now as given now; the answers to a
    // version of a question before the bank's make a history apart.
    void historiesInTimeOrder()
    {
        const qint64 now = morning(5);
        QList<AnswerRecord> answers{
            answer(QStringLiteral("B"), morning(3), false), answer(QStringLiteral("A"), morning(2), true),
            answer(QStringLiteral("B"), morning(1), true),  answer(QStringLiteral("A"), morning(40), false),
            answer(QStringLiteral("A"), morning(0), true),  answer(QStringLiteral("B"), morning(4), true),
        };
        // B was answered twice as it was, then as the bank has it now.
        answers[0].version = 7;
        answers[2].version = 7;
        answers[5].version = 8;
        const QuestionVersions versions({{QStringLiteral("B"), {QStringLiteral("B"), 8, 7, morning(4), false}}});
        const std::vector<FsrsFit::History> histories = ModelFit::historiesOf(answers, now, versions);
        const long long day = StudyDay::of(morning());
        const std::vector<FsrsFit::History> expected{
            {{day, true}, {day + 2, true}, {day + 5, false}},
            {{day + 1, true}, {day + 3, false}},
            {{day + 4, true}},
        };
        QCOMPARE(histories.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(histories[i].size(), expected[i].size());
            for (std::size_t j = 0; j < expected[i].size(); ++j) {
                QCOMPARE(histories[i][j].day, expected[i][j].day);
                QCOMPARE(histories[i][j].correct, expected[i][j].correct);
            }
        }
    }

    // A record of a candidate who forgets faster than the defaults say: the
    // fit runs beside the drill, its weights are taken with the memory they
    // make of every answer, those given while it ran too, and they are the
    // schedule's at the next start.
    void fitTakenWithTheAnswersGivenMeanwhile()
    {
        // The fixed seed gives the same histories on each run, which the threshold on the gain
        // below relies on.
        const QList<AnswerRecord> generated = answersOf(RecordGenerator::histories(
            Fsrs::Model(RecordGenerator::fastForgetter()), {.questions = 300, .days = 60, .seed = 5}));
        m_now = morning(61);
        std::unique_ptr<LearningMemory> memory = memoryWith(generated);
        memory->setFitsInBackground(true);
        QVERIFY(memory->fitIsDue());
        QVERIFY(memory->hasWorkWaiting());
        QCOMPARE(memory->modelState().outcome, LearningMemory::ModelState::Outcome::None);

        memory->startFitIfDue();
        // One answer to a question the fit has read and one to a question new to the record, a
        // minute apart, both between the start and the end of the fit.
        memory->recordAnswer(QStringLiteral("G1"), false, QStringLiteral("B"), 10, AnswerMode::Review);
        m_now += 60 * 1000;
        memory->recordAnswer(QStringLiteral("NEW"), true, QStringLiteral("A"), 10, AnswerMode::Practice);
        memory->finishFit();

        const LearningMemory::ModelState state = memory->modelState();
        QCOMPARE(state.outcome, LearningMemory::ModelState::Outcome::Fitted);
        // The count covers the answers present when the fit began. The two given since are left
        // out here, yet must be in the memory compared below.
        QCOMPARE(state.answers, qint64(generated.size()));
        QVERIFY2(state.gain > 0.01, qPrintable(QString::number(state.gain)));
        QVERIFY(memory->model().weights() != Fsrs::DefaultWeights);
        QVERIFY(!memory->fitIsDue());

        // Replaying the stored answers from the start under the fitted model must give the same
        // memory and calibration as the running object reached.
        const LearningMemory::Replayed expected
            = LearningMemory::replay(storedAnswers(), memory->retention(), m_now, {}, memory->model());
        QCOMPARE(memory->memory(), expected.memory);
        for (int bin = 0; bin < ChanceCalibration::Bins; ++bin) {
            for (int span = 0; span < ChanceCalibration::Spans; ++span)
                QCOMPARE(memory->calibration().group({bin, span}), expected.calibration.group({bin, span}));
        }

        // Copied before the object is destroyed. The reset also ends the first memory's use of the
        // folder before a second one opens it.
        const FsrsFit::Weights weights = memory->model().weights();
        memory.reset();
        LearningMemory again(dataFolder(), clock());
        again.open();
        QCOMPARE(again.model().weights(), weights);
        QCOMPARE(again.memory(), expected.memory);
        ProgressStore store(dataFolder());
        store.open();
        QVERIFY(store.memoryAgrees());
    }

    void fitDue_data()
    {
        QTest::addColumn<int>("answersAfterTheFit");
        QTest::addColumn<bool>("due");
        QTest::newRow("a few") << 10 << false;
        // The two rows around FitEvery pin the limit: one answer fewer is not due, exactly that
        // many is.
        QTest::newRow("one short") << int(LearningMemory::FitEvery) - 1 << false;
        QTest::newRow("enough") << int(LearningMemory::FitEvery) << true;
    }
    // Too few answers a day apart to judge a fit: the defaults stay, and the
    // next fit comes after as many answers again.
    void fitDue()
    {
        QFETCH(int, answersAfterTheFit);
        QFETCH(bool, due);
        QList<AnswerRecord> sameDay;
        // Spread over 50 questions a second apart, so all fall in one morning and no question has
        // answers on two days. They end before m_now, an hour later, while FitEvery is at most
        // 3600.
        for (int i = 0; i < int(LearningMemory::FitEvery); ++i)
            sameDay.append(answer(QStringLiteral("Q%1").arg(i % 50), morning() + i * 1000, i % 4 != 0));
        m_now = morning() + 3600 * 1000;
        std::unique_ptr<LearningMemory> memory = memoryWith(sameDay);
        // Being due depends on the number of answers, not on whether they can be judged, so the
        // fit starts and then reports TooFew.
        QVERIFY(memory->fitIsDue());
        memory->startFit();
        memory->finishFit();
        const LearningMemory::ModelState state = memory->modelState();
        QCOMPARE(state.outcome, LearningMemory::ModelState::Outcome::TooFew);
        // A fit without a result still notes how many answers it saw; the wait for the next one
        // counts from there.
        QCOMPARE(state.answers, LearningMemory::FitEvery);
        QCOMPARE(memory->model().weights(), Fsrs::DefaultWeights);

        // The clock stands still here, and questions repeat after 50 answers; each call must still
        // count.
        for (int i = 0; i < answersAfterTheFit; ++i)
            memory->recordAnswer(QStringLiteral("Q%1").arg(i % 50), true, QStringLiteral("A"), 10, AnswerMode::Review);
        QCOMPARE(memory->fitIsDue(), due);
    }

    // An import while a fit reads the record: the fit is dropped, the merged
    // record kept as merged, and a fit of it is due at once.
    void importStopsARunningFit()
    {
        const QList<AnswerRecord> generated = answersOf(RecordGenerator::histories(
            Fsrs::Model(RecordGenerator::fastForgetter()), {.questions = 300, .days = 60, .seed = 6}));
        QTemporaryDir other;
        QVERIFY(other.isValid());
        {
            ProgressStore theirs(other.path());
            theirs.open();
            // A code the generated record lacks, so the merge adds exactly one answer.
            theirs.record({answer(QStringLiteral("THEIRS"), morning(10), true)}, {});
        }
        m_now = morning(61);
        std::unique_ptr<LearningMemory> memory = memoryWith(generated);
        memory->startFit();
        memory->importFrom(QDir(other.path()).filePath(ProgressStore::fileName()));
        // Finishing after the import must bring in nothing from the dropped fit: the outcome stays
        // None and the weights stay the defaults.
        memory->finishFit();
        QCOMPARE(memory->modelState().outcome, LearningMemory::ModelState::Outcome::None);
        QCOMPARE(memory->model().weights(), Fsrs::DefaultWeights);
        QCOMPARE(storedAnswers().size(), generated.size() + 1);
        QVERIFY(memory->fitIsDue());
        memory->startFit();
        memory->finishFit();
        // The extra answer in the count shows that the second fit read the merged record.
        QCOMPARE(memory->modelState().answers, qint64(generated.size()) + 1);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included after it because
// the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(ModelFitTest)
#include "tst_modelfit.moc"
