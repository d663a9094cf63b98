/*
 * Keeps a learner's record in one SQLite file: answers, the memory and calibration sums derived
 * from them, mocks, exam results, notes, favourites, question versions and settings. Opening sorts
 * the file into one of several states: opened, absent, deferred (read as a snapshot, writes
 * retried), renamed aside as damaged, or unusable for the rest of the run. Most writes go through
 * inTransaction(), which gets its connection from writable() and holds the lock shared with the
 * background check. Readers return empty results while no connection is held. The marker
 * memory_through ties the derived tables to the last answer they were computed from, so each write
 * of answers has to keep it honest. A finished check changes nothing until applyCheck() is called.
 */
#include "practice/ProgressStore.h"

#include "files/FileCopy.h"
#include "files/IoError.h"
#include "files/NativePath.h"
#include "files/ReplacingFileWriter.h"
#include "practice/AnswerPace.h"
#include "practice/ProgressCheck.h"
#include "practice/ProgressMerge.h"
#include "practice/ProgressSchema.h"
#include "practice/SqliteCalls.h"
#include "practice/StudyDay.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// The first bytes of every SQLite database file; an empty file is an empty database.
constexpr QByteArrayView DatabaseHeader("SQLite format 3\0", 16);

// The files SQLite keeps beside a database file, named after it.
constexpr QLatin1StringView Companions[]
    = {QLatin1StringView("-wal"), QLatin1StringView("-journal"), QLatin1StringView("-shm")};

// Gives the text stored in the mode column; a value that is neither Review nor Exam is stored as
// "practice". practiceTimes() compares that column with the literal 'exam' in its SQL, so a new
// spelling here has to be made there too.
QString modeText(AnswerMode mode)
{
    switch (mode) {
    case AnswerMode::Review:
        return QStringLiteral("review");
    case AnswerMode::Exam:
        return QStringLiteral("exam");
    case AnswerMode::Practice:
        break;
    }
    return QStringLiteral("practice");
}

// Reads back what modeText() wrote. Text it does not know becomes Practice, so a row with an
// unfamiliar mode is still read and not refused.
AnswerMode modeOf(const QString& text)
{
    if (text == u"review")
        return AnswerMode::Review;
    if (text == u"exam")
        return AnswerMode::Exam;
    return AnswerMode::Practice;
}

// In the records 0 means "no id"; in the tables that is NULL. The readers turn NULL back into 0,
// and answeredVersions() relies on the NULL to leave out answers without a version.
QVariant nullableId(qint64 id)
{
    return id != 0 ? QVariant(id) : QVariant(QMetaType::fromType<qint64>());
}

// The form of a path used in messages: absolute, with the separators of the platform.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Qt keeps its connections in one table for the whole process, and adding a name again replaces
// the connection that had it. The atomic counter gives each Connection a name of its own, even
// when two are made on different threads.
QString connectionName()
{
    static std::atomic<quint64> next{0};
    return QStringLiteral("drill-progress-%1").arg(++next);
}

// The first `size` bytes of the file at `path`, or none with `reason` set.
std::optional<QByteArray> leadingBytes(const QString& path, qint64 size, QString* reason)
{
    QFile file(path);
    // Cleared so that a value found in errno after a failure cannot be left over from some earlier
    // call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = failureReason(file);
        return std::nullopt;
    }
    errno = 0;
    // A file shorter than `size` is no error: it gives the bytes it has, and an empty file gives
    // an empty array, which callers can tell from none.
    QByteArray bytes = file.read(size);
    // read() returns an empty array on failure as well, so only the error state separates a failed
    // read from an empty file.
    if (file.error() != QFileDevice::NoError) {
        *reason = failureReason(file);
        return std::nullopt;
    }
    return bytes;
}

// The longest the window waits for another program's lock on the file; a
// write that cannot have it by then waits in memory for the next try.
constexpr int BusyWaitMs = 100;

// The most of the file SQLite keeps in memory: an import of many answers
// inserts into two indexes at random places, and with the default of 2 MB
// each insert reads its pages from the disk again once the file is larger.
constexpr int CacheKibibytes = 64 * 1024;

// Sets up a connection just opened for writing. It has to run outside a transaction, since SQLite
// ignores a change of foreign_keys inside one and cannot switch to or from WAL there.
void configure(sqlite3* handle)
{
    // Set first, so that the change of journal mode below waits for another program's lock too and
    // does not fail at once.
    sqlite3_busy_timeout(handle, BusyWaitMs);
    // A negative cache_size counts KiB, a positive one pages: 64 * 1024 gives "-65536", which is
    // 64 MiB whatever the page size.
    const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(CacheKibibytes);
    sqlite3_exec(handle, cache.constData(), nullptr, nullptr, nullptr);
    // Where WAL cannot be had (a file system without shared memory, a file
    // that cannot be written) the rollback journal does.
    QString mode;
    if (SqliteCalls::firstValue(handle, "PRAGMA journal_mode = WAL", &mode) == SQLITE_OK && mode == u"wal") {
        // In WAL mode a killed program loses no committed transaction with
        // NORMAL; a power cut may lose the last ones but leaves the file whole.
        sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    } else {
        SqliteCalls::firstValue(handle, "PRAGMA journal_mode = DELETE", &mode);
        // With a rollback journal NORMAL leaves a small chance that a power cut damages the file,
        // so this branch pays for FULL.
        sqlite3_exec(handle, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    }
    // SQLite keeps this switch per connection and has it off by default, so it is set at each
    // opening and is not remembered by the file.
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
}

} // namespace

// One named Qt connection together with the raw SQLite handle beneath it and the insert statements
// kept ready for reuse. The helpers throw IoError with the path they are given, because a
// connection may stand for ":memory:" or a snapshot while the message has to name the user's file.
struct ProgressStore::Connection
{
    enum Mode {
        ReadWrite,
        // The file read as it stands on the disk, with no file made beside
        // it and no lock taken: what a file that cannot be written now holds.
        Snapshot,
    };

    // Registers and configures the connection but touches no file; that happens in open(), which
    // can report why it failed.
    explicit Connection(const QString& path, Mode mode = ReadWrite)
        : name(connectionName())
    {
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (mode == Snapshot) {
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            // The path is percent-encoded so that its own characters cannot end it early: a folder
            // "a#b" becomes "a%23b", and the only "?" is the one that starts the parameters. With
            // immutable=1 SQLite takes no locks and ignores a -wal, so commits still waiting there
            // are not seen.
            database.setDatabaseName(
                QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                + QStringLiteral("?immutable=1"));
        } else {
            database.setDatabaseName(path);
        }
    }

