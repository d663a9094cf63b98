/*
 * Checks a SQLite learning record on a worker thread and, when it is damaged, copies what still
 * reads into a fresh file beside it. The constructor starts run(), which calls checkAndRepair();
 * that runs quick_check on a read-only connection and goes on to salvage() only when damage was
 * found. The owner and the worker share the result and the connection in use under m_state, while
 * m_writing orders the start of a repair against writes to the record.
 */
#include "practice/ProgressCheck.h"

#include "files/IoError.h"
#include "files/NativePath.h"
#include "practice/ProgressMerge.h"
#include "practice/ProgressSchema.h"
#include "practice/SqliteCalls.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using SqliteCalls::Database;

struct Found
{
    bool damaged = false;
    QString damage;
    int code = SQLITE_OK; // of a failure that is no damage
};

// What quick_check says: every page read and every b-tree walked. A page
// that cannot be read is damage too.
Found quickCheck(sqlite3* db)
{
    QString check;
    const int code = SqliteCalls::firstValue(db, "PRAGMA quick_check", &check);
    const int primary = code & 0xff;
    // Extended codes keep the primary one in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return {true, SqliteCalls::reason(db, code), SQLITE_OK};
    // Any other failure, such as SQLITE_INTERRUPT, says nothing about the file, so it must not
    // start a salvage.
    if (code != SQLITE_OK)
        return {false, QString(), code};
    return {check != u"ok", check == u"ok" ? QString() : check, SQLITE_OK};
}

// The empty suffix stands for the database itself. Its companions go too, since SQLite could take
// a journal left by an earlier file for one of the new file's.
void removeWithJournal(const QString& path)
{
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::filesystem::remove(nativePath(path + QLatin1StringView(suffix)), ignored);
}

QString connectionName()
{
    // Qt's connection names are shared by the whole process, and adding one already in use
    // replaces that connection.
    static std::atomic<quint64> next{0};
    return QStringLiteral("drill-progress-salvage-%1").arg(++next);
}

} // namespace

// The thread starts inside the initialiser list, so m_thread has to stay the last member: run()
// uses the others at once.
ProgressCheck::ProgressCheck(const QString& path)
    : m_path(path)
    , m_thread([this] { run(); })
{
}

ProgressCheck::~ProgressCheck()
{
    m_stopping = true;
    {
        const std::lock_guard lock(m_state);
        if (m_working)
            sqlite3_interrupt(m_working);
    }
    wait();
}

QString ProgressCheck::salvagePathOf(const QString& path)
{
    return path + QStringLiteral(".salvage");
}

std::optional<ProgressCheck::Result> ProgressCheck::result() const
{
    const std::lock_guard lock(m_state);
    return m_result;
}

void ProgressCheck::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ProgressCheck::working(sqlite3* db)
{
    const std::lock_guard lock(m_state);
    m_working = db;
    if (db && m_stopping)
        sqlite3_interrupt(db);
}

void ProgressCheck::run()
{
    Result result;
    // An exception leaving the thread's function would end the program. When one is caught here
    // the assignment never happened, so the result carries no damage text.
    try {
        result = checkAndRepair();
    } catch (const std::exception& error) {
        result.outcome = Outcome::Failed;
        result.failure = QString::fromUtf8(error.what());
    }
    const std::lock_guard lock(m_state);
    // Stored before m_repairing is cleared, so whoever sees the repair end also finds its result.
    m_result = result;
    m_repairing = false;
}

ProgressCheck::Result ProgressCheck::checkAndRepair()
{
    Result result;
    int code = SQLITE_OK;
    Found found;
    {
        const Database reader = SqliteCalls::open(m_path, SQLITE_OPEN_READONLY, &code);
        if (code != SQLITE_OK) {
            result.outcome = Outcome::Failed;
            result.failure = SqliteCalls::reason(reader.get(), code);
            return result;
        }
        working(reader.get());
        found = quickCheck(reader.get());
        // Cleared while the reader is still open, so that the destructor cannot interrupt a closed
        // connection.
        working(nullptr);
        if (found.code != SQLITE_OK) {
            result.outcome = Outcome::Failed;
            result.failure = SqliteCalls::reason(reader.get(), found.code);
            return result;
        }
    }
    if (!found.damaged || m_stopping)
        return result;
    result.damage = found.damage;

    // No write starts from here on; one under way ends first.
    {
        const std::lock_guard lock(m_writing);
        m_repairing = true;
    }

    return salvage(result);
}

ProgressCheck::Result ProgressCheck::salvage(Result result)
{
    const QString target = salvagePathOf(m_path);
    removeWithJournal(target);
    int code = SQLITE_OK;
    const Database source = SqliteCalls::open(m_path, SQLITE_OPEN_READONLY, &code);
    try {
        // Thrown inside the try, so that a failed open takes the same way out as a failed merge.
        if (code != SQLITE_OK)
            throw IoError::forFile(FileAction::Read, m_path, SqliteCalls::reason(source.get(), code));
        working(source.get());
        ProgressMerge::check(source.get(), m_path);
        // Removed once the connection is gone, also when the salvage fails.
        struct Registered
        {
            QString name = connectionName();
            ~Registered() { QSqlDatabase::removeDatabase(name); }
        } registered;
        const QString& name = registered.name;
        {
            // This handle lives in an inner block because removeDatabase() wants no QSqlDatabase
            // left on the connection when ~Registered() calls it.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(target);
            QSqlError error;
            // The schema is committed first because merge() begins a transaction of its own.
            if (!database.open() || !database.transaction() || !ProgressSchema::upgrade(database, 0, &error)
                || !database.commit()) {
                if (error.type() == QSqlError::NoError)
                    error = database.lastError();
                const QString reason = SqliteCalls::reason(database, error);
                database.close();
                throw IoError::forFile(FileAction::Create, target, reason);
            }
            ProgressMerge::Options options;
            options.readPastDamage = true;
            options.withSettings = true;
            const ProgressStore::Merged merged = ProgressMerge::merge(source.get(), m_path, database, target, options);
            database.close();
            result.savedAnswers = merged.answers;
            result.lostAnswers = merged.lostAnswers;
            // lostRows covers all tables read, lostAnswers only one: a single unreadable favourite
            // gives Salvaged with 0 lost answers.
            result.outcome = merged.lostRows == 0 ? Outcome::Rebuilt : Outcome::Salvaged;
        }
        working(nullptr);
    } catch (const IoError& error) {
        working(nullptr);
        // Unwinding has already closed the target, so the partial file can be deleted.
        // salvagedPath stays empty on this way out.
        removeWithJournal(target);
        result.outcome = Outcome::Failed;
        result.failure = error.message();
        return result;
    }
    result.salvagedPath = target;
    return result;
}
