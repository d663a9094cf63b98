/*
 * Holds the memory of each question in RAM, moves it with every answer, and writes the changes to
 * the store when it can. A change first updates the members, then goes into a pending container,
 * and flush() hands these to the store and empties them, so a failed write loses nothing held
 * here. Memory and calibration are derived data: replay() computes them from the answers by the
 * same afterAnswer() step a live answer takes, and m_needsRebuild makes the next flush that
 * succeeds do so. A model fit works beside this on the written record; takeFit() adopts its result
 * and applies the answers given meanwhile. open() comes first, as the other methods work on what
 * it loads.
 */
#include "practice/LearningMemory.h"

#include "files/IoError.h"
#include "practice/AnswerOrder.h"
#include "practice/ModelFit.h"
#include "practice/ScoreChance.h"
#include "practice/StudyDay.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The same two ratings as in the fit, so that fitted weights predict what this schedule computes;
// the two mappings must change together. Hard and Easy never arise here.
Fsrs::Rating ratingOf(bool correct)
{
    return correct ? Fsrs::Rating::Good : Fsrs::Rating::Again;
}

// Starts from an empty check, so a reload counts no mock twice; recordMock() adds later ones one
// at a time.
PaperCheck paperCheckOf(const QList<MockRecord>& mocks)
{
    PaperCheck check;
    for (const MockRecord& mock : mocks)
        check.add(mock);
    return check;
}

} // namespace

LearningMemory::Clock LearningMemory::systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

LearningMemory::LearningMemory(const QString& dataFolder, Clock clock)
    : m_store(dataFolder)
    , m_clock(std::move(clock))
{
}

// Defined where ModelFit is a complete type, which deleting the fit held by m_fit needs.
LearningMemory::~LearningMemory() = default;

// The order matters: the settings are loaded before the model, whose weights are one of them, and
// memory and model before reschedule() and countAnswersKept(), which read them. An IoError ends
// the loading where it stands; what comes after keeps the values it had, and the error becomes the
// notice.
void LearningMemory::open()
{
    QString notice;
    m_store.open(&notice);
    if (!notice.isEmpty())
        m_notice = notice;
    try {
        m_memory = m_store.memory();
        // restore() puts kept sums into an empty calibration, so that opening again does not mix
        // them with older ones.
        m_calibration = ChanceCalibration();
        for (const CalibrationRecord& group : m_store.calibration())
            m_calibration.restore(group.place, group.sums);
        m_favourites = m_store.favourites();
        m_notes = noteTexts(m_store.notes());
        m_versions = QuestionVersions(m_store.questionVersions());
        m_paperCheck = paperCheckOf(m_store.mocksWithoutQuestions());
        m_examResults = m_store.examResults();
        m_settings = m_store.settings();
        // A text that does not give weights falls back to the defaults.
        m_model
            = Fsrs::Model(ModelFit::weightsFromText(setting(Settings::ModelWeights)).value_or(Fsrs::DefaultWeights));
        // A last answer on a later day than today (the clock was put right
        // since) moves the schedule; one later on the same day does not.
        const qint64 day = today();
        const bool fromTheFuture = std::any_of(m_memory.cbegin(), m_memory.cend(),
                                               [day](const MemoryRecord& record) { return record.lastDay > day; });
        // Only asks for the rebuild; the next flush that can write does it. memoryAgrees() is not
        // called when a future day has already decided.
        m_needsRebuild = fromTheFuture || !m_store.memoryAgrees();
        // Brings due days into line with the retention and weights just loaded. The moved ones are
        // queued, not yet written.
        reschedule();
        countAnswersKept();
    } catch (const IoError& error) {
        m_notice = error.message();
    }
}

// Every stability and difficulty depends on the weights, so a change replays all answers: the flag
// set here lets flush() recompute under the new model. If that write fails the flag stays, and a
// later flush tries again.
void LearningMemory::setModelWeights(const std::array<double, 21>& weights)
{
    if (weights == m_model.weights())
        return;
    stopFit();
    m_model = Fsrs::Model(weights);
    m_needsRebuild = true;
    setSetting(Settings::ModelWeights, weights == Fsrs::DefaultWeights ? QString() : ModelFit::weightsText(weights));
    flush();
}

// Counts the reviews in memory, so answers to a version of a question other than the current one
// are left out.
qint64 LearningMemory::answerCount() const
{
    qint64 count = 0;
    for (const MemoryRecord& record : m_memory)
        count += record.reviews;
    return count;
}

// After a failed fit, FitEvery more answers must come in before the next try, even when a fit is
// wanted. Otherwise a fit is due when wanted, or when the count has moved by FitEvery since the
// last one. The distance is absolute because a corrected bank can lower the count.
bool LearningMemory::fitIsDue() const
{
    if (!m_store.exists())
        return false;
    const qint64 count = answerCount();
    if (m_fitFailedAt >= 0 && count - m_fitFailedAt < FitEvery)
        return false;
    return m_fitWanted || std::abs(count - setting(Settings::ModelFitAnswers)) >= FitEvery;
}

