#pragma once

#include "practice/AnswerPace.h"
#include "practice/ChanceCalibration.h"
#include "practice/Fsrs.h"
#include "practice/PaperCheck.h"
#include "practice/ProgressStore.h"
#include "practice/QuestionVersions.h"
#include "practice/Settings.h"
#include "practice/StudyList.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ModelFit;

// What the candidate has learnt: every answer, each question's memory and
// when it is due, the favourites and the settings, kept in the progress
// store. The store is opened at the start but made only at the first write.
//
// A write that fails keeps what it was to write and tries again at the next
// write; the first failure of a run of them leaves a notice for the window,
// and drilling goes on.
class LearningMemory
{
public:
    // Now, in milliseconds since 1970, UTC.
    using Clock = std::function<qint64()>;
    static Clock systemClock();

    LearningMemory(const QString& dataFolder, Clock clock);
    ~LearningMemory();
    LearningMemory(const LearningMemory&) = delete;
    LearningMemory& operator=(const LearningMemory&) = delete;

    // Called before the first write, to make the data folder when it is
    // missing; throws IoError when it cannot.
    void setBeforeWriting(std::function<void()> prepare) { m_prepare = std::move(prepare); }

    // Reads the store when there is one. A memory that does not agree with
    // the answers kept (a run killed in between, an answer dated after now)
    // is computed again before the next write, or at rebuildIfNeeded().
    void open();
    // The questions that have several right answers, by code, of the bank in
    // memory: their answers are guessed with a chance of their own.
    void setSeveralRightAnswers(QSet<QString> codes) { m_severalRight = std::move(codes); }
    // The bank was read: the digest of each of its questions, by code
    // (questionDigest). A question whose digest changed since the last read
    // starts again: its memory is that of the answers given to the version
    // of now (none after a correction); its other answers stay in the
    // record, counted for the calibration only. `imported` for a bank just
    // imported, whose count of changed questions the progress page tells
    // even when it is none. Returns how many changed.
    int readBank(const QHash<QString, qint64>& digests, bool imported = false);
    // The question changed at a read of the bank and the candidate has not
    // been told yet; it is told once: the next call is false.
    bool takeChangeNotice(const QString& code);
    const QuestionVersions& questionVersions() const { return m_versions; }
    // Computes the memory from every answer when open() found it did not
    // agree with them; throws IoError.
    void rebuildIfNeeded();
    // A progress.db existed at the start, or was written since.
    bool hasRecords() const { return m_store.exists(); }
    // What the window must tell the user since the last call; empty for nothing.
    QString takeNotice();

    qint64 now() const { return m_clock(); }
    qint64 today() const;

    // An answer given now: stored with the question's memory updated. The
    // code is the question's code as text; `version` the digest of the
    // question as it was shown (questionDigest), by default the version the
    // bank has now. An answer to another version (a question shown before
    // the bank changed) counts as a replay of every answer counts it.
    void recordAnswer(const QString& code, bool correct, const QString& chosen, qint64 durationMs, AnswerMode mode,
                      std::optional<qint64> version = std::nullopt);

    // A handed-in mock exam, its questions filled in, handed in now: every
    // answered question counts as an answer; unanswered ones are kept in the
    // mock's record only.
    void recordMock(MockRecord mock);
    // The result of a real exam the candidate sat. False when the same
    // result is kept already, which is not kept twice.
    bool recordExamResult(const ExamResultRecord& result);

    const QHash<QString, MemoryRecord>& memory() const { return m_memory; }
    // The memory model the schedule runs on: FSRS-6 with the default weights,
    // or those fitted to this candidate's answers.
    const Fsrs::Model& model() const { return m_model; }
    // The schedule runs on `weights` from now, and is kept so: every
    // question's memory is computed again from all its answers, now or,
    // when the record cannot be written, at the next write that can (as
    // answers wait).
    void setModelWeights(const std::array<double, 21>& weights);

