#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// Where an answer was given.
enum class AnswerMode { Practice, Review, Exam };

// One answer as it is kept: the question's code as decoded text, when it was
// given (milliseconds since 1970 in UTC), the chosen letters in the bank's
// order ("AC"), the time it took, and the mock it belongs to (0 for none).
struct AnswerRecord
{
    QString code;
    qint64 answeredAtMs = 0;
    bool correct = false;
    QString chosen;
    qint64 durationMs = 0;
    AnswerMode mode = AnswerMode::Practice;
    qint64 mockId = 0;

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

    friend bool operator==(const MemoryRecord&, const MemoryRecord&) = default;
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

    friend bool operator==(const MockRecord&, const MockRecord&) = default;
};

// What the opening of the store found.
enum class StoreOpening {
    NoFile,       // no progress.db yet: it is made at the first write
    Opened,       // an existing store, ready
    RenamedAside, // a broken file was renamed aside; a new one is made at the first write
    Unusable,     // a newer schema, a folder, an unreadable file: no store this run
};

// The candidate's progress, one SQLite file "progress.db" in the data
// folder: every answer, each question's memory, the favourites, the mock
// exams and the settings of the drill and the display.
//
// Every failure to read or write throws IoError, whose message names the
// file's full path and the reason in Chinese; what was written before stays.
class ProgressStore
{
public:
    static constexpr int SchemaVersion = 1;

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
    // stays unusable. `notice` is empty when all is well.
    StoreOpening open(QString* notice = nullptr);
    // Open, or made at the first write.
    bool isUsable() const;
    // What the user must be told since the last call: a file found broken
    // by the check before the first write, renamed aside. Empty for nothing.
    QString takeNotice();
    // The file exists and is open.
    bool exists() const;

    // --- writes: each makes the file when it is not there yet, in one transaction.
    // Answers already there (same code, time, mode and choice) are not added twice.
    void record(const QList<AnswerRecord>& answers, const QList<MemoryRecord>& memory);
    void replaceAllMemory(const QList<MemoryRecord>& memory);
    void setFavourite(const QString& code, bool favourite);
    void setSetting(const QString& key, const QString& value);
    void setSettings(const QHash<QString, QString>& values);
    // Stores the mock and its answers (mode Exam, with its id) at once; returns its id.
    qint64 addMock(const MockRecord& mock, const QList<AnswerRecord>& answers, const QList<MemoryRecord>& memory);

    // --- reads: empty when there is no file.
    QList<AnswerRecord> answers() const; // oldest first
    QHash<QString, MemoryRecord> memory() const;
    QSet<QString> favourites() const;
    QHash<QString, QString> settings() const;
    QList<MockRecord> mocks() const; // oldest first, with their questions
    // Whether the first answer to each question was right, by code.
    QHash<QString, bool> firstAnswers() const;
    // The last `count` answers to one question, newest first.
    QList<AnswerRecord> lastAnswers(const QString& code, int count) const;

    // A consistent copy of the whole store as one file at `path`, replacing
    // it only when the copy is whole.
    void exportTo(const QString& path) const;

    // What an import added.
    struct Merged
    {
        int answers = 0;
        int mocks = 0;
        int favourites = 0;
    };
    // Merges the store at `path`, opened read-only as hostile input: its
    // integrity and schema are checked first, and a file that fails is
    // refused with IoError saying why. Answers and mocks already here are
    // not doubled, favourites are joined, settings stay as they are here.
    // The memory is not touched: the caller computes it again.
    Merged importFrom(const QString& path);

private:
    struct Connection;
    Connection* writable();
    bool checkedBeforeWriting();
    template <typename Body>
    void inTransaction(Body body);
    StoreOpening renameAside(std::unique_ptr<Connection> broken, const QString& reason, QString* notice);
    StoreOpening giveUp(const QString& text, QString* notice);

    std::unique_ptr<Connection> m_connection;
    QString m_dataFolder;
    bool m_unusable = false;
    bool m_openTried = false;
    bool m_checked = false;
    QString m_notice;
    QString m_unusableReason;
};
