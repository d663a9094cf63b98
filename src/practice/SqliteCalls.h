#pragma once

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;
class QSqlError;

// SQLite's own calls where Qt SQL has none, and its failures in words.
namespace SqliteCalls {

// A connection of SQLite's own, closed at the end of its scope.
using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
// Opens the file at `path` with sqlite3_open_v2's `flags`; `code` is its
// result. The connection is there even when the opening failed, to say why.
Database open(const QString& path, int flags, int* code);

// The SQLite connection under an open QSQLITE database.
sqlite3* handleOf(const QSqlDatabase& database);

// Why a call failed, in Chinese, with the system's reason where the system
// gave one: SQLite's result code `code` on connection `db` (null when there
// is none).
QString reason(sqlite3* db, int code);
// The same for a failure that Qt SQL reports.
QString reason(const QSqlDatabase& database, const QSqlError& error);

// A prepared statement of the C interface, finalized at the end of its scope.
class Statement
{
public:
    // An empty statement when `sql` does not prepare; see code().
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }
    // SQLITE_OK when it was prepared.
    int code() const { return m_code; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_code = 0;
};

// A write transaction on `db`, its write lock taken at the start, so that a
// lock another program holds is waited for as long as the busy timeout says
// (a read turned into a write later would fail at once). Each returns
// SQLITE_OK or the result code of the failure; the file stays as it was
// after a failure and a rollback.
int beginWriting(sqlite3* db);
int commit(sqlite3* db);
void rollback(sqlite3* db);

// Runs `sql` and gives the first column of its first row in `value` (empty
// or 0 when there is no row). Returns SQLITE_OK or the result code of the
// failure.
int firstValue(sqlite3* db, const char* sql, QString* value);
int firstValue(sqlite3* db, const char* sql, qint64* value);

} // namespace SqliteCalls