void LearningMemory::startFit()
{
    if (m_fit || !m_store.exists())
        return;
    // The fit reads the record as written: what waits must be in it.
    if (!flush() || waitingAnswers() > 0 || m_needsRebuild)
        return;
    // The job gets copies and its replay does not capture this, so the fit uses no member that
    // answers may change while it works.
    ModelFit::Job job;
    job.recordPath = m_store.path();
    job.throughAnswerId = m_store.lastAnswerId();
    job.nowMs = now();
    job.current = m_model.weights();
    job.versions = m_versions;
    job.replay = [retention = retention(), nowMs = job.nowMs, severalRight = m_severalRight,
                  versions = m_versions](const QList<AnswerRecord>& answers, const Fsrs::Model& model) {
        return derivedFrom(replay(answers, retention, nowMs, severalRight, model, versions));
    };
    // From here answerNow() collects each answer for takeFit(), which applies them on top of a
    // result that does not know them. The generation noted next tells whether the memory was
    // replaced in between.
    m_sinceFit.clear();
    m_fitGeneration = m_recordGeneration;
    m_fitWanted = false;
    m_fit = std::make_unique<ModelFit>(std::move(job));
}

// Blocks until the fit has ended, then takes its result on the calling thread.
void LearningMemory::finishFit()
{
    if (!m_fit)
        return;
    m_fit->wait();
    takeFit();
}

// A finished fit whose result is not yet taken still sits in m_fit, but does not count as running.
bool LearningMemory::fitIsRunning() const
{
    return m_fit && !m_fit->result();
}

// Drops the fit together with any result not yet taken, and asks for another one. The collected
// answers go too: they belong to this fit alone.
void LearningMemory::stopFit()
{
    if (!m_fit)
        return;
    m_fit.reset();
    m_sinceFit.clear();
    m_fitWanted = true;
}

// Does nothing while the result is not there. A cancelled or outdated result asks for a new fit, a
// failed one notes the answer count, one without a derived record changes settings only, and the
// rest replace model and memory.
void LearningMemory::takeFit()
{
    if (!m_fit)
        return;
    // Copied out of the fit, which is destroyed a few lines below.
    std::optional<ModelFit::Result> result = m_fit->result();
    if (!result)
        return;
    m_fit.reset();
    // Taken out before the branches below, so that the list is empty whichever of them returns.
    const QList<GivenAnswer> since = std::exchange(m_sinceFit, {});
    if (result->cancelled || m_fitGeneration != m_recordGeneration) {
        // It read a record that has been computed again since.
        m_fitWanted = true;
        return;
    }
    if (!result->failure.isEmpty()) {
        // The schedule keeps its weights; the record's own failures are told
        // by its writes.
        m_fitFailedAt = answerCount();
        return;
    }
    const FsrsFit::Result& fit = result->fit;
    // fit() leaves defaultHeldOutLoss at 0 when it returns before comparing. Under its default
    // options 150 predicted answers, fewer than 200, give "tooFew"; a held-out loss of 0.52
    // against 0.50 for the defaults gives "notBetter".
    const char* outcome = fit.fitted ? "fitted" : fit.defaultHeldOutLoss > 0 ? "notBetter" : "tooFew";
    Settings::Changes changes;
    // The answer count is what fitIsDue() measures from next time. The gain is a share: a held-out
    // loss of 0.45 against 0.50 stores 0.1.
    changes.set(Settings::ModelFitAnswers, result->answers)
        .set(Settings::ModelFitOutcome, QString::fromLatin1(outcome))
        .set(Settings::ModelFitGain, std::max(fit.improvement(), 0.0))
        .set(Settings::ModelWeights, fit.fitted ? ModelFit::weightsText(fit.weights) : QString());
    if (!result->derived) {
        setSettings(changes);
        ++m_revision;
        return;
    }

    // The memory the fit computed, and the answers given since, under the new model.
    m_model = Fsrs::Model(fit.weights);
    // Starts from the fit's memory and calibration, not from those of now, which were computed
    // under the old weights.
    Replayed replayed;
    for (const MemoryRecord& record : std::as_const(result->derived->memory))
        replayed.memory.insert(record.code, record);
    for (const CalibrationRecord& group : std::as_const(result->derived->calibration))
        replayed.calibration.restore(group.place, group.sums);
    // In the order they were given, since each step builds on the state the one before left.
    for (const GivenAnswer& given : since) {
        MemoryRecord before = replayed.memory.value(given.code);
        // A question first answered after the fit began has no record in the result; value() then
        // gives an empty one without its code.
        before.code = given.code;
        replayed.memory.insert(given.code,
                               afterAnswer(before, given.correct, given.atMs, m_model, retention(),
                                           m_severalRight.contains(given.code), &replayed.calibration)
                                   .record);
    }
    // Must come before reschedule(): adopt() clears m_pendingMemory, into which reschedule() puts
    // the records it moves.
    adopt(derivedFrom(replayed));
    // The fit computed due days with the retention of its start, which may have been changed
    // since.
    reschedule();
    // Put straight into m_settings, not through setSettings(), whose flush would write the weights
    // apart from the memory computed by them.
    const Settings::Stored& values = changes.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_settings.insert(it.key(), it.value());
    ++m_revision;

    // Written at once, with the weights it was computed by; when the record
    // cannot be written now, it is computed again at the next write that can.
    const bool nothingWaits = m_pendingAnswers.isEmpty() && m_pendingMocks.isEmpty() && !m_needsRebuild;
    // With answers still waiting, the memory here is ahead of the answers in the record. It is
    // then left to the rebuild, which flush() runs after writing them.
    if (nothingWaits && m_store.isUsable()) {
        try {
            // The whole memory and calibration go out in this call, so single records queued for
            // them have nothing left to add.
            m_store.replaceDerived(derivedFrom(Replayed{m_memory, m_calibration}), values);
            m_pendingMemory.clear();
            m_pendingCalibration.clear();
            return;
        } catch (const IoError& error) {
            m_lastFailure = error.message();
        }
    }
    // flush() writes these settings before it recomputes, so the new weights are handed over ahead
    // of the memory built with them.
    m_needsRebuild = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_pendingSettings.insert(it.key(), it.value());
}

