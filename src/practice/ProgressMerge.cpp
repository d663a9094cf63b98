#include "practice/ProgressMerge.h"

#include "files/IoError.h"
#include "practice/SqliteCalls.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace ProgressMerge {

namespace {

using SqliteCalls::Statement;

// Longer values are no progress of ours; they are left out rather than read.
constexpr int MaxTextBytes = 1000;
constexpr qint64 MaxQuestions = 100000;
// SQLite refuses to read a longer value at all, which ends the import.
constexpr int MaxValueBytes = 1000000;

struct Column
{
    const char* name;
    const char* type;
};

struct Table
{
    const char* name;
    std::vector<Column> columns;
};

// The tables and columns that merge() reads.
const std::vector<Table>& tablesRead()
{
    static const std::vector<Table> tables{
        {"answers",
         {{"code", "TEXT"},
          {"answered_at", "INTEGER"},
          {"correct", "INTEGER"},
          {"chosen", "TEXT"},
          {"duration_ms", "INTEGER"},
          {"mode", "TEXT"},
          {"mock_id", "INTEGER"}}},
        {"mocks",
         {{"id", "INTEGER"},
          {"exam_class", "TEXT"},
          {"started_at", "INTEGER"},
          {"used_ms", "INTEGER"},
          {"score", "INTEGER"},
          {"total", "INTEGER"},
          {"passed", "INTEGER"}}},
        {"mock_questions",
         {{"mock_id", "INTEGER"},
          {"position", "INTEGER"},
          {"code", "TEXT"},
          {"chosen", "TEXT"},
          {"correct", "INTEGER"},
          {"chapter", "TEXT"}}},
        {"favourites", {{"code", "TEXT"}}},
    };
    return tables;
}

[[noreturn]] void refuse(const QString& sourcePath, const QString& reason)
{
    throw IoError::forFile(FileAction::Import, sourcePath, reason);
}

[[noreturn]] void refuseFailure(sqlite3* source, const QString& sourcePath, int code)
{
    refuse(sourcePath, SqliteCalls::reason(source, code));
}

QString notOurs(const QString& why)
{
    return QStringLiteral("它不是本程序的进度文件（%1）").arg(why);
}

// One row of a statement on the source; each reader is true when the value
// has the type and range that a row of ours has.
class Row
{
public:
    explicit Row(sqlite3_stmt* statement)
        : m_statement(statement)
    {
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

    bool integer(int column, qint64 least, qint64 most, qint64* value) const
    {
        if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER)
            return false;
        *value = sqlite3_column_int64(m_statement, column);
        return *value >= least && *value <= most;
    }

    bool flag(int column, bool* value) const
    {
        qint64 number = 0;
        if (!integer(column, 0, 1, &number))
            return false;
        *value = number == 1;
        return true;
    }

    bool text(int column, QString* value) const
    {
        if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
            return false;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        if (!bytes || size > MaxTextBytes)
            return false;
        *value = QString::fromUtf8(bytes, size);
        return true;
    }

    bool nonEmptyText(int column, QString* value) const { return text(column, value) && !value->isEmpty(); }

private:
    sqlite3_stmt* m_statement;
};

// Runs `sql` on the source and hands each row to `take`.
template <typename Take>
void scan(sqlite3* source, const QString& sourcePath, const char* sql, Take take)
{
    const Statement statement(source, sql);
    if (statement.code() != SQLITE_OK)
        refuseFailure(source, sourcePath, statement.code());
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        take(Row(statement.get()));
    if (step != SQLITE_DONE)
        refuseFailure(source, sourcePath, step);
}

void checkTables(sqlite3* source, const QString& sourcePath)
{
    QSet<QString> tables;
    scan(source, sourcePath, "SELECT type, name, sql LIKE 'CREATE VIRTUAL%' FROM sqlite_schema", [&](const Row& row) {
        QString type;
        QString name;
        bool isVirtual = false;
        row.text(0, &type);
        row.text(1, &name);
        row.flag(2, &isVirtual);
        if (type == u"trigger" || type == u"view")
            refuse(sourcePath, notOurs(QStringLiteral("它含有触发器或视图“%1”").arg(name)));
        if (type == u"table" && isVirtual)
            refuse(sourcePath, notOurs(QStringLiteral("它含有虚拟表“%1”").arg(name)));
        if (type == u"table")
            tables.insert(name);
    });

    for (const Table& table : tablesRead()) {
        const QString tableName = QString::fromLatin1(table.name);
        if (!tables.contains(tableName))
            refuse(sourcePath, notOurs(QStringLiteral("缺少表“%1”").arg(tableName)));
        QHash<QString, QString> types;
        const QByteArray sql = QByteArrayLiteral("SELECT name, type, hidden FROM pragma_table_xinfo('") + table.name
            + QByteArrayLiteral("')");
        scan(source, sourcePath, sql.constData(), [&](const Row& row) {
            QString name;
            QString type;
            qint64 hidden = 0;
            // A generated or hidden column is computed by the file's own schema.
            if (row.text(0, &name) && row.text(1, &type) && row.integer(2, 0, 0, &hidden))
                types.insert(name, type.toUpper());
        });
        for (const Column& column : table.columns) {
            const QString name = QString::fromLatin1(column.name);
            const auto found = types.constFind(name);
            if (found == types.cend())
                refuse(sourcePath, notOurs(QStringLiteral("表“%1”缺少列“%2”").arg(tableName, name)));
            if (*found != QLatin1StringView(column.type)) {
                refuse(sourcePath,
                       notOurs(QStringLiteral("表“%1”的列“%2”的类型是“%3”而不是“%4”")
                                   .arg(tableName, name, *found, QLatin1StringView(column.type))));
            }
        }
    }
}

// A statement on the target, prepared once and run for each row.
class TargetStatement
{
public:
    TargetStatement(QSqlDatabase& target, const QString& targetPath, const QString& sql)
        : m_target(target)
        , m_targetPath(targetPath)
        , m_query(target)
    {
        if (!m_query.prepare(sql))
            fail();
    }

