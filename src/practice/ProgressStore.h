#pragma once

#include "practice/ChanceCalibration.h"
#include "practice/ProgressCheck.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

// Where an answer was given.
enum class AnswerMode { Practice, Review, Exam };

// One answer as it is kept: the question's code as decoded text, when it was
// given (milliseconds since 1970 in UTC), the chosen letters in the bank's
// order ("AC"), the time it took, the mock it belongs to (0 for none), and
// the version of the question it was given to (its digest, see
// QuestionVersions; 0 for an answer kept before versions were).
struct AnswerRecord
{
    QString code;
    qint64 answeredAtMs = 0;
    bool correct = false;
    QString chosen;
    qint64 durationMs = 0;
    AnswerMode mode = AnswerMode::Practice;
    qint64 mockId = 0;
    qint64 version = 0;

    friend bool operator==(const AnswerRecord&, const AnswerRecord&) = default;
};

// A question's memory as the schedule left it. Days are the program's day
// numbers (a day starts at 04:00 local time).
struct MemoryRecord
{
    QString code;
    double stability = 0;
    double difficulty = 0;
    qint64 lastDay = 0;
    qint64 dueDay = 0;
    int reviews = 0;
    int lapses = 0;
    qint64 lastAtMs = 0;       // the last answer, milliseconds since 1970, UTC
    bool firstCorrect = false; // the first answer was right
    bool lastCorrect = false;  // the last answer was right

    friend bool operator==(const MemoryRecord&, const MemoryRecord&) = default;
};

// One group of the calibration's sums, as it is kept.
struct CalibrationRecord
{
    ChanceCalibration::Place place;
    ChanceCalibration::Group sums;

    friend bool operator==(const CalibrationRecord&, const CalibrationRecord&) = default;
};

// What the schedule computes from the answers alone.
struct DerivedRecord
{
    QList<MemoryRecord> memory;
    QList<CalibrationRecord> calibration;
};

// All answers, oldest first, to what the schedule computes from them.
using Recompute = std::function<DerivedRecord(const QList<AnswerRecord>& answers)>;

// How far long work on the record has come, in steps of `total`; false to
// stop it, which leaves the record as it was.
using WorkProgress = std::function<bool(qint64 done, qint64 total)>;

// Long work on the record stopped at the user's word; nothing was changed.
class WorkCancelled : public std::runtime_error
{
public:
    WorkCancelled()
        : std::runtime_error("cancelled")
    {
    }
};

// One question of a handed-in mock exam.
struct MockQuestionRecord
{
    int position = 0; // 1-based place on the paper
    QString code;
    QString chosen; // empty when unanswered
    bool correct = false;
    QString chapter;

    friend bool operator==(const MockQuestionRecord&, const MockQuestionRecord&) = default;
};

// The score a paper was expected to bring were the chances right, and how
// it moves were they all off together: what a handed-in mock checks them by.
struct PaperExpectation
{
    double mean = 0;
    double variance = 0;
    // The mean's change for one unit of log-odds added to every chance.
    double slope = 0;

    friend bool operator==(const PaperExpectation&, const PaperExpectation&) = default;
};

// What the program said of a mock's class just before it.
struct MockPrediction
{
    double passChance = 0;
    int likelyLow = 0; // the scores of about 80 % chance
    int likelyHigh = 0;
    // None for a mock kept before the expectation was kept with it.
    std::optional<PaperExpectation> expected = std::nullopt;

    friend bool operator==(const MockPrediction&, const MockPrediction&) = default;
};

// A handed-in mock exam.
struct MockRecord
{
    qint64 id = 0;     // given by the store
    QString examClass; // "A", "B" or "C"
    qint64 startedAtMs = 0;
    qint64 usedMs = 0;
    int score = 0;
    int total = 0;
    bool passed = false;
    QList<MockQuestionRecord> questions;
    // None for a mock kept before predictions were kept with it.
    std::optional<MockPrediction> prediction;

    friend bool operator==(const MockRecord&, const MockRecord&) = default;
};

// The result of a real exam, as the candidate told it. Which letters are
// classes, and a class's paper and pass mark, the exam layer says.
struct ExamResultRecord
{
    QString examClass; // "A", "B" or "C"
    qint64 day = 0;    // the date of the exam, as a Julian day number
    // None when the candidate knows only whether it was passed.
    std::optional<int> score;
    bool passed = false;

    friend bool operator==(const ExamResultRecord&, const ExamResultRecord&) = default;
};

// The candidate's note on a question, as typed.
struct NoteRecord
{
    QString code;
    QString text;
    qint64 changedAtMs = 0; // milliseconds since 1970, UTC

    friend bool operator==(const NoteRecord&, const NoteRecord&) = default;
};

// Which version of a question the bank held at its last read: the digest
// of its text, answers and key (questionDigest, as a signed number), the
// version that answers kept without one were given to, and whether the
// candidate has yet to be told it changed.
struct QuestionVersionRecord
{
    QString code;
    qint64 digest = 0;
    qint64 firstDigest = 0;
    qint64 changedAtMs = 0; // when a read found it changed; 0 for never
    bool unseen = false;