    // The order matters: the kept statements go before the database is closed beneath them, and
    // the last QSqlDatabase copy is dropped before removeDatabase(), because Qt warns about a
    // connection still in use when its name is removed.
    ~Connection()
    {
        insertAnswer.reset();
        saveMemory.reset();
        saveCalibration.reset();
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // A copy would close the same connection and remove the same name a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // False with `reason` set when it does not open.
    bool open(QString* reason)
    {
        if (database.open())
            handle = SqliteCalls::handleOf(database);
        else
            *reason = SqliteCalls::reason(database, database.lastError());
        // The rest of this class works on the raw handle as well, so a database that opens but
        // yields no handle counts as a failure. The handle, not the result of Qt's open(), decides
        // what is returned.
        if (database.isOpen() && !handle)
            *reason = QStringLiteral("Qt 的数据库驱动不是 SQLite");
        return handle != nullptr;
    }

    QString reason(const QSqlError& error) const { return SqliteCalls::reason(database, error); }

    // Runs `query`, prepared and bound, or throws IoError naming `path`.
    void run(QSqlQuery& query, FileAction action, const QString& path) const
    {
        if (!query.exec())
            throw IoError::forFile(action, path, reason(query.lastError()));
    }

    // Compiles `sql` for use with bound values. Callers that write many rows prepare once and bind
    // again for each row, which spares SQLite parsing the statement each time.
    QSqlQuery prepared(const QString& sql, const QString& path) const
    {
        QSqlQuery query(database);
        if (!query.prepare(sql))
            throw IoError::forFile(FileAction::Write, path, reason(query.lastError()));
        return query;
    }

    // A read from the start to the end, or IoError naming `path`.
    QSqlQuery select(const QString& sql, const QString& path) const
    {
        QSqlQuery query(database);
        // Has to be set before the query runs. Qt then keeps no rows already passed, so a long
        // table does not pile up in memory, and the caller can move with next() only.
        query.setForwardOnly(true);
        if (!query.exec(sql))
            throw IoError::forFile(FileAction::Read, path, reason(query.lastError()));
        return query;
    }

    // Mode and mock id are passed apart from the record, so that insertMock() can file an answer
    // under its mock whatever the record itself says. OR IGNORE skips a row that breaks a unique
    // constraint, so such a row is no error when a batch is written again.
    void addAnswer(const AnswerRecord& answer, AnswerMode mode, qint64 mockId, const QString& path)
    {
        // Prepared at the first answer and kept for the life of the connection, since an import or
        // a long mock inserts many.
        if (!insertAnswer) {
            insertAnswer
                = prepared(QStringLiteral("INSERT OR IGNORE INTO answers(code, answered_at, correct, chosen,"
                                          " duration_ms, mode, mock_id, version) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                           path);
        }
        QSqlQuery& query = *insertAnswer;
        query.bindValue(0, answer.code);
        query.bindValue(1, answer.answeredAtMs);
        query.bindValue(2, answer.correct ? 1 : 0);
        query.bindValue(3, answer.chosen);
        query.bindValue(4, answer.durationMs);
        query.bindValue(5, modeText(mode));
        query.bindValue(6, nullableId(mockId));
        query.bindValue(7, nullableId(answer.version));
        run(query, FileAction::Write, path);
    }

    // REPLACE puts a new row in place of the one it conflicts with and keeps none of the old
    // values, so each column has to be bound here; one left out would fall back to its default.
    void addMemory(const MemoryRecord& memory, const QString& path)
    {
        if (!saveMemory) {
            saveMemory = prepared(QStringLiteral("INSERT OR REPLACE INTO memory(code, stability, difficulty, last_day,"
                                                 " due_day, reviews, lapses, last_at, first_correct, last_correct)"
                                                 " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  path);
        }
        QSqlQuery& query = *saveMemory;
        query.bindValue(0, memory.code);
        query.bindValue(1, memory.stability);
        query.bindValue(2, memory.difficulty);
        query.bindValue(3, memory.lastDay);
        query.bindValue(4, memory.dueDay);
        query.bindValue(5, memory.reviews);
        query.bindValue(6, memory.lapses);
        query.bindValue(7, memory.lastAtMs);
        query.bindValue(8, memory.firstCorrect ? 1 : 0);
        query.bindValue(9, memory.lastCorrect ? 1 : 0);
        run(query, FileAction::Write, path);
    }

    // The sums are the totals to keep, not amounts to add to a stored row: a conflicting row is
    // replaced.
    void addCalibration(const CalibrationRecord& record, const QString& path)
    {
        if (!saveCalibration) {
            saveCalibration = prepared(QStringLiteral("INSERT OR REPLACE INTO calibration(bin, span, answers, right,"
                                                      " predicted) VALUES(?, ?, ?, ?, ?)"),
                                       path);
        }
        QSqlQuery& query = *saveCalibration;
        query.bindValue(0, record.place.bin);
        query.bindValue(1, record.place.span);
        query.bindValue(2, record.sums.answers);
        query.bindValue(3, record.sums.right);
        query.bindValue(4, record.sums.predicted);
        run(query, FileAction::Write, path);
    }

    // The first value of the first row of `sql`; `byDefault` when there is
    // no row or it is null.
    qint64 number(const QString& sql, qint64 byDefault, const QString& path) const
    {
        QSqlQuery query = select(sql, path);
        // An aggregate such as max(id) over an empty table still returns one row, holding NULL, so
        // the null test is needed beside the test for a row.
        if (!query.next() || query.isNull(0))
            return byDefault;
        return query.value(0).toLongLong();
    }

    // The highest answer id, or 0 while there are no answers.
    qint64 lastAnswerId(const QString& path) const
    {
        return number(QStringLiteral("SELECT max(id) FROM answers"), 0, path);
    }

    // The memory kept was computed from every answer kept.
    bool memoryAgrees(const QString& path) const
    {
        // Compares the marker with the highest id: marker 120 and highest id 120 agree, but once
        // answer 121 is in without the marker moved they do not. Without a marker the default -1
        // differs from the 0 of an empty table, so a missing marker counts as disagreement.
        return number(QStringLiteral("SELECT value FROM record_state WHERE key = 'memory_through'"), -1, path)
            == lastAnswerId(path);
    }

    // Records the last answer the derived tables include. Passing -1 marks them as out of date,
    // which makes memoryAgrees() false until they are computed again.
    void setMemoryThrough(qint64 answerId, const QString& path)
    {
        QSqlQuery query = prepared(
            QStringLiteral("INSERT OR REPLACE INTO record_state(key, value) VALUES('memory_through', ?)"), path);
        query.bindValue(0, answerId);
        run(query, FileAction::Write, path);
    }

    QString name;
    QSqlDatabase database;
    // Belongs to the driver inside `database`: it is null until open() succeeds, must not be
    // closed by hand, and is of no use once the database is closed.
    sqlite3* handle = nullptr;
    // Empty until first needed, and optional so that the destructor can drop them before it closes
    // the database.
    std::optional<QSqlQuery> insertAnswer;
    std::optional<QSqlQuery> saveMemory;
    std::optional<QSqlQuery> saveCalibration;
};

namespace {

// Returns the main database as the bytes of a file. SQLite reads the pages through its own pager,
// so commits still in the -wal are in the image, which copying the file from the disk would miss.
QByteArray serialized(sqlite3* handle, const QString& path)
{
    sqlite3_int64 size = 0;
    // With flags of 0 SQLite allocates a copy that the caller owns, hence the sqlite3_free()
    // below.
    unsigned char* bytes = sqlite3_serialize(handle, "main", &size, 0);
    if (!bytes) {
        // A null result need not come with an error code on the handle; want of memory is then
        // reported in place of a message that says all is well.
        const int code = sqlite3_errcode(handle);
        throw IoError::forFile(FileAction::Read, path,
                               SqliteCalls::reason(handle, code != SQLITE_OK ? code : SQLITE_NOMEM));
    }
    QByteArray image(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    sqlite3_free(bytes);
    // The copy is one file on its own: marked for the rollback journal, it
    // looks for no -wal beside it.
    constexpr qsizetype WriteVersion = 18;
    constexpr qsizetype ReadVersion = 19;
    // An empty database can give an image of no bytes, which has no header to mark.
    if (image.size() > ReadVersion) {
        image[WriteVersion] = 1;
        image[ReadVersion] = 1;
    }
    return image;
}

} // namespace

ProgressStore::ProgressStore(const QString& dataFolder)
    : m_dataFolder(dataFolder)
{
}

// Defined here because the members hold pointers to Connection, which is a complete type only in
// this file; the destructor could not be generated where only its name is known.
ProgressStore::~ProgressStore() = default;

QString ProgressStore::fileName()
{
    return QStringLiteral("progress.db");
}

QString ProgressStore::path() const
{
    return QDir(m_dataFolder).filePath(fileName());
}

// Tells only that the store has not given up. It is also true before open(), while there is no
// file, and while writes are deferred.
bool ProgressStore::isUsable() const
{
    return !m_unusable;
}

// Tells whether a connection is held, not whether a file is on the disk. A snapshot counts, while
// a deferred file that could not be read as one does not.
bool ProgressStore::exists() const
{
    return m_connection != nullptr;
}

// Ends the use of the file for this run: nothing here sets m_unusable back. The text is kept so
// that a later open() can report the same reason, and importFrom() adds it to its own message.
StoreOpening ProgressStore::giveUp(const QString& text, QString* notice)
{
    m_connection.reset();
    m_unusable = true;
    m_unusableReason = text;
    if (notice)
        *notice = text;
    return StoreOpening::Unusable;
}

// Judges what stands at the path before SQLite may touch it: first what kind of thing it is, then
// its leading bytes, and only then its content through connect(). A missing file is not made here;
// writable() does that at the first write, so merely starting the program leaves no empty store
// behind.
StoreOpening ProgressStore::open(QString* notice)
{
    if (notice)
        notice->clear();
    if (m_unusable)
        return giveUp(m_unusableReason, notice);
    if (m_connection)
        return StoreOpening::Opened;
    // Set whatever the outcome, NoFile included, so that writable() does not go through the
    // opening again by itself.
    m_openTried = true;

    const QString file = path();
    const QFileInfo info(file);
    const auto unreadable = [&](const QString& reason) {
        return giveUp(QStringLiteral("无法读取进度文件“%1”：%2。本次运行不记录进度。").arg(shown(file), reason),
                      notice);
    };
    if (info.isDir()) {
        return giveUp(
            QStringLiteral("“%1”是一个文件夹，而进度要记录在这个名字的文件中。本次运行不记录进度。").arg(shown(file)),
            notice);
    }
    // exists() follows links, so a link whose target is gone reports false. It must not pass for a
    // missing file; it goes on to the read below, which fails and gives the reason.
    if (!info.exists() && !info.isSymLink())
        return StoreOpening::NoFile;
    // Tested before the read, because opening a pipe can wait without end for its other side.
    if (info.exists() && !info.isFile())
        return unreadable(QStringLiteral("它不是普通文件"));

    QString reason;
    // Only the start of these bytes is compared. A file of 0 bytes goes on as an empty database;
    // one of 10 bytes cannot begin with the 16-byte header and is renamed aside.
    const std::optional<QByteArray> header = leadingBytes(file, 100, &reason);
    if (!header)
        return unreadable(reason);
    // SQLite never sees a file that is no database: it could take a -journal
    // beside it for its own and roll it back.
    if (!header->isEmpty() && !header->startsWith(DatabaseHeader))
        return renameAside(nullptr, QStringLiteral("它不是 SQLite 数据库文件"), notice);

    const StoreOpening opened = connect(notice);
    // Only a file opened for writing is checked here. A deferred one gets its check from
    // writable(), once it can be written.
    if (opened == StoreOpening::Opened)
        startCheck();
    return opened;
}

// Opens the file for writing, judges its schema version and upgrades it if needed. m_connection is
// set only at the end, so the store never holds a file with half its tables upgraded. Every other
// way out goes through defer(), renameAside() or newerSchema(), whose result is passed on.
// Starting the check is left to the callers, because applyCheck() connects to a file that has just
// come out of one.
StoreOpening ProgressStore::connect(QString* notice)
{
    const QString file = path();
    auto connection = std::make_unique<Connection>(file);
    QString reason;
    if (!connection->open(&reason))
        return defer(std::move(connection), reason, notice);

    QSqlError error;
    // SQLite reads the file only when first asked for something, so damage or a lock may show here
    // and not in open(). A negative version means the question itself failed.
    const int version = ProgressSchema::versionOf(connection->database, &error);
    if (version < 0) {
        // The low byte of an extended code is the primary one: SQLITE_CORRUPT_VTAB is 267, and 267
        // & 0xff is 11, SQLITE_CORRUPT. Without the mask the finer kinds of damage would be taken
        // for a passing failure.
        const int primary = error.nativeErrorCode().toInt() & 0xff;
        reason = connection->reason(error);
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            return renameAside(std::move(connection), reason, notice);
        return defer(std::move(connection), reason, notice);
    }
    // Decided before configure(), because a change of journal mode already writes to the file, and
    // a newer one is to stay as it is.
    if (version > SchemaVersion)
        return newerSchema(version, notice);

    // Before the transaction of the upgrade, inside which foreign_keys could not be switched on.
    configure(connection->handle);
    if (version < SchemaVersion) {
        QSqlDatabase& database = connection->database;
        // The steps of the upgrade and the version they lead to are committed together, so a
        // program killed halfway finds the old version again and starts from there.
        if (!database.transaction() || !ProgressSchema::upgrade(database, version, &error) || !database.commit()) {
            // upgrade() reports through `error`, while a failed begin or commit is known only to
            // the database. It is fetched before the rollback, which may put its own result in its
            // place.
            if (error.type() == QSqlError::NoError)
                error = database.lastError();
            database.rollback();
            reason = connection->reason(error);
            // A table of the same name that is not ours: the file is someone else's.
            if (error.nativeErrorCode().toInt() == SQLITE_ERROR)
                return renameAside(std::move(connection), reason, notice);
            // For other failures the file stays where it is and is tried again at the next write.
            return defer(std::move(connection), reason, notice);
        }
    }
    m_connection = std::move(connection);
    return StoreOpening::Opened;
}

// Gives up rather than renaming aside: the file is whole, and a program that knows its version can
// still use it.
StoreOpening ProgressStore::newerSchema(int version, QString* notice)
{
    return giveUp(QStringLiteral("进度文件“%1”是由更新版本的本程序写入的（数据格式版本 %2，本程序只认识到版本 "
                                 "%3）。为了不损坏它，本次运行不读取也不记录进度；请使用更新版本的程序。")
                      .arg(shown(path()))
                      .arg(version)
                      .arg(SchemaVersion),
                  notice);
}

namespace {

// Why a file that reads could not be opened for writing, in words that name
// what wanted room: its shared-memory file or its journal.
QString writingFailure(sqlite3* handle, const QString& reason, const QString& file)
{
    // Without a handle there is no finer code to look at, so the reason already found has to do.
    if (!handle)
        return reason;
    // Both values describe the last failure on this handle, so they have to be read before it is
    // used for anything else or closed.
    const int code = sqlite3_extended_errcode(handle);
    const int system = sqlite3_system_errno(handle);
    // Lack of room shows in several ways: as SQLite's own code, or as a system error for a full
    // disk, a file size limit or a quota. EDQUOT is not defined on every platform, hence the
    // condition around it.
    const bool noRoom = (code & 0xff) == SQLITE_FULL || system == ENOSPC || system == EFBIG
#ifdef EDQUOT
        || system == EDQUOT
#endif
        ;
    if (!noRoom)
        return reason;
    // These codes concern the -shm file that WAL needs. Any other failure for want of room is put
    // down to the log or journal.
    const bool sharedMemory = code == SQLITE_IOERR_SHMOPEN || code == SQLITE_IOERR_SHMSIZE
        || code == SQLITE_IOERR_SHMMAP || code == SQLITE_IOERR_SHMLOCK;
    const QString name = QFileInfo(file).fileName();
    // The system's own wording is preferred; SQLite's reason stands in when no system error was
    // recorded.
    return QStringLiteral("磁盘上没有空间存放它的%1（%2）")
        .arg(sharedMemory ? QStringLiteral("共享内存文件“%1-shm”").arg(name)
                          : QStringLiteral("日志文件“%1-wal”或“%1-journal”").arg(name),
             system != 0 ? systemErrorText(system) : reason);
}

} // namespace

// The file reads but cannot be written now. What it holds is read as it
// stands on the disk, without a file beside it; every write tries to open it
// again, and the answers wait in memory until one can.
StoreOpening ProgressStore::defer(std::unique_ptr<Connection> failed, const QString& reason, QString* notice)
{
    const QString file = path();
    // Worked out first, because it reads the codes from the handle of `failed`, which is closed
    // just below.
    m_deferredReason = writingFailure(failed ? failed->handle : nullptr, reason, file);
    if (failed) {
        sqlite3_db_config(failed->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        failed.reset();
    }
    // Makes the next write try to open the file again. It is taken back below when the snapshot
    // shows that waiting cannot help, because the file is damaged or too new.
    m_deferred = true;

    // The snapshot is for the readers only. If it does not open, or fails for a reason other than
    // damage, the result is still Deferred and the readers return nothing.
    auto snapshot = std::make_unique<Connection>(file, Connection::Snapshot);
    QString snapshotReason;
    if (snapshot->open(&snapshotReason)) {
        QSqlError error;
        const int version = ProgressSchema::versionOf(snapshot->database, &error);
        const int primary = error.nativeErrorCode().toInt() & 0xff;
        if (version < 0 && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)) {
            // The damaged file is about to leave its place, so there is nothing left to retry; the
            // next write is to make a new store.
            m_deferred = false;
            const QString damage = snapshot->reason(error);
            return renameAside(std::move(snapshot), damage, notice);
        }
        if (version > SchemaVersion) {
            m_deferred = false;
            return newerSchema(version, notice);
        }
        // The readers' SQL names the tables and columns of the current schema. A file of an older
        // version cannot be upgraded while it cannot be written, so it is not adopted for reading.
        if (version == SchemaVersion)
            m_connection = std::move(snapshot);
    }
    if (notice) {
        *notice = QStringLiteral("进度文件“%1”现在不能写入：%2。已读出已有的学习记录；新的答题记录先留在内存中，"
                                 "能写入时再补上，可以继续练习。")
                      .arg(shown(file), m_deferredReason);
    }
    return StoreOpening::Deferred;
}

// Moves a damaged file out of the way under a name ending in ".broken-" and the time, and keeps
// it. `broken` is taken over because the connection has to be closed first. On success the path is
// free for a new store and `asideName` gets the bare file name; when the rename fails the store
// gives up, since a new record cannot start at a path still taken.
StoreOpening ProgressStore::renameAside(std::unique_ptr<Connection> broken, const QString& reason, QString* notice,
                                        QString* asideName)
{
    if (broken) {
        // Closing would copy the -wal into the broken file and delete it.
        sqlite3_db_config(broken->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Closed before the rename, because Windows does not rename a file that SQLite holds open.
        broken.reset();
    }
    const QString file = path();
    const QString stamp = QStringLiteral("%1.broken-%2")
                              .arg(file, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString aside = stamp;
    // A name is taken as well when only a -wal, -journal or -shm of that name exists: the renamed
    // file would end up beside a journal that is not its own. The link test catches links whose
    // target is gone, which exists() does not report.
    const auto taken = [](const QString& name) {
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            return true;
        for (const QLatin1StringView companion : Companions) {
            if (QFileInfo::exists(name + companion))
                return true;
        }
        return false;
    };
    // A second damaged file within the same second gets "-2" after the stamp, the next "-3".
    for (int n = 2; taken(aside); ++n)
        aside = QStringLiteral("%1-%2").arg(stamp).arg(n);

    std::error_code error;
    // The database goes first: if it cannot be moved, its companions are still beside it under
    // matching names. The overload with an error code is used because the other throws.
    std::filesystem::rename(nativePath(file), nativePath(aside), error);
    if (error) {
        return giveUp(QStringLiteral("进度文件“%1”已损坏（%2），也无法改名保留：%3。本次运行不记录进度。")
                          .arg(shown(file), reason, reasonOf(error)),
                      notice);
    }
    // They follow under the new name, so that SQLite finds them with the file they belong to and a
    // new database at the old path does not meet a foreign journal.
    for (const QLatin1StringView companion : Companions) {
        if (QFileInfo::exists(file + companion))
            std::filesystem::rename(nativePath(file + companion), nativePath(aside + companion), error);
    }
    if (notice) {
        *notice = QStringLiteral("进度文件“%1”已损坏（%2），已改名为“%3”保留。从现在起开始新的记录。")
                      .arg(shown(file), reason, QFileInfo(aside).fileName());
    }
    if (asideName)
        *asideName = QFileInfo(aside).fileName();
    return StoreOpening::RenamedAside;
}

// quick_check reads every page and walks every b-tree, in a time in
// proportion to the file: it runs beside the drill, from the opening, and
// writes wait only while it repairs what it found.
void ProgressStore::startCheck()
{
    m_check = std::make_unique<ProgressCheck>(path());
}

// False also when no check was started or its result has already been applied, so it means that
// there is a result to apply.
bool ProgressStore::checkIsOver() const
{
    return m_check && m_check->result().has_value();
}

// Blocks until the check is done, but does not act on what it found; that takes a call of
// applyCheck().
void ProgressStore::waitForCheck()
{
    if (m_check)
        m_check->wait();
}

// Keeps writes and the check's repair apart. The caller holds the returned lock until its
// transaction has ended. Without a check the lock is empty and holds no mutex.
std::unique_lock<std::mutex> ProgressStore::writeLock()
{
    if (!m_check)
        return {};
    std::unique_lock lock(m_check->writing());
    // Asked only once the mutex is held, so that a repair cannot begin between the question and
    // the write. The exception lets go of the mutex again, and the caller still has its data to
    // write later.
    if (m_check->isRepairing())
        throw IoError::forFile(FileAction::Write, path(), QStringLiteral("文件有损坏，正在修复"));
    return lock;
}

// Acts on the result of the check once. It may be called at any time: without a result it returns
// at once. When the check has made a new file from the damaged one, this closes the store, puts
// the damaged file aside, moves the new one into its place and connects again, leaving the account
// of it in m_notice.
void ProgressStore::applyCheck()
{
    if (!checkIsOver())
        return;
    // Copied, because the result lives in the check, which goes on the next line. With m_check
    // gone, writeLock() no longer asks for its mutex.
    const ProgressCheck::Result result = *m_check->result();
    m_check.reset();
    const QString file = path();
    switch (result.outcome) {
    case ProgressCheck::Outcome::Whole:
        return;
    case ProgressCheck::Outcome::Failed:
        // A check that failed without finding damage is passed over in silence; damage that could
        // not be repaired is told, and the store goes on with the same file.
        if (!result.damage.isEmpty()) {
            m_notice = QStringLiteral("进度文件“%1”有损坏（%2），修复没有成功：%3。学习记录仍写入这个文件。")
                           .arg(shown(file), result.damage, result.failure);
        }
        return;
    // Both outcomes left a new file at salvagedPath; they differ in whether every row got into it.
    case ProgressCheck::Outcome::Rebuilt:
    case ProgressCheck::Outcome::Salvaged:
        break;
    }
    const bool whole = result.outcome == ProgressCheck::Outcome::Rebuilt;

    QString aside;
    QString renamed;
    // Hands over the open connection, which is closed before the rename. After a failure here the
    // store has given up, so the notice tells where the salvaged rows can still be imported from.
    if (renameAside(std::move(m_connection), result.damage, &renamed, &aside) != StoreOpening::RenamedAside) {
        m_notice = renamed
            + QStringLiteral("能读出的记录在“%1”中，可以用“导入学习记录”导入。")
                  .arg(QDir::toNativeSeparators(result.salvagedPath));
        return;
    }
    std::error_code error;
    std::filesystem::rename(nativePath(result.salvagedPath), nativePath(file), error);
    // The damaged file is already aside, so nothing stands at the path. The salvaged file keeps
    // its own name for an import, and the next write makes a new, empty store.
    if (error) {
        m_notice
            = QStringLiteral("进度文件“%1”已损坏（%2），已改名为“%3”保留；能读出的记录在“%4”中，但无法把它改名为“%5”："
                             "%6。可以用“导入学习记录”导入它。")
                  .arg(shown(file), result.damage, aside, QDir::toNativeSeparators(result.salvagedPath), fileName(),
                       reasonOf(error));
        return;
    }
    QString opening;
    if (connect(&opening) == StoreOpening::Opened) {
        // Tells the owner, through takeReconnected(), that what was read before came from another
        // file.
        m_reconnected = true;
        // The derived rows in the new file are not relied on: -1 makes memoryAgrees() false, so
        // they have to be computed again from the answers.
        m_connection->setMemoryThrough(-1, file);
    }
    if (whole) {
        // Every row is in the new file: the damaged one goes.
        const QString asidePath = QDir(m_dataFolder).filePath(aside);
        // QFile::remove() merely returns false for a name that does not exist, so companions that
        // were not there need no test.
        for (const QString& name :
             {asidePath, asidePath + QLatin1StringView(Companions[0]), asidePath + QLatin1StringView(Companions[1]),
              asidePath + QLatin1StringView(Companions[2])})
            QFile::remove(name);
        m_notice = QStringLiteral("进度文件“%1”有损坏（%2），已在原处重建，没有丢失任何记录。")
                       .arg(shown(file), result.damage);
        // Filled when connecting to the new file had something to tell, a deferral for example; it
        // must not be lost behind the news of the repair.
        if (!opening.isEmpty())
            m_notice += u'\n' + opening;
        return;
    }
    m_notice = QStringLiteral("进度文件“%1”已损坏（%2），已改名为“%3”保留。能读出的 %4 条答题记录已存入新的进度文件，"
                              "约 %5 条读不出。")
                   .arg(shown(file), result.damage, aside)
                   .arg(result.savedAnswers)
                   .arg(result.lostAnswers);
    if (!opening.isEmpty())
        m_notice += u'\n' + opening;
}

// Hands the text over and empties it, so that a notice is shown once.
QString ProgressStore::takeNotice()
{
    return std::exchange(m_notice, QString());
}

// True once after each reconnection; asking resets it.
bool ProgressStore::takeReconnected()
{
    return std::exchange(m_reconnected, false);
}

// Gives the connection to write with, making the file if there is none. Null means the store has
// given up for this run and the write is to be dropped; an IoError means it failed this time and
// the caller should keep its data for another try. Every write that goes through inTransaction()
// starts here, as does importFrom().
ProgressStore::Connection* ProgressStore::writable()
{
    if (!m_openTried && !m_unusable)
        open();
    if (m_unusable)
        return nullptr;
    if (m_deferred) {
        // Opened again for writing; the snapshot read so far may lack what
        // was in the file's journal, so the memory is computed again.
        m_connection.reset();
        // Cleared before connect(), which sets it again through defer() when the file still cannot
        // be written. In that case a new snapshot has been taken too, so the readers go on after
        // the exception.
        m_deferred = false;
        QString notice;
        const StoreOpening opened = connect(&notice);
        if (opened == StoreOpening::Deferred)
            throw IoError::forFile(FileAction::Write, path(), m_deferredReason);
        if (!notice.isEmpty())
            m_notice = notice;
        if (opened == StoreOpening::Unusable)
            return nullptr;
        // Set as well when the file turned out damaged and was renamed aside: what the owner read
        // from the snapshot is then no longer what the store holds.
        m_reconnected = true;
        // Null here means the file was renamed aside, and a new one is made below.
        if (m_connection) {
            startCheck();
            m_connection->setMemoryThrough(-1, path());
        }
    }
    if (m_connection)
        return m_connection.get();

    const QString file = path();
    // Made here, where the system says why it cannot be; SQLite takes an
    // empty file for an empty database.
    QFile created(file);
    errno = 0;
    // Append makes a missing file and leaves the content of an existing one alone, where a plain
    // write mode would empty it.
    if (!created.open(QIODevice::Append))
        throw IoError::forFile(FileAction::Create, file, failureReason(created));
    // On POSIX systems closing any descriptor of a file drops the locks the process has on it, so
    // this one has to be closed before SQLite opens the file.
    created.close();

    auto connection = std::make_unique<Connection>(file);
    QString reason;
    if (!connection->open(&reason))
        throw IoError::forFile(FileAction::Create, file, reason);
    configure(connection->handle);
    QSqlDatabase& database = connection->database;
    QSqlError error;
    const int version = ProgressSchema::versionOf(database, &error);
    // The tables are committed in one piece and m_connection is set only afterwards. If a step
    // fails, the next write passes this way again and finds a file without half-made tables.
    if (version < 0 || !database.transaction() || !ProgressSchema::upgrade(database, version, &error)
        || !database.commit()) {
        if (error.type() == QSqlError::NoError)
            error = database.lastError();
        database.rollback();
        throw IoError::forFile(FileAction::Create, file, connection->reason(error));
    }
    m_connection = std::move(connection);
    return m_connection.get();
}

// Runs `body` so that all it writes is kept or none of it. When the store has given up, `body` is
// not run and nothing is thrown. writable() comes before writeLock(), because it may start the
// check whose mutex the lock has to take; the lock then lasts until after the commit.
template <typename Body>
void ProgressStore::inTransaction(Body body)
{
    Connection* connection = writable();
    if (!connection)
        return;
    const std::unique_lock lock = writeLock();
    sqlite3* handle = connection->handle;
    if (const int code = SqliteCalls::beginWriting(handle); code != SQLITE_OK)
        throw IoError::forFile(FileAction::Write, path(), SqliteCalls::reason(handle, code));
    // Catches everything, since `body` may leave by an IoError from a statement or by
    // WorkCancelled from a progress callback; either way the handle must not be left inside an
    // open transaction.
    try {
        body(*connection);
    } catch (...) {
        SqliteCalls::rollback(handle);
        throw;
    }
    // A commit that fails, on a lock for instance, can leave the transaction open, so it is rolled
    // back. The reason is read first, because the rollback changes the last error on the handle.
    if (const int code = SqliteCalls::commit(handle); code != SQLITE_OK) {
        const QString reason = SqliteCalls::reason(handle, code);
        SqliteCalls::rollback(handle);
        throw IoError::forFile(FileAction::Write, path(), reason);
    }
}

// Stores a batch of answers along with the memory and calibration the caller has already worked
// out from them. One transaction covers them all, so a failure leaves nothing half stored and the
// same batch can be passed again.
void ProgressStore::record(const QList<AnswerRecord>& answers, const QList<MemoryRecord>& memory,
                           const QList<CalibrationRecord>& calibration, const QList<MockAnswers>& mocks)
{
    inTransaction([&](Connection& connection) {
        // Asked before the inserts, which raise the highest id. With marker 120 and highest id 120
        // three new answers move both to 123. If they disagreed beforehand, the marker stays
        // behind, because the memory passed in does not make up for the older answers it lacks.
        const bool agreed = connection.memoryAgrees(path());
        for (const MockAnswers& mock : mocks)
            insertMock(connection, mock.mock, mock.answers);
        for (const AnswerRecord& answer : answers)
            connection.addAnswer(answer, answer.mode, answer.mockId, path());
        for (const MemoryRecord& record : memory)
            connection.addMemory(record, path());
        for (const CalibrationRecord& record : calibration)
            connection.addCalibration(record, path());
        if (agreed)
            connection.setMemoryThrough(connection.lastAnswerId(path()), path());
    });
}

// Replaces the derived tables within the transaction of the caller; it begins none itself.
// `derived` has to come from all the answers stored, as the marker is moved to the last one
// without a question.
void ProgressStore::writeDerived(Connection& connection, const DerivedRecord& derived)
{
    // Emptied first, because writing over the rows would leave those of questions that `derived`
    // no longer has. A table name cannot be a bound value, so it is joined into the SQL from these
    // two literals.
    for (const QString& table : {QStringLiteral("memory"), QStringLiteral("calibration")}) {
        QSqlQuery clear = connection.prepared(QStringLiteral("DELETE FROM ") + table, path());
        connection.run(clear, FileAction::Write, path());
    }
    for (const MemoryRecord& record : derived.memory)
        connection.addMemory(record, path());
    for (const CalibrationRecord& record : derived.calibration)
        connection.addCalibration(record, path());
    connection.setMemoryThrough(connection.lastAnswerId(path()), path());
}

// The settings go in the same transaction, so that derived values are not kept without the
// settings passed along with them.
void ProgressStore::replaceDerived(const DerivedRecord& derived, const QHash<QString, QString>& settings)
{
    inTransaction([&](Connection& connection) {
        writeDerived(connection, derived);
        writeSettings(connection, settings);
    });
}

// The answers are read within the write transaction, so no other writer can add one between the
// reading and the marker. Cancelling rolls back and leaves the old tables as they were. The result
// is empty when the store has given up.
DerivedRecord ProgressStore::recompute(const Recompute& recompute, const WorkProgress& progress)
{
    DerivedRecord derived;
    inTransaction([&](Connection& connection) {
        derived = recompute(answersOf(connection, progress));
        writeDerived(connection, derived);
    });
    return derived;
}

// Either way it can be repeated: adding a favourite twice and removing one that is not there
// change nothing.
void ProgressStore::setFavourite(const QString& code, bool favourite)
{
    inTransaction([&](Connection& connection) {
        QSqlQuery query
            = connection.prepared(favourite ? QStringLiteral("INSERT OR IGNORE INTO favourites(code) VALUES(?)")
                                            : QStringLiteral("DELETE FROM favourites WHERE code = ?"),
                                  path());
        query.bindValue(0, code);
        connection.run(query, FileAction::Write, path());
    });
}

void ProgressStore::setNotes(const QList<NoteRecord>& notes)
{
    // Returning before writable() also avoids making a file only to write nothing.
    if (notes.isEmpty())
        return;
    inTransaction([&](Connection& connection) {
        QSqlQuery keep = connection.prepared(
            QStringLiteral("INSERT OR REPLACE INTO notes(code, text, changed_at) VALUES(?, ?, ?)"), path());
        QSqlQuery remove = connection.prepared(QStringLiteral("DELETE FROM notes WHERE code = ?"), path());
        for (const NoteRecord& note : notes) {
            // A note whose text is empty is a deleted one; its row goes and its time of change is
            // not kept.
            if (note.text.isEmpty()) {
                remove.bindValue(0, note.code);
                connection.run(remove, FileAction::Write, path());
                continue;
            }
            keep.bindValue(0, note.code);
            keep.bindValue(1, note.text);
            keep.bindValue(2, note.changedAtMs);
            connection.run(keep, FileAction::Write, path());
        }
    });
}

// Notes which version of each question is now current and drops the memory of the questions that
// are to start again. Both happen in one transaction, so a new version cannot be kept while the
// memory tied to the old one lives on.
void ProgressStore::setQuestionVersions(const QList<QuestionVersionRecord>& versions,
                                        const QList<QString>& memoryStartsAgain)
{
    if (versions.isEmpty() && memoryStartsAgain.isEmpty())
        return;
    inTransaction([&](Connection& connection) {
        // The version answers kept without one were given to is the first kept, and stays.
        QSqlQuery keep = connection.prepared(
            QStringLiteral("INSERT INTO questions(code, digest, first_digest, changed_at, unseen) VALUES(?, ?, ?, ?, ?)"
                           " ON CONFLICT(code) DO UPDATE SET digest = excluded.digest,"
                           " changed_at = excluded.changed_at, unseen = excluded.unseen"),
            path());
        // A code stored with digest 5 and first digest 5 that comes again with digest 9 ends with
        // digest 9 and first digest 5, whatever firstDigest the new record holds: the update
        // leaves that column out.
        for (const QuestionVersionRecord& version : versions) {
            keep.bindValue(0, version.code);
            keep.bindValue(1, version.digest);
            keep.bindValue(2, version.firstDigest);
            keep.bindValue(3, version.changedAtMs);
            keep.bindValue(4, version.unseen ? 1 : 0);
            connection.run(keep, FileAction::Write, path());
        }
        // The answers stay, and so does the marker, so dropping these rows does not by itself make
        // memoryAgrees() false.
        QSqlQuery forget = connection.prepared(QStringLiteral("DELETE FROM memory WHERE code = ?"), path());
        for (const QString& code : memoryStartsAgain) {
            forget.bindValue(0, code);
            connection.run(forget, FileAction::Write, path());
        }
    });
}

void ProgressStore::setSetting(const QString& key, const QString& value)
{
    setSettings({{key, value}});
}

void ProgressStore::setSettings(const QHash<QString, QString>& values)
{
    inTransaction([&](Connection& connection) { writeSettings(connection, values); });
}

// Needs a transaction begun by the caller. Keys not among `values` keep what they had.
void ProgressStore::writeSettings(Connection& connection, const QHash<QString, QString>& values)
{
    if (values.isEmpty())
        return;
    QSqlQuery query
        = connection.prepared(QStringLiteral("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)"), path());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        query.bindValue(0, it.key());
        query.bindValue(1, it.value());
        connection.run(query, FileAction::Write, path());
    }
}

// Stores one mock with its answers and the derived rows that follow from them, and returns the
// mock's id, or 0 when the store has given up and nothing was written.
qint64 ProgressStore::addMock(const MockRecord& mock, const QList<AnswerRecord>& answers,
                              const QList<MemoryRecord>& memory, const QList<CalibrationRecord>& calibration)
{
    qint64 id = 0;
    inTransaction([&](Connection& connection) {
        // As in record(), asked before the answers raise the highest id.
        const bool agreed = connection.memoryAgrees(path());
        id = insertMock(connection, mock, answers);
        for (const MemoryRecord& record : memory)
            connection.addMemory(record, path());
        for (const CalibrationRecord& record : calibration)
            connection.addCalibration(record, path());
        if (agreed)
            connection.setMemoryThrough(connection.lastAnswerId(path()), path());
    });
    return id;
}

// Returns the id of the mock, stored now or earlier. A mock is known by its exam class and start
// time; one already there keeps its row unchanged, while its questions and answers are offered
// again, those that clash with a unique constraint being skipped. Runs in the caller's
// transaction.
qint64 ProgressStore::insertMock(Connection& connection, const MockRecord& mock, const QList<AnswerRecord>& answers)
{
    qint64 id = 0;
    // A mock passed again after a failed write is the one stored before.
    QSqlQuery find
        = connection.prepared(QStringLiteral("SELECT id FROM mocks WHERE exam_class = ? AND started_at = ?"), path());
    find.bindValue(0, mock.examClass);
    find.bindValue(1, mock.startedAtMs);
    connection.run(find, FileAction::Write, path());
    if (find.next()) {
        id = find.value(0).toLongLong();
    } else {
        QSqlQuery insert = connection.prepared(
            QStringLiteral("INSERT INTO mocks(exam_class, started_at, used_ms, score, total, passed, predicted_pass,"
                           " likely_low, likely_high, expected_mean, expected_variance, expected_slope)"
                           " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            path());
        insert.bindValue(0, mock.examClass);
        insert.bindValue(1, mock.startedAtMs);
        insert.bindValue(2, mock.usedMs);
        insert.bindValue(3, mock.score);
        insert.bindValue(4, mock.total);
        insert.bindValue(5, mock.passed ? 1 : 0);
        // Without a prediction its six columns are NULL. The reader takes a NULL predicted_pass as
        // the sign that there was none, so a chance of 0 has to be stored as 0.
        const std::optional<MockPrediction>& prediction = mock.prediction;
        insert.bindValue(6, prediction ? QVariant(prediction->passChance) : QVariant(QMetaType::fromType<double>()));
        insert.bindValue(7, prediction ? QVariant(prediction->likelyLow) : QVariant(QMetaType::fromType<int>()));
        insert.bindValue(8, prediction ? QVariant(prediction->likelyHigh) : QVariant(QMetaType::fromType<int>()));
        // Null unless there is both a prediction and an expectation in it, so the three columns
        // below are filled together or left NULL together.
        const PaperExpectation* expected = prediction && prediction->expected ? &*prediction->expected : nullptr;
        const QVariant none(QMetaType::fromType<double>());
        insert.bindValue(9, expected ? QVariant(expected->mean) : none);
        insert.bindValue(10, expected ? QVariant(expected->variance) : none);
        insert.bindValue(11, expected ? QVariant(expected->slope) : none);
        connection.run(insert, FileAction::Write, path());
        // Read before the next insert, since SQLite remembers only the last row id of the
        // connection and the questions below would change it.
        id = insert.lastInsertId().toLongLong();
    }
    // Resets the lookup, whose cursor would otherwise stay open on its row during the inserts that
    // follow.
    find.finish();

    QSqlQuery question
        = connection.prepared(QStringLiteral("INSERT OR IGNORE INTO mock_questions(mock_id, position, code, chosen,"
                                             " correct, chapter) VALUES(?, ?, ?, ?, ?, ?)"),
                              path());
    for (const MockQuestionRecord& record : mock.questions) {
        question.bindValue(0, id);
        question.bindValue(1, record.position);
        question.bindValue(2, record.code);
        question.bindValue(3, record.chosen);
        question.bindValue(4, record.correct ? 1 : 0);
        question.bindValue(5, record.chapter);
        connection.run(question, FileAction::Write, path());
    }
    // Mode and mock id come from here, not from the record: the id was not known until the mock
    // was stored.
    for (const AnswerRecord& answer : answers)
        connection.addAnswer(answer, AnswerMode::Exam, id, path());
    return id;
}

void ProgressStore::addExamResults(const QList<ExamResultRecord>& results)
{
    if (results.isEmpty())
        return;
    inTransaction([&](Connection& connection) { insertExamResults(connection, results); });
}

// The lookup compares the score with IS, because = is not true between two NULLs: a result entered
// twice without a score would otherwise be stored twice. Runs in the caller's transaction.
void ProgressStore::insertExamResults(Connection& connection, const QList<ExamResultRecord>& results)
{
    // A result written again after a failed write, or entered twice, is the one kept.
    QSqlQuery find = connection.prepared(QStringLiteral("SELECT 1 FROM exams WHERE exam_class = ? AND exam_day = ?"
                                                        " AND score IS ? AND passed = ?"),
                                         path());
    QSqlQuery insert = connection.prepared(
        QStringLiteral("INSERT INTO exams(exam_class, exam_day, score, passed) VALUES(?, ?, ?, ?)"), path());
    for (const ExamResultRecord& result : results) {
        const QVariant score = result.score ? QVariant(*result.score) : QVariant(QMetaType::fromType<int>());
        // Both statements take the same four values in the same places, so a change to one list of
        // columns has to be made in the other.
        for (QSqlQuery* query : {&find, &insert}) {
            query->bindValue(0, result.examClass);
            query->bindValue(1, result.day);
            query->bindValue(2, score);
            query->bindValue(3, result.passed ? 1 : 0);
        }
        connection.run(find, FileAction::Write, path());
        // Taken before finish(), which lets go of the row and makes the statement ready for the
        // next result.
        const bool kept = find.next();
        find.finish();
        if (!kept)
            connection.run(insert, FileAction::Write, path());
    }
}

namespace {

// The answers `sql` selects, sorted by their time: SQLite would sort them in
// a temporary file, with no index on the time. Read with SQLite's own calls,
// which cost a tenth of Qt SQL's for each of many rows. `total` is what
// `progress` is told the whole is.
QList<AnswerRecord> answerRows(sqlite3* handle, const char* sql, const QString& path, const WorkProgress& progress,
                               qint64 total)
{
    QList<AnswerRecord> answers;
    const SqliteCalls::Statement statement(handle, sql);
    if (statement.code() != SQLITE_OK)
        throw IoError::forFile(FileAction::Read, path, SqliteCalls::reason(handle, statement.code()));
    sqlite3_stmt* row = statement.get();
    // Copies the text, because SQLite's own buffer lasts only until the next step. A NULL column
    // gives a null pointer and a length of 0, which becomes an empty string.
    const auto text = [row](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                 sqlite3_column_bytes(row, column));
    };
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(row)) == SQLITE_ROW) {
        AnswerRecord& answer = answers.emplace_back();
        answer.code = text(0);
        answer.answeredAtMs = sqlite3_column_int64(row, 1);
        answer.correct = sqlite3_column_int64(row, 2) != 0;
        answer.chosen = text(3);
        answer.durationMs = sqlite3_column_int64(row, 4);
        answer.mode = modeOf(text(5));
        // SQLite returns 0 for a NULL integer, which is the records' way of saying "none"; the
        // same holds for the version.
        answer.mockId = sqlite3_column_int64(row, 6);
        answer.version = sqlite3_column_int64(row, 7);
        constexpr qsizetype Told = 4096;
        // Told at 4096 rows, 8192 and so on, to keep the cost of the callback low. The total is
        // never given as less than the rows read: 8192 rows against a total of 8000 are reported
        // as 8192 of 8192.
        if (progress && answers.size() % Told == 0
            && !progress(answers.size(), std::max<qint64>(total, answers.size())))
            throw WorkCancelled();
    }
    // Anything but SQLITE_DONE means the rows broke off early; the part read is thrown away, not
    // passed for the whole.
    if (step != SQLITE_DONE)
        throw IoError::forFile(FileAction::Read, path, SqliteCalls::reason(handle, step));
    // Stable, so answers given in the same millisecond keep the order in which SQLite returned
    // them.
    std::stable_sort(answers.begin(), answers.end(),
                     [](const AnswerRecord& a, const AnswerRecord& b) { return a.answeredAtMs < b.answeredAtMs; });
    return answers;
}

// answerRows() reads these columns by their number, so their order here and there has to change
// together. A caller may add a WHERE clause at the end.
constexpr const char* AnswerColumns
    = "SELECT code, answered_at, correct, chosen, duration_ms, mode, mock_id, version FROM answers";

} // namespace

// The rows are counted only when there is someone to tell, as the count costs a pass of its own.
QList<AnswerRecord> ProgressStore::answersOf(const Connection& connection, const WorkProgress& progress) const
{
    qint64 total = 0;
    if (progress)
        total = connection.number(QStringLiteral("SELECT count(*) FROM answers"), 0, path());
    return answerRows(connection.handle, AnswerColumns, path(), progress, total);
}

// Reads through a connection of its own and uses no member of the store, so it does not share the
// store's handle. `throughId` bounds the answers to those a caller already knows of. It serves as
// the total too, which may be too high: ids up to 500 with gaps may be only 480 rows.
QList<AnswerRecord> ProgressStore::readAnswers(const QString& path, qint64 throughId, const WorkProgress& progress)
{
    int code = SQLITE_OK;
    const SqliteCalls::Database reader = SqliteCalls::open(path, SQLITE_OPEN_READONLY, &code);
    if (code != SQLITE_OK)
        throw IoError::forFile(FileAction::Read, path, SqliteCalls::reason(reader.get(), code));
    // configure() does not run on this connection, so the wait for locks is set here.
    sqlite3_busy_timeout(reader.get(), BusyWaitMs);
    const QByteArray sql = QByteArray(AnswerColumns) + " WHERE id <= " + QByteArray::number(throughId);
    return answerRows(reader.get(), sql.constData(), path, progress, throughId);
}

QList<AnswerRecord> ProgressStore::answers() const
{
    if (!m_connection)
        return {};
    return answersOf(*m_connection, {});
}

// Newest first; among answers with the same time the one stored later comes first. SQLite takes a
// negative LIMIT as no limit, so a negative `count` returns them all.
QList<AnswerRecord> ProgressStore::lastAnswers(const QString& code, int count) const
{
    QList<AnswerRecord> answers;
    if (!m_connection)
        return answers;
    QSqlQuery query = m_connection->prepared(QStringLiteral("SELECT answered_at, correct, chosen, duration_ms, mode,"
                                                            " mock_id, version FROM answers WHERE code = ?"
                                                            " ORDER BY answered_at DESC, id DESC LIMIT ?"),
                                             path());
    query.setForwardOnly(true);
    query.bindValue(0, code);
    query.bindValue(1, count);
    m_connection->run(query, FileAction::Read, path());
    while (query.next()) {
        AnswerRecord& answer = answers.emplace_back();
        answer.code = code;
        answer.answeredAtMs = query.value(0).toLongLong();
        answer.correct = query.value(1).toInt() != 0;
        answer.chosen = query.value(2).toString();
        answer.durationMs = query.value(3).toLongLong();
        answer.mode = modeOf(query.value(4).toString());
        answer.mockId = query.value(5).toLongLong();
        answer.version = query.value(6).toLongLong();
    }
    return answers;
}

QHash<QString, MemoryRecord> ProgressStore::memory() const
{
    QHash<QString, MemoryRecord> memory;
    if (!m_connection)
        return memory;
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT code, stability, difficulty, last_day, due_day,"
                                                          " reviews, lapses, last_at, first_correct, last_correct"
                                                          " FROM memory"),
                                           path());
    // The numbers follow the order of the columns in the SELECT above, so a new column belongs at
    // the end of both.
    while (query.next()) {
        MemoryRecord record;
        record.code = query.value(0).toString();
        record.stability = query.value(1).toDouble();
        record.difficulty = query.value(2).toDouble();
        record.lastDay = query.value(3).toLongLong();
        record.dueDay = query.value(4).toLongLong();
        record.reviews = query.value(5).toInt();
        record.lapses = query.value(6).toInt();
        record.lastAtMs = query.value(7).toLongLong();
        record.firstCorrect = query.value(8).toInt() != 0;
        record.lastCorrect = query.value(9).toInt() != 0;
        memory.insert(record.code, record);
    }
    return memory;
}

QList<CalibrationRecord> ProgressStore::calibration() const
{
    QList<CalibrationRecord> groups;
    if (!m_connection)
        return groups;
    QSqlQuery query
        = m_connection->select(QStringLiteral("SELECT bin, span, answers, right, predicted FROM calibration"), path());
    while (query.next()) {
        // The inner braces fill the place and then the sums, in the order in which the SELECT
        // names the columns.
        groups.append(
            CalibrationRecord{{query.value(0).toInt(), query.value(1).toInt()},
                              {query.value(2).toDouble(), query.value(3).toDouble(), query.value(4).toDouble()}});
    }
    return groups;
}

// Without a connection there are no answers to compute from, so nothing is out of date.
bool ProgressStore::memoryAgrees() const
{
    return !m_connection || m_connection->memoryAgrees(path());
}

qint64 ProgressStore::lastAnswerId() const
{
    return m_connection ? m_connection->lastAnswerId(path()) : 0;
}

QSet<QString> ProgressStore::favourites() const
{
    QSet<QString> favourites;
    if (!m_connection)
        return favourites;
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT code FROM favourites"), path());
    while (query.next())
        favourites.insert(query.value(0).toString());
    return favourites;
}

QHash<QString, QString> ProgressStore::settings() const
{
    QHash<QString, QString> settings;
    if (!m_connection)
        return settings;
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT key, value FROM settings"), path());
    while (query.next())
        settings.insert(query.value(0).toString(), query.value(1).toString());
    return settings;
}

// The mocks by start time, with their lists of questions left empty, which saves reading the much
// longer table when only the results are wanted. mocks() builds on it.
QList<MockRecord> ProgressStore::mocksWithoutQuestions() const
{
    QList<MockRecord> mocks;
    if (!m_connection)
        return mocks;
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT id, exam_class, started_at, used_ms, score, total,"
                                                          " passed, predicted_pass, likely_low, likely_high,"
                                                          " expected_mean, expected_variance, expected_slope"
                                                          " FROM mocks ORDER BY started_at, id"),
                                           path());
    while (query.next()) {
        MockRecord& mock = mocks.emplace_back();
        mock.id = query.value(0).toLongLong();
        mock.examClass = query.value(1).toString();
        mock.startedAtMs = query.value(2).toLongLong();
        mock.usedMs = query.value(3).toLongLong();
        mock.score = query.value(4).toInt();
        mock.total = query.value(5).toInt();
        mock.passed = query.value(6).toInt() != 0;
        // predicted_pass alone decides whether there was a prediction. The expectation needs all
        // three of its columns, so a mock stored without one comes back with a prediction whose
        // `expected` is empty.
        if (!query.isNull(7)) {
            MockPrediction& prediction = mock.prediction.emplace(
                MockPrediction{query.value(7).toDouble(), query.value(8).toInt(), query.value(9).toInt(), {}});
            if (!query.isNull(10) && !query.isNull(11) && !query.isNull(12))
                prediction.expected = PaperExpectation{query.value(10).toDouble(), query.value(11).toDouble(),
                                                       query.value(12).toDouble()};
        }
    }
    return mocks;
}

// Gathers how long practice answers took. Exam answers and those with no measured time are left
// out by the query, which spells the mode as modeText() does.
ProgressStore::PracticeTimes ProgressStore::practiceTimes(qint64 dayStartMs) const
{
    PracticeTimes times;
    if (!m_connection)
        return times;
    // One pass over the answers with SQLite's own calls: grouping them twice
    // in SQL took 60 ms for 100,000 answers, at every start.
    sqlite3* handle = m_connection->handle;
    const SqliteCalls::Statement statement(
        handle, "SELECT code, answered_at, duration_ms FROM answers WHERE duration_ms > 0 AND mode <> 'exam'");
    if (statement.code() != SQLITE_OK)
        throw IoError::forFile(FileAction::Read, path(), SqliteCalls::reason(handle, statement.code()));
    sqlite3_stmt* row = statement.get();
    // One counter for each step from 0 up to and including the longest time, hence the + 1.
    // stepOf() has to return an index within that range.
    std::array<qint64, AnswerPace::LongestMs / AnswerPace::StepMs + 1> counts{};
    // Each code gets a small number at its first appearance, so that the set of pairs below hashes
    // two integers for each answer and no text.
    QHash<QByteArray, qint64> codeNumbers;
    QSet<QPair<qint64, qint64>> questionDays;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(row)) == SQLITE_ROW) {
        // Only a view of SQLite's buffer, good until the next step; it saves an allocation per row
        // for the lookup.
        const QByteArray code = QByteArray::fromRawData(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                                                        sqlite3_column_bytes(row, 0));
        auto number = codeNumbers.constFind(code);
        // The key kept in the hash has to be a copy of its own, since the viewed bytes are gone
        // after this row. Its number is the size before the insertion, so codes are counted 0, 1,
        // 2.
        if (number == codeNumbers.cend())
            number = codeNumbers.insert(QByteArray(code.constData(), code.size()), codeNumbers.size());
        // Days as the study day starts today.
        questionDays.insert({*number, (sqlite3_column_int64(row, 1) - dayStartMs) / StudyDay::DayMs});
        ++counts[std::size_t(AnswerPace::stepOf(sqlite3_column_int64(row, 2)))];
    }
    if (step != SQLITE_DONE)
        throw IoError::forFile(FileAction::Read, path(), SqliteCalls::reason(handle, step));
    // Only steps that occurred are listed, from the shortest up.
    for (std::size_t each = 0; each < counts.size(); ++each) {
        if (counts[each] > 0)
            times.countsBySteps.append({qint64(each), counts[each]});
    }
    times.questionDays = questionDays.size();
    return times;
}