// An outcome text other than these three, as before the first fit, leaves the default outcome of
// ModelState.
LearningMemory::ModelState LearningMemory::modelState() const
{
    ModelState state;
    const QString outcome = setting(Settings::ModelFitOutcome);
    if (outcome == u"fitted")
        state.outcome = ModelState::Outcome::Fitted;
    else if (outcome == u"notBetter")
        state.outcome = ModelState::Outcome::NotBetter;
    else if (outcome == u"tooFew")
        state.outcome = ModelState::Outcome::TooFew;
    state.answers = setting(Settings::ModelFitAnswers);
    state.gain = setting(Settings::ModelFitGain);
    return state;
}

// Takes the digests of the bank's questions by code and returns how many questions changed.
// Memories that counted answers to another version are replayed from the answers to the current
// one; all else stays as it was.
int LearningMemory::readBank(const QHash<QString, qint64>& digests, bool imported)
{
    const qint64 at = now();
    const QuestionVersions::Read read = m_versions.read(digests, at);
    for (const QuestionVersionRecord& version : read.kept)
        m_pendingVersions.insert(version.code, version);
    // A question named by a bank for the first time after answers to it came
    // in (a record imported before the bank) counts those given to another
    // version no more.
    QList<QString> again = read.changed;
    // A new code without a memory has no counted answers to correct, so the store is read only
    // when one of them has a memory.
    QList<QString> answeredFirst;
    for (const QString& code : read.added) {
        if (m_memory.contains(code))
            answeredFirst.append(code);
    }
    if (!answeredFirst.isEmpty()) {
        try {
            const QHash<QString, QSet<qint64>> answered = m_store.answeredVersions();
            for (const QString& code : std::as_const(answeredFirst)) {
                const QSet<qint64> versions = answered.value(code);
                // When every answer was given to the current version, the memory is already right
                // and needs no replay.
                if (std::any_of(versions.cbegin(), versions.cend(),
                                [this, &code](qint64 version) { return version != m_versions.current(code); }))
                    again.append(code);
            }
        } catch (const IoError& error) {
            // Computed from every answer as soon as the record can be read.
            m_lastFailure = error.message();
            m_needsRebuild = true;
        }
    }
    // Stopped before the replay, so that its result cannot bring back memories of the earlier
    // versions.
    if (!again.isEmpty()) {
        // A fit running read the answers as given to the versions before.
        stopFit();
        for (const QString& code : std::as_const(again))
            replayQuestion(code);
        ++m_revision;
    }
    // A bank imported before any record is kept has nothing to tell.
    if (!read.changed.isEmpty() || (imported && m_store.exists())) {
        // An import is noted even when nothing changed, then with a count of 0; a plain reading of
        // the bank is noted only when something did.
        const Settings::Stored changes = Settings::Changes()
                                             .set(Settings::BankChanged, read.changed.size())
                                             .set(Settings::BankChangedAt, at)
                                             .values();
        m_settings.insert(changes);
        m_pendingSettings.insert(changes);
        ++m_revision;
    }
    flush();
    return int(read.changed.size());
}

// The memory of the question from its answers given to the version of now:
// none after a correction; those given before when a bank is brought back;
// those of a record imported from a computer that had the new bank first.
// The calibration stays: each answer's history is what it was.
void LearningMemory::replayQuestion(const QString& code)
{
    // A queued record still counts the answers to the earlier version and must not be written.
    m_pendingMemory.remove(code);
    std::optional<MemoryRecord> again;
    try {
        // All answers, also those still waiting to be written. lastAnswers() gives the newest
        // first, so they are turned round to run oldest first.
        QList<AnswerRecord> answers = lastAnswers(code, std::numeric_limits<int>::max());
        std::reverse(answers.begin(), answers.end());
        // Only the memory of the replay is used. When no answer belongs to the current version,
        // value() gives a record with 0 reviews.
        again = replay(answers, retention(), now(), m_severalRight, m_model, m_versions).memory.value(code);
    } catch (const IoError& error) {
        // Computed from every answer as soon as the record can be read.
        m_lastFailure = error.message();
        m_needsRebuild = true;
    }
    // The code is queued either as a memory or as a reset, not as both: flush() hands over the
    // resets after the memories. A failed read also ends in the reset, and the question has no
    // memory until the rebuild.
    if (again && again->reviews > 0) {
        m_memory.insert(code, *again);
        m_pendingMemory.insert(code, *again);
        m_pendingMemoryResets.remove(code);
    } else {
        m_memory.remove(code);
        m_pendingMemoryResets.insert(code);
    }
}

