#include "practice/ProgressMerge.h"

#include "files/IoError.h"
#include "practice/NoteJoin.h"
#include "practice/Settings.h"
#include "practice/SqliteCalls.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>
#include <vector>

namespace ProgressMerge {

namespace {

using SqliteCalls::Statement;

// Longer values are no progress of ours; they are left out rather than read.
constexpr int MaxTextBytes = 1000;
constexpr qint64 MaxQuestions = 100000;
// The days an exam's date may have: from 1 January of the year 1 to
// 31 December 9999, as Julian day numbers.
constexpr qint64 FirstExamDay = 1721426;
constexpr qint64 LastExamDay = 5373484;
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
    // Files of the versions before it have none; one that is there is checked.
    bool optional = false;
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
        {"exams", {{"exam_class", "TEXT"}, {"exam_day", "INTEGER"}, {"score", "INTEGER"}, {"passed", "INTEGER"}}, true},
        {"notes", {{"code", "TEXT"}, {"text", "TEXT"}, {"changed_at", "INTEGER"}}, true},
        {"questions",
         {{"code", "TEXT"},
          {"digest", "INTEGER"},
          {"first_digest", "INTEGER"},
          {"changed_at", "INTEGER"},
          {"unseen", "INTEGER"}},
         true},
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

// A mock's class is kept as its letter: one capital letter. Which letters
// are classes the exam layer says; a mock of a class this version does not
// know stays in the record.
bool isClassLetter(const QString& text)
{
    return text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'Z';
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
    // The row's values start at column `first` of the statement.
    explicit Row(sqlite3_stmt* statement, int first = 0)
        : m_statement(statement)
        , m_first(first)
    {
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, m_first + column) == SQLITE_NULL; }

    bool integer(int column, qint64 least, qint64 most, qint64* value) const
    {
        if (sqlite3_column_type(m_statement, m_first + column) != SQLITE_INTEGER)
            return false;
        *value = sqlite3_column_int64(m_statement, m_first + column);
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

    bool text(int column, QString* value, int maxBytes = MaxTextBytes) const
    {
        if (sqlite3_column_type(m_statement, m_first + column) != SQLITE_TEXT)
            return false;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, m_first + column));
        const int size = sqlite3_column_bytes(m_statement, m_first + column);
        if (!bytes || size > maxBytes)
            return false;
        *value = QString::fromUtf8(bytes, size);
        return true;
    }

    bool nonEmptyText(int column, QString* value) const { return text(column, value) && !value->isEmpty(); }

    bool real(int column, double least, double most, double* value) const
    {
        const int type = sqlite3_column_type(m_statement, m_first + column);
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return false;
        *value = sqlite3_column_double(m_statement, m_first + column);
        return *value >= least && *value <= most;
    }

private:
    sqlite3_stmt* m_statement;
    int m_first;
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
        if (table.optional && !tables.contains(tableName))
            continue;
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
    TargetStatement(QSqlDatabase& target, const QString& targetPath, const char* sql)
        : m_db(SqliteCalls::handleOf(target))
        , m_targetPath(targetPath)
        , m_statement(m_db, sql)
    {
        if (m_statement.code() != SQLITE_OK)
            fail(m_statement.code());
    }

    // Runs it with `values` bound in order; true when it changed a row.
    bool run(const QVariantList& values)
    {
        bindAll(values);
        const int step = sqlite3_step(m_statement.get());
        if (step != SQLITE_DONE && step != SQLITE_ROW)
            fail(step);
        return sqlite3_changes(m_db) > 0;
    }

    // Runs it with `values` bound in order; the first column of its first row.
    std::optional<qint64> firstInteger(const QVariantList& values)
    {
        bindAll(values);
        const int step = sqlite3_step(m_statement.get());
        if (step == SQLITE_ROW)
            return sqlite3_column_int64(m_statement.get(), 0);
        if (step != SQLITE_DONE)
            fail(step);
        return std::nullopt;
    }

