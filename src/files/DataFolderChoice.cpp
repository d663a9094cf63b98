/*
 * Chooses the data folder by looking at the disk, without making anything. An existing "data"
 * beside the program wins; otherwise the per-user path is returned, which may be empty. Both
 * candidates are built by dataIn, and only from absolute folders.
 */
#include "files/DataFolderChoice.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isUsableFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

QString withoutFinalSeparators(QString folder)
{
    // Stops at one character, so the root "/" survives.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

QString dataIn(const QString& folder)
{
    const QString parent = withoutFinalSeparators(folder);
    // "/opt/app/" gives "/opt/app/data" and "C:\" gives "C:/data"; the root is its own case
    // because joining would give "//data".
    return parent == u"/" ? QStringLiteral("/data") : parent + QStringLiteral("/data");
}

} // namespace

DataFolderChoice chooseDataFolder(const QString& programFolder, const QString& perUserFolder)
{
    const QString perUser = isUsableFolder(perUserFolder) ? dataIn(perUserFolder) : QString();
    if (!isUsableFolder(programFolder))
        return {perUser, DataFolderChoice::Place::PerUserProgramFolderUnusable};
    const QString beside = dataIn(programFolder);
    if (QFileInfo(beside).isDir())
        return {beside, DataFolderChoice::Place::BesideProgram};
    return {perUser, DataFolderChoice::Place::PerUser};
}

QString installedSampleBank(const QString& programFolder)
{
    if (!isUsableFolder(programFolder))
        return {};
    // cleanPath resolves the ".." in the text alone: "/usr/bin" gives
    // "/usr/share/radio-exam-drill/sample-bank.txt". Whether that file exists is not checked.
    return QDir::cleanPath(withoutFinalSeparators(programFolder)
                           + QStringLiteral("/../share/radio-exam-drill/sample-bank.txt"));
}