    // --- the model fitted to the candidate's own answers
    // A fit is due every FitEvery answers, and after an import.
    static constexpr qint64 FitEvery = 300;
    // Fits start by themselves, in a thread of their own, when one is due
    // (at startFitIfDue()); off by default, so that a run without a window
    // stays the same from one run to the next.
    void setFitsInBackground(bool on) { m_fitsInBackground = on; }
    bool fitIsDue() const;
    void startFitIfDue();
    // Starts a fit of the record as written now, unless one runs; answers
    // given meanwhile are added to what it computes when it is taken in.
    void startFit();
    // Waits for a running fit and takes in its result.
    void finishFit();
    // A fit runs, its result not ready yet.
    bool fitIsRunning() const;
    // What the last fit made of the answers.
    struct ModelState
    {
        enum class Outcome { None, TooFew, NotBetter, Fitted };
        Outcome outcome = Outcome::None;
        qint64 answers = 0; // read by the fit
        double gain = 0;    // the held-out log loss this much lower than the defaults'
    };
    ModelState modelState() const;
    // Answers given in all, mocks' too.
    qint64 answerCount() const;
    // Changes whenever an answer, a mock, an exam's result or an import
    // changes the record.
    quint64 revision() const { return m_revision; }
    // What the study lists need, by code.
    QHash<QString, Recall> recall() const;
    // New questions the review mode has introduced today.
    int newToday() const;
    // The questions answered today in any mode, mocks' too: those seen for
    // the first time, and those seen before today.
    struct TodayCounts
    {
        int firstSeen = 0;
        int reviewed = 0;
    };
    TodayCounts todayCounts() const;
    // The candidate's median time per answer, in seconds (AnswerPace).
    double secondsPerAnswer() const { return m_pace.secondsPerAnswer(); }
    // The time a question studied on a day takes, wrong answers brought back included.
    double secondsPerQuestion() const { return m_pace.secondsPerQuestion(); }

    // The candidate's first answers to questions: how many, how many right.
    struct FirstSight
    {
        int answers = 0;
        int right = 0;
    };
    FirstSight firstSight() const;
    // How the schedule's predictions turned out at every answer to a
    // question answered before, kept up to date answer by answer.
    const ChanceCalibration& calibration() const { return m_calibration; }
    // How the handed-in mocks' scores bore out their papers' expected scores.
    const PaperCheck& paperCheck() const { return m_paperCheck; }

    // The last `count` answers to one question, newest first; throws IoError.
    QList<AnswerRecord> lastAnswers(const QString& code, int count) const;
    // The mock exams handed in, oldest first; throws IoError.
    QList<MockRecord> mocks() const;
    // The results of the real exams, by their dates (those of one day as
    // recorded), those kept and those waiting to be written: read at open(),
    // kept up to date by every record and import, and read from memory.
    const QList<ExamResultRecord>& examResults() const { return m_examResults; }

    const QSet<QString>& favourites() const { return m_favourites; }
    void setFavourite(const QString& code, bool favourite);

    // The candidate's notes, by code; a question without one has none here.
    const QHash<QString, QString>& notes() const { return m_notes; }
    QString note(const QString& code) const { return m_notes.value(code); }
    // Keeps the note as typed (empty removes it), written at once or, when
    // the record cannot be written now, as soon as it can.
    void setNote(const QString& code, const QString& text);

    // A setting of the table in Settings.h, as kept or its default.
    template <typename Key>
    auto setting(const Key& key) const
    {
        return Settings::read(m_settings, key);
    }
    template <typename Key, typename Value>
    void setSetting(const Key& key, const Value& value)
    {
        setSettings(Settings::Changes().set(key, value));
    }
    void setSettings(const Settings::Changes& changes);
    double retention() const;
    // Every question's next review follows the new rate at once.
    void setRetention(double retention);
    int newPerDay() const;
    void setNewPerDay(int count);

    // Of the questions with the given codes.
    struct Totals
    {
        qsizetype practised = 0; // answered at least once
        qsizetype questions = 0;
        qint64 answers = 0;
        qint64 right = 0;
        qsizetype due = 0; // answered before and due today or earlier
    };
    Totals totals(const QList<QString>& codes) const;

    // Answers given, and those of handed-in mocks, that could not be written
    // yet, a mock without answers, an exam's result and a note counting as one:
    // they are written with the next write that succeeds.
    qsizetype waitingAnswers() const;
    // Why the last write failed, while answers wait.
    QString waitingReason() const { return m_lastFailure; }
    // Writes what waits now, and takes in the result of the file's check
    // (see ProgressStore::applyCheck()) and of a fit; true when no answer
    // waits any more.
    bool retryWaiting();
    // Answers wait, the check of the file is over, or a fit is over or
    // due: retryWaiting() or startFitIfDue() has work.
    bool hasWorkWaiting() const;
    // Waits for the check of the file and takes in its result.
    void finishCheck();
    // The answers, mocks, favourites and exam results waiting, as a learning-record file at
    // `path` that an import merges; throws IoError.
    void exportWaiting(const QString& path) const;