    // Runs it with `values` bound in order; true when it changed a row.
    bool run(const QVariantList& values)
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(static_cast<int>(i), values[i]);
        if (!m_query.exec())
            fail();
        return m_query.numRowsAffected() > 0;
    }

    QSqlQuery& query() { return m_query; }

private:
    [[noreturn]] void fail()
    {
        throw IoError::forFile(FileAction::Write, m_targetPath, SqliteCalls::reason(m_target, m_query.lastError()));
    }

    QSqlDatabase& m_target;
    QString m_targetPath;
    QSqlQuery m_query;
};

QVariant nullable(qint64 id)
{
    return id != 0 ? QVariant(id) : QVariant(QMetaType::fromType<qint64>());
}

struct Merging
{
    sqlite3* source;
    const QString& sourcePath;
    QSqlDatabase& target;
    const QString& targetPath;
    ProgressStore::Merged merged;
    // The source's mock ids and the ids of the same mocks in the target.
    QHash<qint64, qint64> mockIds;
    // The source's mocks that were new to the target: their questions come along.
    QSet<qint64> newMocks;

    void mergeMocks()
    {
        TargetStatement find(target, targetPath,
                             QStringLiteral("SELECT id FROM mocks WHERE exam_class = ? AND started_at = ?"));
        TargetStatement insert(target, targetPath,
                               QStringLiteral("INSERT INTO mocks(exam_class, started_at, used_ms, score, total, passed)"
                                              " VALUES(?, ?, ?, ?, ?, ?)"));
        scan(source, sourcePath,
             "SELECT id, exam_class, started_at, used_ms, score, total, passed FROM mocks ORDER BY id",
             [&](const Row& row) {
                 qint64 id = 0;
                 QString examClass;
                 qint64 startedAt = 0;
                 qint64 usedMs = 0;
                 qint64 score = 0;
                 qint64 total = 0;
                 bool passed = false;
                 if (!row.integer(0, 1, INT64_MAX, &id) || !row.text(1, &examClass)
                     || (examClass != u"A" && examClass != u"B" && examClass != u"C")
                     || !row.integer(2, 0, INT64_MAX, &startedAt) || !row.integer(3, 0, INT64_MAX, &usedMs)
                     || !row.integer(5, 0, MaxQuestions, &total) || !row.integer(4, 0, total, &score)
                     || !row.flag(6, &passed))
                     return;
                 find.run({examClass, startedAt});
                 if (find.query().next()) {
                     mockIds.insert(id, find.query().value(0).toLongLong());
                     find.query().finish();
                     return;
                 }
                 find.query().finish();
                 insert.run({examClass, startedAt, usedMs, score, total, passed ? 1 : 0});
                 mockIds.insert(id, insert.query().lastInsertId().toLongLong());
                 newMocks.insert(id);
                 ++merged.mocks;
             });
    }

    void mergeMockQuestions()
    {
        TargetStatement insert(target, targetPath,
                               QStringLiteral("INSERT OR IGNORE INTO mock_questions(mock_id, position, code, chosen,"
                                              " correct, chapter) VALUES(?, ?, ?, ?, ?, ?)"));
        scan(source, sourcePath, "SELECT mock_id, position, code, chosen, correct, chapter FROM mock_questions",
             [&](const Row& row) {
                 qint64 mockId = 0;
                 qint64 position = 0;
                 QString code;
                 QString chosen;
                 bool correct = false;
                 QString chapter;
                 if (!row.integer(0, 1, INT64_MAX, &mockId) || !newMocks.contains(mockId)
                     || !row.integer(1, 1, MaxQuestions, &position) || !row.nonEmptyText(2, &code)
                     || !row.text(3, &chosen) || !row.flag(4, &correct) || !row.text(5, &chapter))
                     return;
                 insert.run({mockIds.value(mockId), position, code, chosen, correct ? 1 : 0, chapter});
             });
    }

