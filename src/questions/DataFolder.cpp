/*
 * Builds the paths of the data folder and its two files by joining strings; only isExistingFile
 * looks at the disk.
 */
#include "DataFolder.h"

#include <QFileInfo>

namespace DataFolder {

QString forProgramFolder(const QString& programFolder)
{
    QString folder = programFolder;
    // The length test keeps a lone "/" from being cut away.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    // Appending to the root would give "//data".
    if (folder == u"/")
        return QStringLiteral("/data");
    return folder + QStringLiteral("/data");
}

QString bankFile(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/data.txt");
}

QString hardListFile(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/hald.txt");
}

bool isExistingFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace DataFolder