// One entry per answer from `fromMs` on, oldest first, so a code answered twice appears twice. The
// flag beside it is the condition practiceTimes() selects by: a measured time, outside an exam.
QList<ProgressStore::AnsweredCode> ProgressStore::codesAnsweredSince(qint64 fromMs) const
{
    QList<AnsweredCode> codes;
    if (!m_connection)
        return codes;
    QSqlQuery query = m_connection->prepared(
        QStringLiteral("SELECT code, duration_ms > 0 AND mode <> ? FROM answers WHERE answered_at >= ?"
                       " ORDER BY answered_at, id"),
        path());
    query.setForwardOnly(true);
    query.bindValue(0, modeText(AnswerMode::Exam));
    query.bindValue(1, fromMs);
    m_connection->run(query, FileAction::Read, path());
    while (query.next())
        codes.append(AnsweredCode{query.value(0).toString(), query.value(1).toBool()});
    return codes;
}

QHash<QString, NoteRecord> ProgressStore::notes() const
{
    QHash<QString, NoteRecord> notes;
    if (!m_connection)
        return notes;
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT code, text, changed_at FROM notes"), path());
    while (query.next()) {
        const QString code = query.value(0).toString();
        notes.insert(code, NoteRecord{code, query.value(1).toString(), query.value(2).toLongLong()});
    }
    return notes;
}