    void mergeAnswers()
    {
        TargetStatement insert(target, targetPath,
                               QStringLiteral("INSERT OR IGNORE INTO answers(code, answered_at, correct, chosen,"
                                              " duration_ms, mode, mock_id) VALUES(?, ?, ?, ?, ?, ?, ?)"));
        scan(source, sourcePath,
             "SELECT code, answered_at, correct, chosen, duration_ms, mode, mock_id FROM answers ORDER BY id",
             [&](const Row& row) {
                 QString code;
                 qint64 answeredAt = 0;
                 bool correct = false;
                 QString chosen;
                 qint64 durationMs = 0;
                 QString mode;
                 qint64 mockId = 0;
                 if (!row.nonEmptyText(0, &code) || !row.integer(1, 0, INT64_MAX, &answeredAt) || !row.flag(2, &correct)
                     || !row.text(3, &chosen) || !row.integer(4, 0, INT64_MAX, &durationMs) || !row.text(5, &mode)
                     || (mode != u"practice" && mode != u"review" && mode != u"exam")
                     || (!row.isNull(6) && !row.integer(6, INT64_MIN, INT64_MAX, &mockId)))
                     return;
                 // An answer of a mock that did not come along keeps no link.
                 if (insert.run({code, answeredAt, correct ? 1 : 0, chosen, durationMs, mode,
                                 nullable(mockIds.value(mockId))}))
                     ++merged.answers;
             });
    }

    void mergeFavourites()
    {
        TargetStatement insert(target, targetPath, QStringLiteral("INSERT OR IGNORE INTO favourites(code) VALUES(?)"));
        scan(source, sourcePath, "SELECT code FROM favourites", [&](const Row& row) {
            QString code;
            if (row.nonEmptyText(0, &code) && insert.run({code}))
                ++merged.favourites;
        });
    }
};

} // namespace

void check(sqlite3* source, const QString& sourcePath)
{
    // Nothing in the file may run: no trigger, no view, no function its
    // schema names, and no change to the file itself.
    sqlite3_db_config(source, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(source, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(source, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(source, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(source, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    for (const char* pragma :
         {"PRAGMA trusted_schema = OFF", "PRAGMA query_only = ON", "PRAGMA cell_size_check = ON"}) {
        const int code = sqlite3_exec(source, pragma, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK)
            refuseFailure(source, sourcePath, code);
    }

    // The whole check, indexes against their tables too: the file is read
    // once, and a hostile one may be broken in any way.
    QString integrity;
    int code = SqliteCalls::firstValue(source, "PRAGMA integrity_check", &integrity);
    if (code != SQLITE_OK)
        refuseFailure(source, sourcePath, code);
    if (integrity != u"ok")
        refuse(sourcePath, QStringLiteral("文件已损坏（%1）").arg(integrity));

    qint64 version = 0;
    code = SqliteCalls::firstValue(source, "PRAGMA user_version", &version);
    if (code != SQLITE_OK)
        refuseFailure(source, sourcePath, code);
    if (version > ProgressStore::SchemaVersion) {
        refuse(sourcePath,
               QStringLiteral("它是由更新版本的本程序写成的（数据格式版本 %1，本程序只认识到版本 %2），"
                              "请用更新版本的程序导入")
                   .arg(version)
                   .arg(ProgressStore::SchemaVersion));
    }
    if (version < 1)
        refuse(sourcePath, notOurs(QStringLiteral("没有数据格式版本")));
    checkTables(source, sourcePath);
}

ProgressStore::Merged merge(sqlite3* source, const QString& sourcePath, QSqlDatabase& target, const QString& targetPath)
{
    if (!target.transaction())
        throw IoError::forFile(FileAction::Write, targetPath, SqliteCalls::reason(target, target.lastError()));
    Merging merging{source, sourcePath, target, targetPath, {}, {}, {}};
    try {
        merging.mergeMocks();
        merging.mergeMockQuestions();
        merging.mergeAnswers();
        merging.mergeFavourites();
    } catch (...) {
        target.rollback();
        throw;
    }
    if (!target.commit()) {
        const QString reason = SqliteCalls::reason(target, target.lastError());
        target.rollback();
        throw IoError::forFile(FileAction::Write, targetPath, reason);
    }
    return merging.merged;
}

} // namespace ProgressMerge
