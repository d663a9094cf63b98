#include "bank/FigureImport.h"

#include "bank/FigureName.h"
#include "files/FileCopy.h"
#include "files/IoError.h"
#include "files/NativePath.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

QString figuresFolderMade(const QString& dataFolder)
{
    const QString folder = FigureName::figuresFolder(dataFolder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw IoError::forFile(FileAction::CreateFolder, folder, QStringLiteral("已有同名的文件"));
    // One level only: a missing data folder makes this fail.
    std::error_code error;
    std::filesystem::create_directory(nativePath(folder), error);
    if (error)
        throw IoError::forFile(FileAction::CreateFolder, folder, reasonOf(error));
    return folder;
}

void checkListable(const QString& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(nativePath(folder), error);
    if (error)
        throw IoError::forFile(FileAction::OpenFolder, folder, reasonOf(error));
}

} // namespace

namespace FigureImport {

FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder)
{
    checkListable(sourceFolder);
    const QString figures = figuresFolderMade(dataFolder);
    const QFileInfoList entries
        = QDir(sourceFolder)
              .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    FigureImportResult result;
    for (const QFileInfo& entry : entries) {
        if (!FigureName::isImageFileName(entry.fileName()) || entry.isDir())
            continue;
        try {
            copyRegularFileOver(entry.filePath(), figures + u'/' + entry.fileName());
            ++result.imported;
        } catch (const IoError& error) {
            result.failures.append({entry.fileName(), error.message()});
        }
    }
    return result;
}

} // namespace FigureImport