    // Runs it with `values` bound in order; the first `columns` of its first
    // row, each text or integer as stored.
    std::optional<QVariantList> firstRow(const QVariantList& values, int columns)
    {
        bindAll(values);
        sqlite3_stmt* statement = m_statement.get();
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            return std::nullopt;
        if (step != SQLITE_ROW)
            fail(step);
        QVariantList row;
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.append(QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column)));
            } else {
                row.append(qint64(sqlite3_column_int64(statement, column)));
            }
        }
        return row;
    }

    qint64 lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

private:
    void bindAll(const QVariantList& values)
    {
        sqlite3_stmt* statement = m_statement.get();
        sqlite3_reset(statement);
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant& value = values.at(i);
            int code = SQLITE_OK;
            if (value.isNull()) {
                code = sqlite3_bind_null(statement, i + 1);
            } else if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                code = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Double) {
                code = sqlite3_bind_double(statement, i + 1, value.toDouble());
            } else {
                code = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            }
            if (code != SQLITE_OK)
                fail(code);
        }
    }

    [[noreturn]] void fail(int code)
    {
        throw IoError::forFile(FileAction::Write, m_targetPath, SqliteCalls::reason(m_db, code));
    }

    sqlite3* m_db;
    QString m_targetPath;
    Statement m_statement;
};

QVariant nullable(qint64 id)
{
    return id != 0 ? QVariant(id) : QVariant(QMetaType::fromType<qint64>());
}

// Reads a table of the source row by row. Reading past damage, it goes by
// rowid: where a page cannot be read, it seeks the first rowid beyond it
// that can, and counts the rowids passed over.
class TableReader
{
public:
    TableReader(sqlite3* source, const QString& sourcePath, bool readPastDamage)
        : m_source(source)
        , m_sourcePath(sourcePath)
        , m_readPastDamage(readPastDamage)
    {
    }

    // Hands each row of `columns` of `table` to `take`, in the order of
    // `order` (empty: the table's own). Returns the rowids passed over for
    // damage; 0 unless reading past damage.
    template <typename Take>
    qint64 read(const char* table, const char* columns, const char* order, Take take)
    {
        if (m_readPastDamage) {
            const QByteArray sql
                = QByteArrayLiteral("SELECT rowid, ") + columns + " FROM " + table + " WHERE rowid > ?1 ORDER BY rowid";
            const Statement statement(m_source, sql.constData());
            // A table without rowids is read as it comes, up to the first damage.
            if (statement.code() == SQLITE_OK) {
                const qint64 passed = readByRowid(statement, table, take);
                m_passed = std::min(m_passed, SaturatedCount) + std::min(passed, SaturatedCount);
                return passed;
            }
        }
        const QByteArray sql = QByteArrayLiteral("SELECT ") + columns + " FROM " + table + order;
        const Statement statement(m_source, sql.constData());
        if (statement.code() != SQLITE_OK)
            refuseFailure(m_source, m_sourcePath, statement.code());
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
            take(Row(statement.get()));
        if (step != SQLITE_DONE && !m_readPastDamage)
            refuseFailure(m_source, m_sourcePath, step);
        if (step != SQLITE_DONE)
            ++m_passed;
        return 0;
    }

    // The rows passed over in every table read so far.
    qint64 passedRows() const { return m_passed; }

private:
    // Past this many seeks a file is damaged beyond reading on.
    static constexpr int MaxSeeks = 100000;
    // Counts of rows passed over stop growing here; a file of ours holds far fewer.
    static constexpr qint64 SaturatedCount = qint64(1) << 40;