QHash<QString, QuestionVersionRecord> ProgressStore::questionVersions() const
{
    QHash<QString, QuestionVersionRecord> versions;
    if (!m_connection)
        return versions;
    QSqlQuery query = m_connection->select(
        QStringLiteral("SELECT code, digest, first_digest, changed_at, unseen FROM questions"), path());
    while (query.next()) {
        const QString code = query.value(0).toString();
        versions.insert(code,
                        QuestionVersionRecord{code, query.value(1).toLongLong(), query.value(2).toLongLong(),
                                              query.value(3).toLongLong(), query.value(4).toInt() != 0});
    }
    return versions;
}

// The versions of each question that answers were given to. A question whose answers all lack a
// version has no entry.
QHash<QString, QSet<qint64>> ProgressStore::answeredVersions() const
{
    QHash<QString, QSet<qint64>> versions;
    if (!m_connection)
        return versions;
    QSqlQuery query = m_connection->select(
        QStringLiteral("SELECT DISTINCT code, version FROM answers WHERE version IS NOT NULL"), path());
    while (query.next())
        versions[query.value(0).toString()].insert(query.value(1).toLongLong());
    return versions;
}

QList<ExamResultRecord> ProgressStore::examResults() const
{
    QList<ExamResultRecord> results;
    if (!m_connection)
        return results;
    QSqlQuery query = m_connection->select(
        QStringLiteral("SELECT exam_class, exam_day, score, passed FROM exams ORDER BY exam_day, id"), path());
    while (query.next()) {
        ExamResultRecord& result = results.emplace_back();
        result.examClass = query.value(0).toString();
        result.day = query.value(1).toLongLong();
        // Left unset for NULL, so that a result without a score is not read as a score of 0.
        if (!query.isNull(2))
            result.score = query.value(2).toInt();
        result.passed = query.value(3).toInt() != 0;
    }
    return results;
}

