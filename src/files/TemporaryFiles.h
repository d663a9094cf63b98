#pragma once

#include <QString>

class QFileDevice;

// The program writes a new file into a temporary file beside its target and
// renames it over the target only when all of it was written. A program that
// is killed half-way leaves that temporary file behind; its name tells it
// from every file of the user's.
namespace TemporaryFiles {

// The name pattern for QTemporaryFile, in `folder`: ".radio-exam-drill-XXXXXX.tmp".
QString templateIn(const QString& folder);

// Whether `fileName` (without a folder) is a name that templateIn() makes.
bool isOurName(const QString& fileName);

// Marks the temporary file open in `file` as one that a write of a live
// program is using, until it is closed.
void hold(QFileDevice& file);

// Removes the regular files of `folder` whose names are ours and that no
// live program's write holds: those a killed program left. Nothing else is
// touched: no folder, no link, no file of another name. Returns how many
// were removed.
int removeLeftovers(const QString& folder);

} // namespace TemporaryFiles