    template <typename Take>
    qint64 readByRowid(const Statement& statement, const char* table, Take take)
    {
        const QByteArray probeSql
            = QByteArrayLiteral("SELECT rowid FROM ") + table + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1";
        const Statement probe(m_source, probeSql.constData());
        if (probe.code() != SQLITE_OK)
            refuseFailure(m_source, m_sourcePath, probe.code());
        qint64 passed = 0;
        qint64 last = std::numeric_limits<qint64>::min();
        for (;;) {
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, last);
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
                const qint64 rowid = sqlite3_column_int64(statement.get(), 0);
                // A damaged page may hand out rows out of order: read on from the last in order.
                if (rowid <= last) {
                    step = SQLITE_CORRUPT;
                    break;
                }
                take(Row(statement.get(), 1));
                last = rowid;
            }
            if (step == SQLITE_DONE)
                return passed;
            // The first rowid after `last` that a seek reaches; none when the rest cannot be read.
            const std::optional<std::optional<qint64>> next = nextReadable(probe, last);
            if (!next || !*next)
                return passed + 1;
            // The row reached is read next; when it is the one that failed, it is passed over.
            if (**next == last + 1) {
                ++passed;
                last = **next;
            } else {
                // Rowids are counted from 1, as a store of ours gives them.
                const qint64 from = std::max<qint64>(last, 0);
                if (**next > from)
                    passed = std::min(passed, SaturatedCount) + std::min(**next - from - 1, SaturatedCount);
                last = **next - 1;
            }
        }
    }

    // The first row at or after `from`: its rowid, none at the end of the
    // table, or nothing when the seek fails.
    std::optional<std::optional<qint64>> seek(const Statement& probe, qint64 from)
    {
        if (++m_seeks > MaxSeeks)
            return std::nullopt;
        sqlite3_reset(probe.get());
        sqlite3_bind_int64(probe.get(), 1, from);
        const int step = sqlite3_step(probe.get());
        if (step == SQLITE_ROW)
            return std::optional<qint64>(sqlite3_column_int64(probe.get(), 0));
        if (step == SQLITE_DONE)
            return std::optional<qint64>();
        return std::nullopt;
    }

    // The first rowid after `last` that a seek reaches: seeks further and
    // further on until one succeeds, then back to the first that does.
    // Places are counted as steps past `last`, unsigned, so that neither the
    // doubling nor the halving overflows between the smallest and largest rowid.
    std::optional<std::optional<qint64>> nextReadable(const Statement& probe, qint64 last)
    {
        const quint64 room = quint64(std::numeric_limits<qint64>::max()) - quint64(last);
        if (room == 0)
            return std::optional<qint64>();
        const auto rowidAt = [last](quint64 step) { return qint64(quint64(last) + step); };
        quint64 failing = 0; // the last step whose seek failed; 0 is `last` itself
        quint64 distance = 1;
        std::optional<std::optional<qint64>> found;
        quint64 at = 0;
        for (;;) {
            at = distance >= room - failing ? room : failing + distance;
            found = seek(probe, rowidAt(at));
            if (found)
                break;
            if (m_seeks > MaxSeeks || at == room)
                return std::nullopt;
            failing = at;
            distance *= 2; // at most 2^63 before `at` reaches `room`
        }
        // Seeks fail up to some rowid and succeed beyond it: find where.
        quint64 low = failing; // fails, or is `last`
        quint64 high = at;     // succeeds
        while (high - low > 1) {
            const quint64 middle = low + (high - low) / 2;
            const std::optional<std::optional<qint64>> there = seek(probe, rowidAt(middle));
            if (m_seeks > MaxSeeks)
                return std::nullopt;
            if (there) {
                high = middle;
                found = there;
            } else {
                low = middle;
            }
        }
        return found;
    }

    sqlite3* m_source;
    const QString& m_sourcePath;
    bool m_readPastDamage;
    int m_seeks = 0;
    qint64 m_passed = 0;
};

struct Merging
{
    Merging(sqlite3* from, const QString& fromPath, QSqlDatabase& into, const QString& intoPath, const Options& told)
        : source(from)
        , sourcePath(fromPath)
        , target(into)
        , targetPath(intoPath)
        , options(told)
        , reader(from, fromPath, told.readPastDamage)
    {
    }

