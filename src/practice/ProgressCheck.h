#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

// The whole check of a learning-record file, which reads every page, run in
// a thread of its own so that no answer waits for it; and the repair of what
// it finds: every row that still reads is copied into a new file beside it
// ("<file>.salvage"), which the store then puts in its place. When every row
// read (the damage was in an index or a free page) nothing is lost.
//
// SQLite's own repairs do not serve: REINDEX and DROP INDEX free the old
// index's pages, and VACUUM copies an index from the old one, so each reads
// the damaged page and fails.
class ProgressCheck
{
public:
    enum class Outcome {
        Whole,    // nothing wrong
        Rebuilt,  // damaged, every row read into salvagedPath: nothing lost
        Salvaged, // damaged tables: what reads is in salvagedPath
        Failed,   // the check or the repair could not be done
    };
    struct Result
    {
        Outcome outcome = Outcome::Whole;
        QString damage; // what the check found, in SQLite's words
        QString salvagedPath;
        int savedAnswers = 0;
        int lostAnswers = 0;
        QString failure; // why the check or the repair could not be done
    };

    // Starts the check of the record at `path`.
    explicit ProgressCheck(const QString& path);
    // Stops a check still running, and waits for its thread.
    ~ProgressCheck();
    ProgressCheck(const ProgressCheck&) = delete;
    ProgressCheck& operator=(const ProgressCheck&) = delete;

    // Held by every write to the file. Once damage is found no write may
    // start until the repair is over: isRepairing() says so under the lock.
    std::mutex& writing() { return m_writing; }
    bool isRepairing() const { return m_repairing; }

    // The result, once the check and its repair are over.
    std::optional<Result> result() const;
    // Waits until they are.
    void wait();

    // The name of the new file a salvage of `path` writes.
    static QString salvagePathOf(const QString& path);

private:
    void run();
    Result checkAndRepair();
    Result salvage(Result found);
    // The connection the thread works on now, for the destructor to interrupt.
    void working(sqlite3* db);

    QString m_path;
    std::mutex m_writing;
    std::atomic<bool> m_repairing{false};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_state;
    std::optional<Result> m_result;
    sqlite3* m_working = nullptr;
    std::thread m_thread;
};