// Reads the questions in one query and deals them out to their mocks, rather than running a query
// for each mock.
QList<MockRecord> ProgressStore::mocks() const
{
    QList<MockRecord> mocks = mocksWithoutQuestions();
    if (!m_connection)
        return mocks;
    // From the id of a mock to its index in the list, so that each question finds its mock without
    // a search.
    QHash<qint64, qsizetype> places;
    for (qsizetype i = 0; i < mocks.size(); ++i)
        places.insert(mocks.at(i).id, i);
    QSqlQuery query = m_connection->select(QStringLiteral("SELECT mock_id, position, code, chosen, correct, chapter"
                                                          " FROM mock_questions ORDER BY mock_id, position"),
                                           path());
    while (query.next()) {
        const auto place = places.constFind(query.value(0).toLongLong());
        // A question whose mock is not among those just read has nowhere to go and is passed over.
        if (place == places.cend())
            continue;
        MockQuestionRecord& question = mocks[*place].questions.emplace_back();
        question.position = query.value(1).toInt();
        question.code = query.value(2).toString();
        question.chosen = query.value(3).toString();
        question.correct = query.value(4).toInt() != 0;
        question.chapter = query.value(5).toString();
    }
    return mocks;
}

// Writes the whole store as one file. The image is complete in memory before the writer is made,
// so a failure to read it leaves `target` untouched.
void ProgressStore::exportTo(const QString& target) const
{
    if (m_unusable)
        throw IoError::forFile(FileAction::Write, target, QStringLiteral("本次运行没有可用的进度记录"));
    QByteArray image;
    if (m_connection) {
        image = serialized(m_connection->handle, path());
    } else {
        // No answer yet: a store with its tables and nothing in them.
        Connection empty(QStringLiteral(":memory:"));
        QString reason;
        QSqlError error;
        if (!empty.open(&reason))
            throw IoError::forFile(FileAction::Write, target, reason);
        // From version 0 the upgrade makes every table, the same way a new file gets them in
        // writable().
        if (!ProgressSchema::upgrade(empty.database, 0, &error))
            throw IoError::forFile(FileAction::Write, target, empty.reason(error));
        image = serialized(empty.handle, target);
    }
    ReplacingFileWriter writer(target);
    writer.write(image);
    writer.commit();
}

