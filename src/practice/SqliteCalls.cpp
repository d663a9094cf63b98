/*
 * Calls SQLite's C interface directly to open connections, prepare statements and run
 * transactions, and puts its failures into Chinese words. Failures come back as result codes,
 * which a caller hands to reason() together with the connection. As reason() reads the
 * connection's last error, it has to run before another call on that connection replaces it. The
 * firstValue() overloads share one helper, which owns its Statement and so finalizes it on every
 * way out.
 */
#include "practice/SqliteCalls.h"

#include "files/IoError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace SqliteCalls {

namespace {

QString summary(int code)
{
    // The low byte of an extended code is its primary code, so 266 (SQLITE_IOERR_READ) gives 10,
    // SQLITE_IOERR, and shares its text.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_READONLY:
        return QStringLiteral("文件或它所在的文件夹只能读取，不能写入");
    case SQLITE_CORRUPT:
        return QStringLiteral("文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("不是数据库文件");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("文件正被另一个程序使用");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开文件");
    case SQLITE_IOERR:
        return QStringLiteral("读写文件时出错");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有权限");
    case SQLITE_NOMEM:
        return outOfMemoryText();
    case SQLITE_TOOBIG:
        return QStringLiteral("文件中有过长的值");
    default:
        break;
    }
    return QString();
}

} // namespace

Database open(const QString& path, int flags, int* code)
{
#ifdef Q_OS_WIN
    const QByteArray name = path.toUtf8();
#else
    const QByteArray name = QFile::encodeName(path);
#endif
    sqlite3* db = nullptr;
    *code = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // SQLite can hand back a connection even when opening failed, and it still has to be closed; a
    // null one never reaches the deleter.
    return Database(db, sqlite3_close);
}

sqlite3* handleOf(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The cast below is valid only for a variant that holds exactly this pointer type, so another
    // driver's handle ends here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString reason(sqlite3* db, int code)
{
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    const QString system = systemError != 0 ? systemErrorText(systemError) : QString();
    // SQLite's own words, in English, where they say more than the code.
    const QString own = db && sqlite3_errcode(db) == code ? QString::fromUtf8(sqlite3_errmsg(db))
                                                          : QString::fromUtf8(sqlite3_errstr(code));
    QString text = summary(code);
    if (text.isEmpty())
        return system.isEmpty() ? own : QStringLiteral("%1（%2）").arg(own, system);
    // SQLITE_FULL without a system error gives "磁盘已满（database or disk is full）"; a system error
    // takes the place of SQLite's words.
    return QStringLiteral("%1（%2）").arg(text, system.isEmpty() ? own : system);
}

QString reason(const QSqlDatabase& database, const QSqlError& error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    // An error without a numeric code keeps Qt's own text.
    if (!isNumber)
        return error.text();
    return reason(handleOf(database), code);
}

int beginWriting(sqlite3* db)
{
    return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
}

int commit(sqlite3* db)
{
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void rollback(sqlite3* db)
{
    // SQLite ends the transaction by itself after some failures, and a ROLLBACK outside a
    // transaction would be an error.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement::Statement(sqlite3* db, const char* sql)
{
    m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
    // SQL that is empty or only a comment prepares to no statement with SQLITE_OK; the changed
    // code keeps callers from stepping null.
    if (m_code == SQLITE_OK && !m_statement)
        m_code = SQLITE_MISUSE;
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

namespace {

// Steps once and calls `read` only for a row, so without one the value the caller preset stays. A
// failed step gives the connection's extended code, or the step's own result when the connection
// records no error.
template <typename Read>
int runForFirstValue(sqlite3* db, const char* sql, Read read)
{
    const Statement statement(db, sql);
    if (statement.code() != SQLITE_OK)
        return statement.code();
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW)
        read(statement.get());
    else if (step != SQLITE_DONE)
        return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : step;
    return SQLITE_OK;
}

} // namespace

int firstValue(sqlite3* db, const char* sql, QString* value)
{
    value->clear();
    return runForFirstValue(db, sql, [value](sqlite3_stmt* statement) {
        // The text is fetched before its size, so that the size counts the UTF-8 bytes; a NULL
        // column gives null and 0, an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        *value = QString::fromUtf8(text, sqlite3_column_bytes(statement, 0));
    });
}

int firstValue(sqlite3* db, const char* sql, qint64* value)
{
    *value = 0;
    return runForFirstValue(db, sql, [value](sqlite3_stmt* statement) { *value = sqlite3_column_int64(statement, 0); });
}

} // namespace SqliteCalls