    sqlite3* source;
    const QString& sourcePath;
    QSqlDatabase& target;
    const QString& targetPath;
    const Options& options;
    TableReader reader;
    ProgressStore::Merged merged;
    // The source's mock ids and the ids of the same mocks in the target.
    QHash<qint64, qint64> mockIds;
    // The source's mocks that were new to the target: their questions come along.
    QSet<qint64> newMocks;
    qint64 rowsRead = 0;
    qint64 rowsInAll = 0;

    // One more row read; the progress may stop the merge.
    void rowRead()
    {
        constexpr qint64 Told = 1024;
        if (++rowsRead % Told != 0 || !options.progress)
            return;
        if (!options.progress(rowsRead, std::max(rowsRead, rowsInAll)))
            throw WorkCancelled();
    }

    void countRows()
    {
        for (const char* table : {"answers", "mocks", "mock_questions", "favourites", "exams", "notes"}) {
            qint64 rows = 0;
            const QByteArray sql = QByteArrayLiteral("SELECT count(*) FROM ") + table;
            // A damaged table counts what it can; the progress only guides the eye.
            if (SqliteCalls::firstValue(source, sql.constData(), &rows) == SQLITE_OK)
                rowsInAll += rows;
        }
    }

    void mergeMocks()
    {
        TargetStatement find(target, targetPath, "SELECT id FROM mocks WHERE exam_class = ? AND started_at = ?");
        TargetStatement insert(
            target, targetPath,
            "INSERT INTO mocks(exam_class, started_at, used_ms, score, total, passed, predicted_pass,"
            " likely_low, likely_high, expected_mean, expected_variance, expected_slope)"
            " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Files of the versions before keep no predictions, or no expected scores.
        const Statement predictions(source, "SELECT predicted_pass, likely_low, likely_high FROM mocks LIMIT 0");
        const Statement expectations(source,
                                     "SELECT expected_mean, expected_variance, expected_slope FROM mocks LIMIT 0");
        const bool withPredictions = predictions.code() == SQLITE_OK;
        const bool withExpectations = withPredictions && expectations.code() == SQLITE_OK;
        QByteArray columns = "id, exam_class, started_at, used_ms, score, total, passed";
        if (withPredictions)
            columns += ", predicted_pass, likely_low, likely_high";
        if (withExpectations)
            columns += ", expected_mean, expected_variance, expected_slope";
        reader.read("mocks", columns.constData(), " ORDER BY id", [&](const Row& row) {
            rowRead();
            qint64 id = 0;
            QString examClass;
            qint64 startedAt = 0;
            qint64 usedMs = 0;
            qint64 score = 0;
            qint64 total = 0;
            bool passed = false;
            if (!row.integer(0, 1, INT64_MAX, &id) || !row.text(1, &examClass) || !isClassLetter(examClass)
                || !row.integer(2, 0, INT64_MAX, &startedAt) || !row.integer(3, 0, INT64_MAX, &usedMs)
                || !row.integer(5, 0, MaxQuestions, &total) || !row.integer(4, 0, total, &score)
                || !row.flag(6, &passed))
                return;
            // A prediction that is not one of ours is left out; the mock comes along.
            QVariant chance(QMetaType::fromType<double>());
            QVariant low(QMetaType::fromType<qint64>());
            QVariant high(QMetaType::fromType<qint64>());
            double passChance = 0;
            qint64 likelyLow = 0;
            qint64 likelyHigh = 0;
            QVariant mean(QMetaType::fromType<double>());
            QVariant variance(QMetaType::fromType<double>());
            QVariant slope(QMetaType::fromType<double>());
            if (withPredictions && row.real(7, 0, 1, &passChance) && row.integer(8, 0, total, &likelyLow)
                && row.integer(9, likelyLow, total, &likelyHigh)) {
                chance = passChance;
                low = likelyLow;
                high = likelyHigh;
                double expectedMean = 0;
                double expectedVariance = 0;
                double expectedSlope = 0;
                if (withExpectations && row.real(10, 0, double(total), &expectedMean)
                    && row.real(11, 0, double(total) * double(total), &expectedVariance)
                    && row.real(12, 0, double(total), &expectedSlope)) {
                    mean = expectedMean;
                    variance = expectedVariance;
                    slope = expectedSlope;
                }
            }
            if (const std::optional<qint64> there = find.firstInteger({examClass, startedAt})) {
                mockIds.insert(id, *there);
                return;
            }
            insert.run(
                {examClass, startedAt, usedMs, score, total, passed ? 1 : 0, chance, low, high, mean, variance, slope});
            mockIds.insert(id, insert.lastInsertId());
            newMocks.insert(id);
            ++merged.mocks;
        });
    }

    void mergeMockQuestions()
    {
        TargetStatement insert(target, targetPath,
                               "INSERT OR IGNORE INTO mock_questions(mock_id, position, code, chosen, correct, chapter)"
                               " VALUES(?, ?, ?, ?, ?, ?)");
        reader.read("mock_questions", "mock_id, position, code, chosen, correct, chapter", "", [&](const Row& row) {
            rowRead();
            qint64 mockId = 0;
            qint64 position = 0;
            QString code;
            QString chosen;
            bool correct = false;
            QString chapter;
            if (!row.integer(0, 1, INT64_MAX, &mockId) || !newMocks.contains(mockId)
                || !row.integer(1, 1, MaxQuestions, &position) || !row.nonEmptyText(2, &code) || !row.text(3, &chosen)
                || !row.flag(4, &correct) || !row.text(5, &chapter))
                return;
            insert.run({mockIds.value(mockId), position, code, chosen, correct ? 1 : 0, chapter});
        });
    }

    void mergeAnswers()
    {
        TargetStatement insert(target, targetPath,
                               "INSERT OR IGNORE INTO answers(code, answered_at, correct, chosen, duration_ms, mode,"
                               " mock_id, version) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        // Files of the versions before keep no question's version with an answer.
        const Statement versions(source, "SELECT version FROM answers LIMIT 0");
        const bool withVersions = versions.code() == SQLITE_OK;
        qint64 read = 0;
        const qint64 passed = reader.read(
            "answers",
            withVersions ? "code, answered_at, correct, chosen, duration_ms, mode, mock_id, version"
                         : "code, answered_at, correct, chosen, duration_ms, mode, mock_id",
            " ORDER BY id", [&](const Row& row) {
                rowRead();
                ++read;
                QString code;
                qint64 answeredAt = 0;
                bool correct = false;
                QString chosen;
                qint64 durationMs = 0;
                QString mode;
                qint64 mockId = 0;
                qint64 version = 0;
                if (!row.nonEmptyText(0, &code) || !row.integer(1, 0, INT64_MAX, &answeredAt) || !row.flag(2, &correct)
                    || !row.text(3, &chosen) || !row.integer(4, 0, INT64_MAX, &durationMs) || !row.text(5, &mode)
                    || (mode != u"practice" && mode != u"review" && mode != u"exam")
                    || (!row.isNull(6) && !row.integer(6, INT64_MIN, INT64_MAX, &mockId))
                    || (withVersions && !row.isNull(7) && !row.integer(7, INT64_MIN, INT64_MAX, &version)))
                    return;
                // An answer of a mock that did not come along keeps no link.
                if (insert.run({code, answeredAt, correct ? 1 : 0, chosen, durationMs, mode,
                                nullable(mockIds.value(mockId)), nullable(version)})) {
                    ++merged.answers;
                    if (answeredAt > options.nowMs)
                        ++merged.futureAnswers;
                }
            });
        if (!options.readPastDamage)
            return;
        // The index of the answers by code, when it is whole, says how many there were.
        qint64 indexed = 0;
        if (SqliteCalls::firstValue(source, "SELECT count(*) FROM answers INDEXED BY answers_code", &indexed)
            != SQLITE_OK)
            indexed = 0;
        merged.lostAnswers = int(std::clamp<qint64>(std::max(passed, indexed - read), 0, INT_MAX));
    }

    void mergeFavourites()
    {
        TargetStatement insert(target, targetPath, "INSERT OR IGNORE INTO favourites(code) VALUES(?)");
        reader.read("favourites", "code", "", [&](const Row& row) {
            rowRead();
            QString code;
            if (row.nonEmptyText(0, &code) && insert.run({code}))
                ++merged.favourites;
        });
    }

    // Results the target keeps already, the same in every field, are not added again.
    void mergeExamResults()
    {
        const Statement exists(source, "SELECT exam_class FROM exams LIMIT 0");
        if (exists.code() != SQLITE_OK)
            return;
        TargetStatement find(target, targetPath,
                             "SELECT 1 FROM exams WHERE exam_class = ? AND exam_day = ? AND score IS ? AND passed = ?");
        TargetStatement insert(target, targetPath,
                               "INSERT INTO exams(exam_class, exam_day, score, passed) VALUES(?, ?, ?, ?)");
        reader.read("exams", "exam_class, exam_day, score, passed", "", [&](const Row& row) {
            rowRead();
            QString examClass;
            qint64 day = 0;
            qint64 score = 0;
            bool passed = false;
            if (!row.text(0, &examClass) || !isClassLetter(examClass)
                || !row.integer(1, FirstExamDay, LastExamDay, &day)
                || (!row.isNull(2) && !row.integer(2, 0, MaxQuestions, &score)) || !row.flag(3, &passed))
                return;
            const QVariant scored = row.isNull(2) ? QVariant(QMetaType::fromType<qint64>()) : QVariant(score);
            const QVariantList values{examClass, day, scored, passed ? 1 : 0};
            if (find.firstInteger(values))
                return;
            insert.run(values);
            ++merged.examResults;
        });
    }

    // A note the target has not is added; two that differ are joined (NoteJoin).
    void mergeNotes()
    {
        const Statement exists(source, "SELECT code FROM notes LIMIT 0");
        if (exists.code() != SQLITE_OK)
            return;
        TargetStatement find(target, targetPath, "SELECT text, changed_at FROM notes WHERE code = ?");
        TargetStatement keep(target, targetPath,
                             "INSERT OR REPLACE INTO notes(code, text, changed_at) VALUES(?, ?, ?)");
        reader.read("notes", "code, text, changed_at", "", [&](const Row& row) {
            rowRead();
            NoteRecord imported;
            if (!row.nonEmptyText(0, &imported.code) || !row.text(1, &imported.text, MaxValueBytes)
                || !row.integer(2, 0, INT64_MAX, &imported.changedAtMs))
                return;
            std::optional<NoteRecord> kept;
            if (const std::optional<QVariantList> found = find.firstRow({imported.code}, 2))
                kept = NoteRecord{imported.code, found->at(0).toString(), found->at(1).toLongLong()};
            const std::optional<NoteRecord> note = NoteJoin::joined(kept ? &*kept : nullptr, imported);
            if (!note)
                return;
            keep.run({note->code, note->text, note->changedAtMs});
            ++merged.notes;
        });
    }

    // The versions of the questions the bank held, of a record saved from
    // its own damaged file.
    void mergeQuestionVersions()
    {
        const Statement exists(source, "SELECT code FROM questions LIMIT 0");
        if (exists.code() != SQLITE_OK)
            return;
        TargetStatement insert(target, targetPath,
                               "INSERT OR IGNORE INTO questions(code, digest, first_digest, changed_at, unseen)"
                               " VALUES(?, ?, ?, ?, ?)");
        reader.read("questions", "code, digest, first_digest, changed_at, unseen", "", [&](const Row& row) {
            rowRead();
            QString code;
            qint64 digest = 0;
            qint64 first = 0;
            qint64 changedAt = 0;
            bool unseen = false;
            if (row.nonEmptyText(0, &code) && row.integer(1, INT64_MIN, INT64_MAX, &digest)
                && row.integer(2, INT64_MIN, INT64_MAX, &first) && row.integer(3, 0, INT64_MAX, &changedAt)
                && row.flag(4, &unseen))
                insert.run({code, digest, first, changedAt, unseen ? 1 : 0});
        });
    }

    // The source's settings that the target has not set; all of them, or
    // only those of the plan to the exam (which belong to the candidate,
    // not to a computer).
    void mergeSettings(bool all)
    {
        TargetStatement insert(target, targetPath, "INSERT OR IGNORE INTO settings(key, value) VALUES(?, ?)");
        const Statement exists(source, "SELECT key, value FROM settings LIMIT 0");
        if (exists.code() != SQLITE_OK)
            return;
        const QSet<QString> ofThePlan{QLatin1String(Settings::ExamDate.name),
                                      QLatin1String(Settings::ExamClassLetter.name),
                                      QLatin1String(Settings::MinutesPerDay.name)};
        reader.read("settings", "key, value", "", [&](const Row& row) {
            QString key;
            QString value;
            if (row.nonEmptyText(0, &key) && row.text(1, &value) && (all || ofThePlan.contains(key)))
                insert.run({key, value});
        });
    }
};

} // namespace

Checked check(sqlite3* source, const QString& sourcePath)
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

