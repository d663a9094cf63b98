/*
 * Builds the paths of the two data files by joining text, and makes the folder on request. Only
 * isExistingFile and ensureExists ask the file system; the two path functions leave an empty
 * folder empty, since joining it would give "/data.txt".
 */
#include "files/DataFolder.h"

#include "files/IoError.h"
#include "files/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace DataFolder {

namespace {

QString fileIn(const QString& dataFolder, QLatin1String name)
{
    if (dataFolder.isEmpty())
        return {};
    return dataFolder + u'/' + name;
}

} // namespace

QString bankFile(const QString& dataFolder)
{
    return fileIn(dataFolder, QLatin1String("data.txt"));
}

QString hardListFile(const QString& dataFolder)
{
    return fileIn(dataFolder, QLatin1String("hald.txt"));
}

bool isExistingFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

void ensureExists(const QString& dataFolder)
{
    // An empty path is not absolute either, so it ends here too. A relative one would be made
    // under the current directory.
    if (!QDir::isAbsolutePath(dataFolder))
        throw IoError(QStringLiteral("无法创建数据文件夹：系统没有给出存放本用户数据的文件夹"));
    if (QFileInfo(dataFolder).isDir())
        return;
    std::error_code error;
    std::filesystem::create_directories(nativePath(dataFolder), error);
    // The outcome is checked as well as the error code, so the fixed reason covers a call that
    // reports no error yet leaves no folder.
    if (error || !QFileInfo(dataFolder).isDir()) {
        const QString reason = error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("不是文件夹");
        throw IoError::forFile(FileAction::CreateFolder, dataFolder, reason);
    }
}

} // namespace DataFolder