    friend bool operator==(const QuestionVersionRecord&, const QuestionVersionRecord&) = default;
};

// A handed-in mock and the answers it gives.
struct MockAnswers
{
    MockRecord mock;
    QList<AnswerRecord> answers;
};

// What the opening of the store found.
enum class StoreOpening {
    NoFile,       // no progress.db yet: it is made at the first write
    Opened,       // an existing store, ready
    RenamedAside, // a broken file was renamed aside; a new one is made at the first write
    Unusable,     // a newer schema, a folder, an unreadable file: no store this run
    Deferred,     // a file that reads but cannot be written now: read as it stands, written later
};

// The candidate's progress, one SQLite file "progress.db" in the data
// folder: every answer, each question's memory, the favourites, the notes,
// the mock exams, the results of the real exams and the settings of the
// drill and the display.
//
// Every failure to read or write throws IoError, whose message names the
// file's full path and the reason in Chinese; what was written before stays.
class ProgressStore
{
public:
    static constexpr int SchemaVersion = 7;

    // Opens nothing yet.
    explicit ProgressStore(const QString& dataFolder);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    static QString fileName(); // "progress.db"
    QString path() const;

    // Opens progress.db when it exists. A file that is no database, or fails
    // its integrity check (run before the first write of the run), is renamed aside
    // ("progress.db.broken-<yyyyMMdd>-<HHmmss>", with its -wal and -journal
    // files) and `notice` says so; one of a newer schema, a folder or an
    // unreadable file is left as it is, `notice` says why, and the store
    // stays unusable. One that reads but cannot be written now (no room on
    // the disk, another program's lock) is read as it stands and written
    // later, and `notice` names the cause. `notice` is empty when all is well.
    StoreOpening open(QString* notice = nullptr);
    // Open, or made at the first write.
    bool isUsable() const;
    // What the user must be told since the last call: a file found damaged
    // by its check and repaired. Empty for nothing.
    QString takeNotice();
    // Takes in the result of the whole check of the file, which runs in a
    // thread of its own from the opening: a file rebuilt in place, or one
    // whose readable rows were saved into a new file, which now takes its
    // place (see takeReconnected()). Nothing while the check runs.
    void applyCheck();
    // The check is over and its result not taken in yet.
    bool checkIsOver() const;
    // Waits until the check is over.
    void waitForCheck();
    // The file exists and is open.
    bool exists() const;
    // The file was opened again, after it could not be written at the start
    // or after it was saved from damage: what was read before may differ
    // from it. Once.
    bool takeReconnected();

    // --- writes: each makes the file when it is not there yet, in one transaction.
    // Answers already there (same code, time, mode and choice) are not added
    // twice. The memory and calibration given are what the answers make of
    // the memory kept: when the memory kept agreed with the answers before,
    // it agrees after.
    void record(const QList<AnswerRecord>& answers, const QList<MemoryRecord>& memory,
                const QList<CalibrationRecord>& calibration = {}, const QList<MockAnswers>& mocks = {});
    // Everything the schedule computes, from all answers at once, replacing
    // the memory and the calibration kept; `progress` may stop it. Returns
    // what `recompute` made.
    DerivedRecord recompute(const Recompute& recompute, const WorkProgress& progress = {});
    // Replaces the memory and the calibration kept by `derived`, computed
    // elsewhere from every answer kept, and writes `settings` in the same
    // transaction.
    void replaceDerived(const DerivedRecord& derived, const QHash<QString, QString>& settings);
    void setFavourite(const QString& code, bool favourite);
    // Keeps these notes, each replacing the question's note; one of empty text is removed.
    void setNotes(const QList<NoteRecord>& notes);
    // Keeps these versions of questions, each replacing the one kept but for
    // the first version kept, which stays, and takes away the memory of the
    // questions in `memoryStartsAgain`, in one transaction.
    void setQuestionVersions(const QList<QuestionVersionRecord>& versions, const QList<QString>& memoryStartsAgain);
    void setSetting(const QString& key, const QString& value);
    void setSettings(const QHash<QString, QString>& values);
    // Stores the mock and its answers (mode Exam, with its id) at once; returns its id.
    qint64 addMock(const MockRecord& mock, const QList<AnswerRecord>& answers, const QList<MemoryRecord>& memory,
                   const QList<CalibrationRecord>& calibration = {});
    // Stores the results of real exams; one the same in every field as one
    // kept already is not added again.
    void addExamResults(const QList<ExamResultRecord>& results);