    qint64 version = 0;
    int code = SqliteCalls::firstValue(source, "PRAGMA user_version", &version);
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

    // Every page read and every b-tree walked: a hostile file may be broken
    // in any way. Damage is read past. Whether an index agrees with its table
    // is not asked: the merge reads the tables alone.
    Checked checked;
    QString integrity;
    code = SqliteCalls::firstValue(source, "PRAGMA quick_check", &integrity);
    if (code != SQLITE_OK && (code & 0xff) != SQLITE_CORRUPT)
        refuseFailure(source, sourcePath, code);
    if (code != SQLITE_OK || integrity != u"ok") {
        checked.damaged = true;
        checked.damage = code != SQLITE_OK ? SqliteCalls::reason(source, code) : integrity;
    }
    return checked;
}

ProgressStore::Merged merge(sqlite3* source, const QString& sourcePath, QSqlDatabase& target, const QString& targetPath,
                            const Options& options)
{
    sqlite3* const handle = SqliteCalls::handleOf(target);
    if (const int code = SqliteCalls::beginWriting(handle); code != SQLITE_OK)
        throw IoError::forFile(FileAction::Write, targetPath, SqliteCalls::reason(handle, code));
    Merging merging{source, sourcePath, target, targetPath, options};
    merging.merged.damaged = options.readPastDamage;
    try {
        if (options.progress)
            merging.countRows();
        merging.mergeMocks();
        merging.mergeMockQuestions();
        merging.mergeAnswers();
        merging.mergeFavourites();
        merging.mergeExamResults();
        merging.mergeNotes();
        merging.mergeSettings(options.withSettings);
        if (options.withSettings)
            merging.mergeQuestionVersions();
        merging.merged.lostRows = int(std::min<qint64>(merging.reader.passedRows(), INT_MAX));
        if (options.beforeCommit)
            options.beforeCommit();
    } catch (...) {
        SqliteCalls::rollback(handle);
        throw;
    }
    if (const int code = SqliteCalls::commit(handle); code != SQLITE_OK) {
        const QString reason = SqliteCalls::reason(handle, code);
        SqliteCalls::rollback(handle);
        throw IoError::forFile(FileAction::Write, targetPath, reason);
    }
    return merging.merged;
}

} // namespace ProgressMerge