// False when markSeen() has nothing to tell for the code. Otherwise the seen version is queued, so
// that the notice counts as given after a restart as well.
bool LearningMemory::takeChangeNotice(const QString& code)
{
    const std::optional<QuestionVersionRecord> seen = m_versions.markSeen(code);
    if (!seen)
        return false;
    m_pendingVersions.insert(code, *seen);
    flush();
    return true;
}

// flush() recomputes when m_needsRebuild is set, even with nothing pending.
void LearningMemory::rebuildIfNeeded()
{
    flush();
}

// Hands the notice over once; the next call gives an empty text until something new has happened.
QString LearningMemory::takeNotice()
{
    return std::exchange(m_notice, QString());
}

qint64 LearningMemory::today() const
{
    return StudyDay::of(now());
}

// The one step by which an answer moves a memory, for live answers, replay() and takeFit() alike,
// so that a rebuild agrees with what was computed live. It uses no member and changes the
// calibration only through the pointer. The step has a place only when an earlier answer gave
// something to predict from and a calibration was passed.
LearningMemory::Step LearningMemory::afterAnswer(MemoryRecord record, bool correct, qint64 atMs,
                                                 const Fsrs::Model& model, double retention, bool severalRight,
                                                 ChanceCalibration* calibration)
{
    Step step;
    const qint64 day = StudyDay::of(atMs);
    Fsrs::MemoryState state;
    if (record.reviews == 0) {
        state = model.initial(ratingOf(correct));
        record.firstCorrect = correct;
    } else {
        // A last answer dated after this one (the clock was put right since)
        // counts as given now.
        const qint64 lastDay = std::min(record.lastDay, day);
        // Done before the state moves on: the calibration compares the answer with the chance
        // predicted from the memory before it. It uses exact time while the schedule counts study
        // days, so an answer 12 hours after the last has 0.5 days here, but 0 or 1 for the model.
        if (calibration) {
            // A memory kept without the time of its last answer counts whole days.
            const double elapsed = record.lastAtMs > 0
                ? double(atMs - std::min(record.lastAtMs, atMs)) / StudyDay::DayMs
                : double(day - lastDay);
            const double recall = model.retrievability(elapsed, record.stability);
            const auto last
                = record.lastCorrect ? ChanceCalibration::LastAnswer::Right : ChanceCalibration::LastAnswer::Wrong;
            step.place = calibration->add(ScoreChance::seen(recall, severalRight), elapsed, last, correct, atMs);
        }
        // A difference of 0 days makes the model use its same-day formula.
        state = model.next({record.stability, record.difficulty}, double(day - lastDay), ratingOf(correct));
    }
    record.stability = state.stability;
    record.difficulty = state.difficulty;
    record.lastDay = day;
    record.lastAtMs = atMs;
    record.lastCorrect = correct;
    // The interval is at least 1, so a question is not due again on the day it was answered. Day
    // 100 with an interval of 5 gives 105.
    record.dueDay = day + model.nextIntervalDays(record.stability, retention);
    ++record.reviews;
    // A wrong first answer counts too, unlike in Fsrs::Card. totals() relies on this when it takes
    // reviews minus lapses as the right answers.
    if (!correct)
        ++record.lapses;
    step.record = record;
    return step;
}

// Updates day tallies, memory and calibration and queues the changes, but leaves the answer itself
// and the flush to the caller. The tallies come first because they need the number of reviews
// before this answer.
void LearningMemory::answerNow(const QString& code, bool correct, qint64 atMs)
{
    MemoryRecord before = m_memory.value(code);
    before.code = code;
    const qint64 day = StudyDay::of(atMs);
    // The sets hold the codes of one study day, so the first answer on another day starts them
    // anew.
    if (day != m_tallyDay) {
        m_tallyDay = day;
        m_firstSeenOnTallyDay.clear();
        m_reviewedOnTallyDay.clear();
        m_practisedOnTallyDay.clear();
    }
    // A question counts in one set a day: first seen today and answered again, it stays among the
    // first seen and is no review.
    if (before.reviews == 0)
        m_firstSeenOnTallyDay.insert(code);
    else if (!m_firstSeenOnTallyDay.contains(code))
        m_reviewedOnTallyDay.insert(code);
    const Step step
        = afterAnswer(before, correct, atMs, m_model, retention(), m_severalRight.contains(code), &m_calibration);
    // A reset still queued for the code would wipe the new record, so it is taken back.
    m_memory.insert(code, step.record);
    m_pendingMemory.insert(code, step.record);
    m_pendingMemoryResets.remove(code);
    if (m_fit)
        m_sinceFit.append(GivenAnswer{code, correct, atMs});
    // Only the place is queued; flush() reads the sums of its group when it writes. One entry
    // therefore stands for any number of answers in the same group.
    if (step.place && !m_pendingCalibration.contains(*step.place))
        m_pendingCalibration.append(*step.place);
}