// Writes a store that holds only the given records. Using the ordinary write methods on a store in
// memory puts these rows through the same SQL as those of the real file. Memory and calibration
// are left out.
void ProgressStore::exportRecords(const QString& target, const QList<AnswerRecord>& answers,
                                  const QList<MockAnswers>& mocks, const QSet<QString>& favourites,
                                  const QList<ExamResultRecord>& examResults, const QList<NoteRecord>& notes)
{
    // Written in memory as a store of its own, then copied whole.
    ProgressStore records(QStringLiteral(":memory:"));
    auto connection = std::make_unique<Connection>(QStringLiteral(":memory:"));
    QString reason;
    QSqlError error;
    if (!connection->open(&reason))
        throw IoError::forFile(FileAction::Write, target, reason);
    if (!ProgressSchema::upgrade(connection->database, 0, &error))
        throw IoError::forFile(FileAction::Write, target, connection->reason(error));
    records.m_connection = std::move(connection);
    // With this set and a connection in place, writable() returns that connection and neither
    // opens nor makes a file.
    records.m_openTried = true;
    records.record(answers, {}, {}, mocks);
    for (const QString& code : favourites)
        records.setFavourite(code, true);
    records.addExamResults(examResults);
    records.setNotes(notes);
    const QByteArray image = serialized(records.m_connection->handle, target);
    ReplacingFileWriter writer(target);
    writer.write(image);
    writer.commit();
}

