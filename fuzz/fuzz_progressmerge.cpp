// Merges a progress file given as bytes into an empty store, both in memory,
// through the checks and the merge that an import runs: a file is either
// refused with a reason or merged (read past its damaged pages), and what is
// merged holds together. A second merge of the same file adds nothing.

#include "FuzzSupport.h"

#include "files/IoError.h"
#include "practice/ProgressMerge.h"
#include "practice/ProgressSchema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

const QString SourceName = QStringLiteral("fuzzed.db");
const QString TargetName = QStringLiteral("progress.db");

qint64 count(QSqlDatabase& target, const char* sql)
{
    QSqlQuery query(target);
    Fuzz::check(query.exec(QString::fromLatin1(sql)) && query.next(), "the target cannot be read",
                query.lastError().text().toUtf8());
    return query.value(0).toLongLong();
}

// The merge, or none when the file was refused or could not be read.
std::optional<ProgressStore::Merged> merged(sqlite3* source, QSqlDatabase& target)
{
    try {
        ProgressMerge::Options options;
        options.readPastDamage = ProgressMerge::check(source, SourceName).damaged;
        return ProgressMerge::merge(source, SourceName, target, TargetName, options);
    } catch (const IoError& error) {
        const QString message = error.message();
        Fuzz::check(message.startsWith(QStringLiteral("无法导入文件")), "a failure that is not the source's",
                    message.toUtf8());
        return std::nullopt;
    }
}

using Source = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// The input as a database of its own, read in place and never written; none
// when SQLite does not take it.
Source openSource(const uint8_t* data, size_t size)
{
    sqlite3* opened = nullptr;
    if (sqlite3_open(":memory:", &opened) != SQLITE_OK)
        Fuzz::fail("no database in memory");
    Source source(opened, sqlite3_close);
    auto* bytes = const_cast<unsigned char*>(data);
    const auto length = static_cast<sqlite3_int64>(size);
    if (sqlite3_deserialize(source.get(), "main", bytes, length, length, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        return Source(nullptr, sqlite3_close);
    return source;
}

void checkMerge(const uint8_t* data, size_t size, QSqlDatabase& target)
{
    const Source source = openSource(data, size);
    if (!source)
        return;
    const std::optional<ProgressStore::Merged> first = merged(source.get(), target);
    if (!first)
        return;
    Fuzz::check(count(target, "SELECT count(*) FROM answers") == first->answers, "answers counted wrongly");
    Fuzz::check(count(target, "SELECT count(*) FROM mocks") == first->mocks, "mocks counted wrongly");
    Fuzz::check(count(target, "SELECT count(*) FROM favourites") == first->favourites, "favourites counted wrongly");
    Fuzz::check(count(target,
                      "SELECT count(*) FROM answers WHERE mock_id IS NOT NULL"
                      " AND mock_id NOT IN (SELECT id FROM mocks)")
                    == 0,
                "an answer linked to no mock");
    Fuzz::check(count(target, "SELECT count(*) FROM mock_questions WHERE mock_id NOT IN (SELECT id FROM mocks)") == 0,
                "a question of no mock");

    // A second import opens the file again, as the program does: a damaged
    // file read through the same connection may read otherwise once its
    // pages are cached. Read past its damage, a file may give other rows
    // even so (a favourite more, seen in a file of 14,838 rows lost, after
    // other files in the same process): of a damaged file only the links
    // are checked again.
    const std::optional<ProgressStore::Merged> second = merged(openSource(data, size).get(), target);
    Fuzz::check(second.has_value(), "a file merged once is refused the second time");
    if (!first->damaged)
        Fuzz::check(second->answers == 0 && second->mocks == 0 && second->favourites == 0,
                    "the second merge of a file added to the store");
    Fuzz::check(count(target,
                      "SELECT count(*) FROM answers WHERE mock_id IS NOT NULL"
                      " AND mock_id NOT IN (SELECT id FROM mocks)")
                    == 0,
                "an answer linked to no mock after the second merge");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt SQL loads its drivers through the application.
    static QCoreApplication application(*argc, *argv);
    QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), TargetName);
    target.setDatabaseName(QStringLiteral(":memory:"));
    QSqlError error;
    Fuzz::check(target.open() && QSqlQuery(target).exec(QStringLiteral("PRAGMA foreign_keys = ON"))
                    && ProgressSchema::upgrade(target, 0, &error),
                "no store in memory", error.text().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QSqlDatabase target = QSqlDatabase::database(TargetName, false);
    checkMerge(data, size, target);
    // Emptied rather than made again: making the tables costs more than
    // most merges. Its ids start at 1 again, as in a new store.
    for (const char* table : {"mock_questions", "answers", "mocks", "favourites"})
        Fuzz::check(QSqlQuery(target).exec(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table))),
                    "the store in memory cannot be emptied");
    return 0;
}