void LearningMemory::recordAnswer(const QString& code, bool correct, const QString& chosen, qint64 durationMs,
                                  AnswerMode mode, std::optional<qint64> version)
{
    const qint64 at = now();
    // Read before answerNow(), which raises the count of reviews.
    const bool isNew = m_memory.value(code).reviews == 0;
    // A negative duration is kept as 0, and without a given version the answer belongs to the
    // bank's current one.
    const AnswerRecord answer{code,
                              at,
                              correct,
                              chosen,
                              std::max<qint64>(durationMs, 0),
                              mode,
                              0,
                              version.value_or(m_versions.current(code))};
    if (m_versions.isCurrent(answer))
        answerNow(code, correct, at);
    else
        // Of a version the bank has no more: it goes to that version's
        // history, which the record keeps no memory of.
        m_needsRebuild = true;
    m_pendingAnswers.append(answer);
    // Exam answers and those without a time do not enter the pace. Whether it is the first of the
    // day has to be asked before the code is inserted.
    if (durationMs > 0 && mode != AnswerMode::Exam) {
        const bool firstToday = !m_practisedOnTallyDay.contains(code);
        m_practisedOnTallyDay.insert(code);
        m_pace.add(durationMs, firstToday);
    }
    ++m_revision;
    // Only first answers given in review mode use up the day's new questions.
    if (isNew && mode == AnswerMode::Review)
        noteNewToday(StudyDay::of(at));
    flush();
}

// The answered questions move the memory like single answers, all at the same time, and wait
// together with their mock so that both are written in one go.
void LearningMemory::recordMock(MockRecord mock)
{
    const qint64 at = now();
    // A start of 0 means it was not given. Used time is taken off the present: at 10000000 with
    // 3600000 used, the start is 6400000.
    if (mock.startedAtMs == 0)
        mock.startedAtMs = at - mock.usedMs;
    QList<AnswerRecord> answers;
    for (const MockQuestionRecord& question : std::as_const(mock.questions)) {
        // A question left blank does not count as a wrong answer in the memory; the mock still
        // holds it.
        if (question.chosen.isEmpty() || question.code.isEmpty())
            continue;
        answers.append(AnswerRecord{question.code, at, question.correct, question.chosen, 0, AnswerMode::Exam, 0,
                                    m_versions.current(question.code)});
        answerNow(question.code, question.correct, at);
    }
    // Must come before the mock is moved into the queue below.
    m_paperCheck.add(mock);
    m_pendingMocks.append(MockAnswers{std::move(mock), std::move(answers)});
    ++m_revision;
    flush();
}

bool LearningMemory::recordExamResult(const ExamResultRecord& result)
{
    // A result equal to one already kept is refused, with nothing queued.
    if (m_examResults.contains(result))
        return false;
    // After the last of its day or before: the list stays in the order of the dates.
    const auto place = std::upper_bound(m_examResults.begin(), m_examResults.end(), result.day,
                                        [](qint64 day, const ExamResultRecord& kept) { return day < kept.day; });
    m_examResults.insert(place, result);
    m_pendingExamResults.append(result);
    ++m_revision;
    flush();
    return true;
}

// The stored count holds for the stored day only. With day 120 and count 7 stored, a new question
// on day 120 makes it 8, and one on day 121 makes it 1. The caller flushes.
void LearningMemory::noteNewToday(qint64 day)
{
    const qint64 count = setting(Settings::NewDay) == day ? setting(Settings::NewToday) : 0;
    const Settings::Stored changes
        = Settings::Changes().set(Settings::NewDay, day).set(Settings::NewToday, count + 1).values();
    m_settings.insert(changes);
    m_pendingSettings.insert(changes);
}

// Counts first answers only, one for each practised question, however often it was answered later.
LearningMemory::FirstSight LearningMemory::firstSight() const
{
    FirstSight sight;
    for (const MemoryRecord& record : m_memory) {
        if (record.reviews == 0)
            continue;
        ++sight.answers;
        if (record.firstCorrect)
            ++sight.right;
    }
    return sight;
}

// Joins the waiting answers with the stored ones, newest first, at most `count`. Taking `count`
// from the store is enough, as waiting answers can only push stored ones out.
QList<AnswerRecord> LearningMemory::lastAnswers(const QString& code, int count) const
{
    QList<AnswerRecord> answers;
    auto pending = [&answers, &code](const QList<AnswerRecord>& list) {
        for (const AnswerRecord& answer : list)
            if (answer.code == code)
                answers.append(answer);
    };
    pending(m_pendingAnswers);
    for (const MockAnswers& mock : m_pendingMocks)
        pending(mock.answers);
    answers.append(m_store.lastAnswers(code, count));
    // Stable, so that of answers with equal times the waiting ones stay before the stored ones.
    std::stable_sort(answers.begin(), answers.end(),
                     [](const AnswerRecord& a, const AnswerRecord& b) { return a.answeredAtMs > b.answeredAtMs; });
    return answers.mid(0, count);
}

QList<MockRecord> LearningMemory::mocks() const
{
    QList<MockRecord> mocks = m_store.mocks();
    for (const MockAnswers& pending : m_pendingMocks)
        mocks.append(pending.mock);
    return mocks;
}

