#pragma once

#include <QString>

// The folder that holds the program's two files (see DataFolderChoice for
// which folder that is).
namespace DataFolder {

// Empty for an empty folder: no file is ever looked for at the root instead.
QString bankFile(const QString& dataFolder);     // "data.txt"
QString hardListFile(const QString& dataFolder); // "hald.txt"

// True only for an existing regular file (a folder of that name does not count).
bool isExistingFile(const QString& path);

// Makes the folder, with any missing parents, unless it is there already.
// Throws IoError naming the folder's full path and the system's reason.
void ensureExists(const QString& dataFolder);

} // namespace DataFolder