    // A consistent copy of the store; throws IoError.
    void exportTo(const QString& path);
    // Merges another store and computes every memory again from all answers,
    // in one transaction; `progress` may stop it (WorkCancelled), which
    // leaves the record as it was. Throws IoError.
    ProgressStore::Merged importFrom(const QString& path, const WorkProgress& progress = {});

    // What the schedule makes of answers.
    struct Replayed
    {
        QHash<QString, MemoryRecord> memory;
        ChanceCalibration calibration;
    };
    // The memory of each question after `answers`, as the schedule computes
    // it with `retention`, in the order of their times. An answer dated
    // after `nowMs` counts as given then. A question's lapses are all its
    // wrong answers; questions in `severalRight` are guessed as such.
    // Answers to a version of a question before the one in `versions` count
    // for the calibration only.
    static Replayed replay(const QList<AnswerRecord>& answers, double retention, qint64 nowMs,
                           const QSet<QString>& severalRight = {}, const Fsrs::Model& model = Fsrs::Model(),
                           const QuestionVersions& versions = {});

private:
    // The memory after one more answer at `atMs`; with `calibration`, how
    // the schedule's prediction for it turned out is added there.
    struct Step
    {
        MemoryRecord record;
        std::optional<ChanceCalibration::Place> place; // of the calibration group it went to
    };
    static Step afterAnswer(MemoryRecord record, bool correct, qint64 atMs, const Fsrs::Model& model, double retention,
                            bool severalRight, ChanceCalibration* calibration);
    void replayQuestion(const QString& code);
    // One answer given now, to the memory and the calibration in memory.
    void answerNow(const QString& code, bool correct, qint64 atMs);
    void noteNewToday(qint64 day);
    // The pace and today's questions, from the answers kept.
    void countAnswersKept();
    static QHash<QString, QString> noteTexts(const QHash<QString, NoteRecord>& notes);
    // Every question's next review from its memory and the rate now.
    void reschedule();
    Recompute recomputer() const;
    static DerivedRecord derivedFrom(const Replayed& replayed);
    void adopt(const DerivedRecord& derived);
    // The result of a fit that is over, taken in.
    void takeFit();
    void stopFit();
    // Writes what waits to be written; false when the store refused.
    bool flush();
    void writePending();
    void noteStoreNotice();

    ProgressStore m_store;
    Clock m_clock;
    std::function<void()> m_prepare;
    Fsrs::Model m_model;
    QSet<QString> m_severalRight;
    QHash<QString, MemoryRecord> m_memory;
    ChanceCalibration m_calibration;
    PaperCheck m_paperCheck;
    QSet<QString> m_favourites;
    QHash<QString, QString> m_settings;
    AnswerPace m_pace;
    // The questions answered on m_tallyDay: first seen then, and seen before.
    qint64 m_tallyDay = -1;
    QSet<QString> m_firstSeenOnTallyDay;
    QSet<QString> m_reviewedOnTallyDay;
    QSet<QString> m_practisedOnTallyDay; // with an answer AnswerPace counts
    QList<ExamResultRecord> m_examResults;

    // Waiting to be written.
    QList<AnswerRecord> m_pendingAnswers;
    QHash<QString, MemoryRecord> m_pendingMemory;
    QList<ChanceCalibration::Place> m_pendingCalibration;
    QHash<QString, bool> m_pendingFavourites;
    QHash<QString, QString> m_pendingSettings;
    QList<MockAnswers> m_pendingMocks;
    QList<ExamResultRecord> m_pendingExamResults;
    QHash<QString, QString> m_notes; // the texts by code
    QHash<QString, NoteRecord> m_pendingNotes;
    QuestionVersions m_versions;
    QHash<QString, QuestionVersionRecord> m_pendingVersions;
    QSet<QString> m_pendingMemoryResets; // questions whose memory starts again
    bool m_needsRebuild = false;

    // The fit running, and the answers given since it read the record.
    struct GivenAnswer
    {
        QString code;
        bool correct = false;
        qint64 atMs = 0;
    };
    std::unique_ptr<ModelFit> m_fit;
    QList<GivenAnswer> m_sinceFit;
    // Changes whenever the memory is computed from all answers again: a fit
    // that read the record before is of another record.
    quint64 m_recordGeneration = 0;
    quint64 m_fitGeneration = 0;
    bool m_fitsInBackground = false;
    bool m_fitWanted = false; // after an import, or a fit that read a record computed again since
    // The answer count at a fit that failed: no new one until FitEvery more.
    qint64 m_fitFailedAt = -1;
    quint64 m_revision = 0;
    bool m_failing = false;
    QString m_lastFailure;
    QString m_notice;
};