// Sets the pace and the tallies of today from the store. It compares with m_memory, which must
// therefore be loaded first.
void LearningMemory::countAnswersKept()
{
    m_tallyDay = today();
    // Days as they start today (the local offset of today for every day).
    const qint64 todayStartMs = StudyDay::startMs(m_tallyDay);
    // In C++ the remainder of a negative number is negative. Adding a day and taking the remainder
    // again keeps the result from 0 to DayMs - 1: a remainder of -1 becomes DayMs - 1.
    const qint64 dayStartMs = ((todayStartMs % StudyDay::DayMs) + StudyDay::DayMs) % StudyDay::DayMs;
    const ProgressStore::PracticeTimes times = m_store.practiceTimes(dayStartMs);
    m_pace.reset(times.countsBySteps, times.questionDays);
    m_firstSeenOnTallyDay.clear();
    m_reviewedOnTallyDay.clear();
    m_practisedOnTallyDay.clear();
    // A question answered as often today as ever was first seen today.
    QHash<QString, int> answeredToday;
    for (const ProgressStore::AnsweredCode& answer : m_store.codesAnsweredSince(todayStartMs)) {
        ++answeredToday[answer.code];
        if (answer.timedPractice)
            m_practisedOnTallyDay.insert(answer.code);
    }
    for (auto it = answeredToday.cbegin(); it != answeredToday.cend(); ++it) {
        // Three reviews in memory and two answers today make a review; two and two make a question
        // first seen today. The memory counts only answers to the current version, so it can also
        // be the lower number.
        if (m_memory.value(it.key()).reviews <= it.value())
            m_firstSeenOnTallyDay.insert(it.key());
        else
            m_reviewedOnTallyDay.insert(it.key());
    }
}

LearningMemory::TodayCounts LearningMemory::todayCounts() const
{
    // The sets are cleared by the first answer of a new day. Until then they hold those of the day
    // before, which must not show as today's.
    if (m_tallyDay != today())
        return {};
    return TodayCounts{int(m_firstSeenOnTallyDay.size()), int(m_reviewedOnTallyDay.size())};
}

int LearningMemory::newToday() const
{
    return setting(Settings::NewDay) == today() ? int(setting(Settings::NewToday)) : 0;
}

QHash<QString, Recall> LearningMemory::recall() const
{
    const qint64 day = today();
    QHash<QString, Recall> recall;
    recall.reserve(m_memory.size());
    for (const MemoryRecord& record : m_memory) {
        // Whole study days, as in the schedule. For a last day after today the model counts 0
        // days.
        recall.insert(record.code,
                      Recall{record.reviews > 0, record.dueDay,
                             m_model.retrievability(double(day - record.lastDay), record.stability)});
    }
    return recall;
}

void LearningMemory::setFavourite(const QString& code, bool favourite)
{
    if (favourite)
        m_favourites.insert(code);
    else
        m_favourites.remove(code);
    // Keeps the latest wish for each code, false included, so that a removal is written as well.
    m_pendingFavourites.insert(code, favourite);
    flush();
}

QHash<QString, QString> LearningMemory::noteTexts(const QHash<QString, NoteRecord>& notes)
{
    QHash<QString, QString> texts;
    texts.reserve(notes.size());
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        texts.insert(it.key(), it.value().text);
    return texts;
}

void LearningMemory::setNote(const QString& code, const QString& text)
{
    if (note(code) == text)
        return;
    // An empty text removes the note here, yet its record is queued with the time like any other,
    // so the store learns of the removal.
    const NoteRecord record{code, text, now()};
    if (text.isEmpty())
        m_notes.remove(code);
    else
        m_notes.insert(code, text);
    m_pendingNotes.insert(code, record);
    ++m_revision;
    flush();
}

void LearningMemory::setSettings(const Settings::Changes& changes)
{
    bool changed = false;
    const Settings::Stored& values = changes.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // value() gives an empty text for a missing name too, so contains() is needed to tell it
        // from an empty text that is stored.
        if (m_settings.value(it.key()) == it.value() && m_settings.contains(it.key()))
            continue;
        m_settings.insert(it.key(), it.value());
        m_pendingSettings.insert(it.key(), it.value());
        changed = true;
    }
    if (changed)
        flush();
}

double LearningMemory::retention() const
{
    return setting(Settings::Retention);
}

void LearningMemory::setRetention(double retention)
{
    const QString value = Settings::text(Settings::Retention, retention);
    const QString name = QString::fromLatin1(Settings::Retention.name);
    if (m_settings.value(name) == value && m_settings.contains(name))
        return;
    // Stored before reschedule(), which reads the retention from the settings. No replay is
    // needed: retention moves the due days but not stability or difficulty.
    m_settings.insert(name, value);
    m_pendingSettings.insert(name, value);
    reschedule();
    ++m_revision;
    flush();
}

// Computes each due day from the kept stability: last day 200 with an interval of 12 gives 212.
// Only records whose day moves are queued, and the flush is left to the caller.
void LearningMemory::reschedule()
{
    const double rate = retention();
    for (MemoryRecord& record : m_memory) {
        if (record.reviews == 0)
            continue;
        const qint64 due = record.lastDay + m_model.nextIntervalDays(record.stability, rate);
        if (due == record.dueDay)
            continue;
        record.dueDay = due;
        m_pendingMemory.insert(record.code, record);
    }
}

int LearningMemory::newPerDay() const
{
    return int(setting(Settings::NewPerDay));
}

void LearningMemory::setNewPerDay(int count)
{
    setSetting(Settings::NewPerDay, count);
}

// Codes without a review count among the questions only. A record of 10 reviews and 3 lapses adds
// 10 answers and 7 right ones; it is due when its day is today or past.
LearningMemory::Totals LearningMemory::totals(const QList<QString>& codes) const
{
    Totals totals;
    totals.questions = codes.size();
    const qint64 day = today();
    for (const QString& code : codes) {
        const auto record = m_memory.constFind(code);
        if (record == m_memory.constEnd() || record->reviews == 0)
            continue;
        ++totals.practised;
        totals.answers += record->reviews;
        totals.right += record->reviews - record->lapses;
        if (record->dueDay <= day)
            ++totals.due;
    }
    return totals;
}

