#pragma once

#include "practice/ProgressStore.h"

#include <QString>

struct sqlite3;
class QSqlDatabase;

// The merge of a progress file from elsewhere, which is hostile input: an
// exported store, a copy from another computer, or anything a user picks.
namespace ProgressMerge {

// Readies `source` for reading it as hostile input and checks that it is a
// whole progress file of ours: its integrity, its version, no trigger or
// view, and the tables and columns that merge() reads with their types.
// Throws IoError naming `sourcePath` and saying why when it is not.
void check(sqlite3* source, const QString& sourcePath);

// Adds what `source` holds and `target` lacks, in one transaction of
// `target`: answers not there yet, mocks with their questions and answers
// linked to the mocks' ids in `target`, and favourites. Settings and memory
// stay as they are. Rows whose values have the wrong type or range are left
// out. Throws IoError naming `sourcePath` when the source cannot be read and
// `targetPath` when the target cannot be written; the target then stays as
// it was.
ProgressStore::Merged merge(sqlite3* source, const QString& sourcePath, QSqlDatabase& target,
                            const QString& targetPath);

} // namespace ProgressMerge