// Merges another progress file into this store and computes the derived tables anew. The source is
// tested step by step, from its kind and header to the content seen by ProgressMerge::check(),
// before the write lock is taken and the merge begins.
ProgressStore::Merged ProgressStore::importFrom(const QString& sourcePath, const Recompute& recompute, qint64 nowMs,
                                                const WorkProgress& progress)
{
    // Nothing is read while nothing could be kept.
    Connection* connection = writable();
    // Null means the store gave up; the import says so aloud, where the ordinary writes simply do
    // nothing.
    if (!connection) {
        throw IoError(QStringLiteral("无法导入文件“%1”：本次运行的学习记录不能写入，没有导入任何记录。\n%2")
                          .arg(shown(sourcePath), m_unusableReason));
    }

    const QFileInfo info(sourcePath);
    if (!info.exists())
        throw IoError::forFile(FileAction::Import, sourcePath, systemErrorText(ENOENT));
    if (!info.isFile())
        throw IoError::forFile(FileAction::Import, sourcePath, QStringLiteral("它不是普通文件"));
    QString reason;
    const std::optional<QByteArray> header = leadingBytes(sourcePath, DatabaseHeader.size(), &reason);
    if (!header)
        throw IoError::forFile(FileAction::Import, sourcePath, reason);
    // Stricter than open(): the 16 bytes have to be there, so an empty file, which open() takes
    // for an empty database, is refused as a source.
    if (*header != DatabaseHeader) {
        throw IoError::forFile(FileAction::Import, sourcePath,
                               QStringLiteral("它不是本程序的进度文件（不是 SQLite 数据库文件）"));
    }

    // A file alone is read in place as it stands, with no file made beside
    // it: its folder may be read-only. One with its -wal or -journal beside
    // it is read from a copy of them all, which SQLite brings up to date.
    std::optional<QTemporaryDir> copied;
    QString readPath = sourcePath;
    // A -shm alone does not call for a copy, nor is it copied: it is only an index to the -wal,
    // which SQLite builds again.
    if (std::any_of(std::begin(Companions), std::end(Companions), [&sourcePath](QLatin1StringView companion) {
            return companion != QLatin1StringView("-shm") && QFileInfo::exists(sourcePath + companion);
        })) {
        copied.emplace();
        if (!copied->isValid())
            throw IoError::forFile(FileAction::Import, sourcePath, copied->errorString());
        // The database and its companions get the same base name in the new folder, since SQLite
        // looks for a journal by the name of the database. The folder is deleted with `copied`,
        // which is declared before `source` and so goes after the connection is closed.
        readPath = copied->filePath(fileName());
        copyRegularFileOver(sourcePath, readPath);
        for (const QLatin1StringView companion : Companions) {
            if (companion != QLatin1StringView("-shm") && QFileInfo::exists(sourcePath + companion))
                copyRegularFileOver(sourcePath + companion, readPath + companion);
        }
    }
    const QByteArray name = copied
        ? QFile::encodeName(readPath)
        : (QUrl::fromLocalFile(QFileInfo(sourcePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?immutable=1"))
              .toUtf8();
#ifdef Q_OS_WIN
    // sqlite3_open_v2() expects a name in UTF-8, while encodeName() gives the local 8-bit encoding
    // on Windows, which could lose characters of the path.
    const QByteArray openedName = copied ? readPath.toUtf8() : name;
#else
    const QByteArray& openedName = name;
#endif
    sqlite3* opened = nullptr;
    // The copy is opened for writing, because taking in a -wal or rolling back a -journal changes
    // the file. The original is opened read-only, by a URI that tells SQLite it does not change.
    const int code = sqlite3_open_v2(openedName.constData(), &opened,
                                     copied ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // SQLite may hand back a handle even when opening fails, and it has to be closed, so it is
    // owned before the code is tested. The message for the failure needs the handle as well.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> source(opened, sqlite3_close);
    if (code != SQLITE_OK)
        throw IoError::forFile(FileAction::Import, sourcePath, SqliteCalls::reason(source.get(), code));
    const ProgressMerge::Checked checked = ProgressMerge::check(source.get(), sourcePath);

    // The rows merged are most of the work; the answers read again for the memory the rest.
    constexpr qint64 Steps = 1000;
    constexpr qint64 MergeSteps = 700;
    // Fits the progress of one part into the whole: in the part from 700 to 1000, 50 of 200 gives
    // 700 + 300 * 50 / 200 = 775. A total of 0 stays at the start of the part, and `done` is
    // capped so that a part cannot run past its end. Without a callback the result is empty, which
    // spares the callees the counting.
    const auto phase = [&progress](qint64 from, qint64 to) -> WorkProgress {
        if (!progress)
            return {};
        return [&progress, from, to](qint64 done, qint64 total) {
            return progress(from + (total > 0 ? (to - from) * std::min(done, total) / total : 0), Steps);
        };
    };
    ProgressMerge::Options options;
    options.nowMs = nowMs;
    options.progress = phase(0, MergeSteps);
    options.readPastDamage = checked.damaged;
    // Calls writeDerived() and not recompute(), which would begin a transaction of its own. The
    // answers are read again here, so the new memory and its marker cover the merged rows too.
    options.beforeCommit
        = [&] { writeDerived(*connection, recompute(answersOf(*connection, phase(MergeSteps, Steps)))); };
    // Taken only now, so that copying and checking the source do not hold up the check of the
    // store's own file. It is held until the merge has returned.
    const std::unique_lock lock = writeLock();
    return ProgressMerge::merge(source.get(), sourcePath, connection->database, path(), options);
}