// Writes what waits, then recomputes the memory if asked. True means nothing was left to do or all
// was done; false means the store is not usable or a write failed. Each container is emptied only
// after its own write, so after a failure the next call goes on with the rest.
bool LearningMemory::flush()
{
    m_store.applyCheck();
    if (m_store.takeReconnected())
        m_needsRebuild = true;
    noteStoreNotice();
    // The versions of the bank's questions alone do not make the file: a
    // record without an answer has nothing they could tell apart.
    const bool versions = !m_pendingVersions.isEmpty() || !m_pendingMemoryResets.isEmpty();
    const bool pending = !m_pendingAnswers.isEmpty() || !m_pendingMemory.isEmpty() || !m_pendingCalibration.isEmpty()
        || !m_pendingFavourites.isEmpty() || !m_pendingSettings.isEmpty() || !m_pendingMocks.isEmpty()
        || !m_pendingExamResults.isEmpty() || !m_pendingNotes.isEmpty() || (versions && m_store.exists());
    if (!pending && !m_needsRebuild)
        return true;
    if (!m_store.isUsable())
        return false;
    try {
        // Not called for a rebuild alone. An IoError from it is handled like a failed write, with
        // everything still queued.
        if (m_prepare && pending)
            m_prepare();
        if (!m_pendingAnswers.isEmpty() || !m_pendingMemory.isEmpty() || !m_pendingCalibration.isEmpty()
            || !m_pendingMocks.isEmpty()) {
            QList<CalibrationRecord> groups;
            // The sums are read now, so they include every answer since the place was queued.
            for (const ChanceCalibration::Place& place : std::as_const(m_pendingCalibration))
                groups.append(CalibrationRecord{place, m_calibration.group(place)});
            // Answers, mocks and the memory they led to go in one call, so that the record's
            // memory matches its answers.
            m_store.record(m_pendingAnswers, m_pendingMemory.values(), groups, m_pendingMocks);
            m_pendingAnswers.clear();
            m_pendingMemory.clear();
            m_pendingCalibration.clear();
            m_pendingMocks.clear();
        }
        for (auto it = m_pendingFavourites.cbegin(); it != m_pendingFavourites.cend(); ++it)
            m_store.setFavourite(it.key(), it.value());
        m_pendingFavourites.clear();
        m_store.addExamResults(m_pendingExamResults);
        m_pendingExamResults.clear();
        m_store.setNotes(m_pendingNotes.values());
        m_pendingNotes.clear();
        m_store.setQuestionVersions(m_pendingVersions.values(), m_pendingMemoryResets.values());
        m_pendingVersions.clear();
        m_pendingMemoryResets.clear();
        if (!m_pendingSettings.isEmpty())
            m_store.setSettings(m_pendingSettings);
        m_pendingSettings.clear();
        // Asked again because the writes above may have reconnected the store.
        if (m_store.takeReconnected())
            m_needsRebuild = true;
        // Comes after the writes, because recompute() works from the answers in the store and
        // would miss those still waiting. Without a file there is nothing to compute from, and the
        // request is dropped.
        if (m_needsRebuild) {
            if (m_store.exists())
                adopt(m_store.recompute(recomputer()));
            m_needsRebuild = false;
            ++m_revision;
        }
    } catch (const IoError& error) {
        m_lastFailure = error.message();
        // Only the first of a run of failures sets the notice; m_failing holds back the others
        // until a flush succeeds.
        if (!m_failing)
            m_notice = error.message() + QStringLiteral("\n学习记录先留在内存中，能写入时再补上；可以继续练习。");
        m_failing = true;
        noteStoreNotice();
        return false;
    }
    m_failing = false;
    noteStoreNotice();
    return true;
}

// A mock without answers still counts as one, so that it is not overlooked: 2 answers, an empty
// mock and one with 30 answers make 33. Favourites and settings are not counted.
qsizetype LearningMemory::waitingAnswers() const
{
    qsizetype waiting = m_pendingAnswers.size();
    for (const MockAnswers& mock : m_pendingMocks)
        waiting += std::max<qsizetype>(mock.answers.size(), 1);
    return waiting + m_pendingExamResults.size() + m_pendingNotes.size();
}

// The flush comes first: with nothing waiting, takeFit() can write its result at once instead of
// leaving it to a rebuild.
bool LearningMemory::retryWaiting()
{
    flush();
    takeFit();
    return waitingAnswers() == 0;
}

void LearningMemory::startFitIfDue()
{
    if (m_fitsInBackground && !m_fit && fitIsDue())
        startFit();
}

// True when retryWaiting() or startFitIfDue() would have something to do, including a finished fit
// to take or a finished check to apply.
bool LearningMemory::hasWorkWaiting() const
{
    return waitingAnswers() > 0 || m_store.checkIsOver() || (m_fit && m_fit->result())
        || (m_fitsInBackground && !m_fit && fitIsDue());
}

void LearningMemory::finishCheck()
{
    m_store.waitForCheck();
    flush();
}

