#pragma once

class QSqlDatabase;
class QSqlError;

// The tables of the progress file, version by version. The file's version is
// its PRAGMA user_version: 0 for a file without our tables.
namespace ProgressSchema {

// The version of a file, or -1 with `error` set when it cannot be read.
int versionOf(QSqlDatabase& database, QSqlError* error);

// Brings the file from version `from` up to ProgressStore::SchemaVersion,
// step by step, inside the caller's transaction. False with `error` set when
// a step fails; the caller rolls back.
bool upgrade(QSqlDatabase& database, int from, QSqlError* error);

} // namespace ProgressSchema