    // --- reads: empty when there is no file.
    QList<AnswerRecord> answers() const; // oldest first
    QHash<QString, MemoryRecord> memory() const;
    QList<CalibrationRecord> calibration() const;
    // The memory kept was computed from every answer kept (true when there is no file).
    bool memoryAgrees() const;
    // The id of the last answer kept; 0 for none.
    qint64 lastAnswerId() const;
    QSet<QString> favourites() const;
    QHash<QString, NoteRecord> notes() const;                       // by code
    QHash<QString, QuestionVersionRecord> questionVersions() const; // by code
    // The versions the answers kept were given to, by code; answers kept
    // before versions were are not among them.
    QHash<QString, QSet<qint64>> answeredVersions() const;
    QHash<QString, QString> settings() const;
    QList<MockRecord> mocks() const;                 // oldest first, with their questions
    QList<MockRecord> mocksWithoutQuestions() const; // oldest first
    // The practice answers' times: how many took each step of AnswerPace, as
    // (step, count), and how many (question, day) pairs they fall on, a day
    // starting `dayStartMs` after midnight UTC (a study day's start at the
    // offset of now).
    struct PracticeTimes
    {
        QList<QPair<qint64, qint64>> countsBySteps;
        qint64 questionDays = 0;
    };
    PracticeTimes practiceTimes(qint64 dayStartMs) const;
    struct AnsweredCode
    {
        QString code;
        bool timedPractice = false; // counted by answerTimes()
    };
    // The answers given at `fromMs` or later, oldest first.
    QList<AnsweredCode> codesAnsweredSince(qint64 fromMs) const;
    QList<ExamResultRecord> examResults() const; // by the exam's date, then as stored
    // The last `count` answers to one question, newest first.
    QList<AnswerRecord> lastAnswers(const QString& code, int count) const;

    // A consistent copy of the whole store as one file at `path`, replacing
    // it only when the copy is whole.
    void exportTo(const QString& path) const;
    // A new store at `path` holding these records alone, which an import
    // merges; replaces the file only when it is whole.
    static void exportRecords(const QString& path, const QList<AnswerRecord>& answers, const QList<MockAnswers>& mocks,
                              const QSet<QString>& favourites, const QList<ExamResultRecord>& examResults = {},
                              const QList<NoteRecord>& notes = {});

    // What an import added.
    struct Merged
    {
        int answers = 0;
        int mocks = 0;
        int favourites = 0;
        int examResults = 0;
        int notes = 0; // added, or joined to the note kept
        // Of the answers added, those dated after the import.
        int futureAnswers = 0;
        // The file was damaged: what could be read was taken, and about
        // this many answers could not be read.
        bool damaged = false;
        int lostAnswers = 0;
        int lostRows = 0; // of every table
    };
    // Merges the store at `path`, opened read-only as hostile input: its
    // integrity and schema are checked first, and a file that fails is
    // refused with IoError saying why. Answers, mocks and exam results
    // already here are not doubled, favourites are joined, settings stay as
    // they are here.
    // In the same transaction the memory is computed again by `recompute`,
    // so that a killed import leaves the record as it was; `progress` may
    // stop it (WorkCancelled). Throws IoError, without reading the file, when
    // the record of this run cannot be written. `nowMs` dates the future.
    Merged importFrom(const QString& path, const Recompute& recompute, qint64 nowMs, const WorkProgress& progress = {});

    // The answers of the record at `path` up to the one with id `throughId`,
    // oldest first, read on a connection of the calling thread's own, so
    // that work in another thread can read while the record is written;
    // `progress` may stop it (WorkCancelled). Throws IoError.
    static QList<AnswerRecord> readAnswers(const QString& path, qint64 throughId, const WorkProgress& progress = {});

private:
    struct Connection;
    Connection* writable();
    // Held by a write: none may start while the check repairs the file.
    std::unique_lock<std::mutex> writeLock();
    void startCheck();
    template <typename Body>
    void inTransaction(Body body);
    void writeDerived(Connection& connection, const DerivedRecord& derived);
    void writeSettings(Connection& connection, const QHash<QString, QString>& values);
    qint64 insertMock(Connection& connection, const MockRecord& mock, const QList<AnswerRecord>& answers);
    void insertExamResults(Connection& connection, const QList<ExamResultRecord>& results);
    // Every answer, oldest first.
    QList<AnswerRecord> answersOf(const Connection& connection, const WorkProgress& progress) const;
    StoreOpening renameAside(std::unique_ptr<Connection> broken, const QString& reason, QString* notice,
                             QString* asideName = nullptr);
    StoreOpening connect(QString* notice);
    StoreOpening defer(std::unique_ptr<Connection> failed, const QString& reason, QString* notice);
    StoreOpening newerSchema(int version, QString* notice);
    StoreOpening giveUp(const QString& text, QString* notice);

    std::unique_ptr<Connection> m_connection;
    QString m_dataFolder;
    bool m_unusable = false;
    bool m_openTried = false;
    std::unique_ptr<ProgressCheck> m_check;
    QString m_notice;
    QString m_unusableReason;
    bool m_deferred = false;
    QString m_deferredReason;
    bool m_reconnected = false;
};