// Works from the queues alone and does not need the store. Favourites taken back are left out, as
// the exported set holds only those that are set.
void LearningMemory::exportWaiting(const QString& path) const
{
    QSet<QString> favourites;
    for (auto it = m_pendingFavourites.cbegin(); it != m_pendingFavourites.cend(); ++it) {
        if (it.value())
            favourites.insert(it.key());
    }
    ProgressStore::exportRecords(path, m_pendingAnswers, m_pendingMocks, favourites, m_pendingExamResults,
                                 m_pendingNotes.values());
}

// A file found broken before the first write was renamed aside; what was
// written went into a new one.
void LearningMemory::noteStoreNotice()
{
    // The newer notice goes on top of one not yet taken, so neither is lost.
    const QString notice = m_store.takeNotice();
    if (!notice.isEmpty())
        m_notice = m_notice.isEmpty() ? notice : notice + u'\n' + m_notice;
}

// The answers still waiting in memory must be in the copy or in the merge:
// a store that cannot take them stops both.
void LearningMemory::writePending()
{
    // Throws for a usable store whose write failed, with the message flush() kept. When the store
    // is not usable, the store's own call that follows has to answer for it.
    if (!flush() && m_store.isUsable())
        throw IoError(m_lastFailure);
}

void LearningMemory::exportTo(const QString& path)
{
    writePending();
    m_store.exportTo(path);
}

// Waiting answers are written first so that the merge includes them. The derived record is kept in
// a local and adopted after the store returns, so an import that throws leaves the memory here as
// it was.
ProgressStore::Merged LearningMemory::importFrom(const QString& path, const WorkProgress& progress)
{
    // Called here because flush() calls it only when something is pending, while the merge writes
    // in any case.
    if (m_prepare)
        m_prepare();
    writePending();
    // A fit running read the record before the merge.
    stopFit();
    DerivedRecord derived;
    const Recompute recompute = recomputer();
    const ProgressStore::Merged merged = m_store.importFrom(
        path,
        [&derived, &recompute](const QList<AnswerRecord>& answers) {
            derived = recompute(answers);
            return derived;
        },
        now(), progress);
    adopt(derived);
    m_needsRebuild = false;
    ++m_revision;
    // The merge can bring in favourites, notes, mocks, settings and exam results, so they are read
    // again. The tallies are counted after adopt(), as they compare with the new memory.
    m_favourites = m_store.favourites();
    m_notes = noteTexts(m_store.notes());
    m_paperCheck = paperCheckOf(m_store.mocksWithoutQuestions());
    m_settings = m_store.settings();
    countAnswersKept();
    m_examResults = m_store.examResults();
    m_fitWanted = true;
    return merged;
}

// Captures this, so the function must not outlive the object. Retention, model and versions are
// read when it is called, not when it is made.
Recompute LearningMemory::recomputer() const
{
    return [this](const QList<AnswerRecord>& answers) {
        return derivedFrom(replay(answers, retention(), now(), m_severalRight, m_model, m_versions));
    };
}

DerivedRecord LearningMemory::derivedFrom(const Replayed& replayed)
{
    DerivedRecord derived;
    derived.memory = replayed.memory.values();
    for (int bin = 0; bin < ChanceCalibration::Bins; ++bin) {
        for (int span = 0; span < ChanceCalibration::Spans; ++span) {
            const ChanceCalibration::Place place{bin, span};
            const ChanceCalibration::Group& group = replayed.calibration.group(place);
            // Empty groups are left out; restoring starts from an empty calibration, where a
            // missing group is the same.
            if (group.answers > 0)
                derived.calibration.append(CalibrationRecord{place, group});
        }
    }
    return derived;
}

// Replaces memory and calibration as a whole. The new generation makes takeFit() reject a fit
// started before, and queued records are dropped because they belong to the old memory. Writing
// the derived record is up to the caller.
void LearningMemory::adopt(const DerivedRecord& derived)
{
    ++m_recordGeneration;
    m_memory.clear();
    for (const MemoryRecord& record : derived.memory)
        m_memory.insert(record.code, record);
    m_calibration = ChanceCalibration();
    for (const CalibrationRecord& group : derived.calibration)
        m_calibration.restore(group.place, group.sums);
    m_pendingMemory.clear();
    m_pendingCalibration.clear();
}

// Runs through the answers of all questions in one time order, since they feed one shared
// calibration. It uses no member, so a fit can run it on its own copies.
LearningMemory::Replayed LearningMemory::replay(const QList<AnswerRecord>& answers, double retention, qint64 nowMs,
                                                const QSet<QString>& severalRight, const Fsrs::Model& model,
                                                const QuestionVersions& versions)
{
    Replayed replayed;
    // The memory of the other versions of the questions (those before the
    // bank's, or after it, from another computer), which the record keeps not.
    QHash<QString, MemoryRecord> before;
    for (const TimedAnswer& timed : inTimeOrder(answers, nowMs)) {
        const AnswerRecord& answer = *timed.answer;
        // A missing key creates a record with 0 reviews, so its answer counts as a first one.
        // Answers to other versions move histories of their own, which are dropped at the end, but
        // still feed the calibration.
        MemoryRecord& record
            = versions.isCurrent(answer) ? replayed.memory[answer.code] : before[versions.historyKey(answer)];
        record.code = answer.code;
        record = afterAnswer(record, answer.correct, timed.atMs, model, retention, severalRight.contains(answer.code),
                             &replayed.calibration)
                     .record;
    }
    return replayed;
}
