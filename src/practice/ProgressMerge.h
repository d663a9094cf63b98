#pragma once

#include "practice/ProgressStore.h"

#include <QString>

#include <functional>
#include <limits>

struct sqlite3;
class QSqlDatabase;

// The merge of a progress file from elsewhere, which is hostile input: an
// exported store, a copy from another computer, or anything a user picks.
namespace ProgressMerge {

// What the check found.
struct Checked
{
    // Pages of the file are damaged: merge() must read past them.
    bool damaged = false;
    QString damage; // what the integrity check said
};

// Readies `source` for reading it as hostile input and checks that it is a
// progress file of ours: its version, no trigger or view, and the tables
// and columns that merge() reads with their types (those of a table a file
// of an older version lacks when the table is there); and its integrity, which
// only says whether merge() must read past damaged pages. Throws IoError
// naming `sourcePath` and saying why when it is no file of ours.
Checked check(sqlite3* source, const QString& sourcePath);

struct Options
{
    // Answers dated after it are counted as dated in the future.
    qint64 nowMs = std::numeric_limits<qint64>::max();
    // Told of the rows read; may stop the merge (WorkCancelled).
    WorkProgress progress;
    // Reads every row that can still be read, past damaged pages, instead
    // of refusing the file at the first, and counts the answers lost.
    bool readPastDamage = false;
    // Takes the source's settings and its questions' versions too (a record
    // saved from its own damaged file).
    bool withSettings = false;
    // Runs in the merge's transaction, after the rows are in.
    std::function<void()> beforeCommit;
};

// Adds what `source` holds and `target` lacks, in one transaction of
// `target`: answers not there yet, mocks with their questions and answers
// linked to the mocks' ids in `target`, favourites, the results of real
// exams (a file of a version before them has none), and the settings of the
// plan to the exam that `target` has not set. Its other settings and memory
// stay as they are. Rows whose values have the wrong type or range are left
// out. Throws IoError naming `sourcePath` when the source cannot be read and
// `targetPath` when the target cannot be written; the target then stays as
// it was.
ProgressStore::Merged merge(sqlite3* source, const QString& sourcePath, QSqlDatabase& target, const QString& targetPath,
                            const Options& options = {});

} // namespace ProgressMerge
