#pragma once

#include <QString>

// The program's two files live in the folder "data" beside the program file.
// The program never creates that folder.
namespace DataFolder {

QString forProgramFolder(const QString& programFolder);
QString bankFile(const QString& dataFolder);     // "data.txt"
QString hardListFile(const QString& dataFolder); // "hald.txt"

// True only for an existing regular file (a folder of that name does not count).
bool isExistingFile(const QString& path);

} // namespace DataFolder
