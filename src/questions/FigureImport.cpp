/*
 * Copies the image files of one folder into the figures folder under the data folder, one after
 * another. The source is checked before anything is created, so an unreadable source throws and
 * leaves no new folder behind. From then on a file that fails is noted with its reason and the
 * import goes on with the next one.
 */
#include "FigureImport.h"

#include "FigureName.h"
#include "IoError.h"
#include "NativePath.h"
#include "RegularFile.h"
#include "ReplacingFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

QString figuresFolderMade(const QString& dataFolder)
{
    const QString folder = FigureName::figuresFolder(dataFolder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw IoError::forFile(FileAction::CreateFolder, folder, QStringLiteral("已有同名的文件"));
    // One level only: a missing data folder makes this fail.
    std::error_code error;
    // A folder that exists already is no error here.
    std::filesystem::create_directory(nativePath(folder), error);
    if (error)
        throw IoError::forFile(FileAction::CreateFolder, folder, reasonOf(error));
    return folder;
}

void checkListable(const QString& folder)
{
    // QDir gives an empty list for a folder it cannot read, so opening an iterator first is what
    // tells that case from a folder without images.
    std::error_code error;
    std::filesystem::directory_iterator listing(nativePath(folder), error);
    if (error)
        throw IoError::forFile(FileAction::OpenFolder, folder, reasonOf(error));
}

// Throws IoError.
void copyFigure(const QString& source, const QString& target)
{
    QFile in(source);
    openRegularFileForReading(in);
    ReplacingFileWriter out(target);
    const auto chunk = std::make_unique<char[]>(ChunkSize);
    for (;;) {
        // Cleared so that a value left by an earlier call cannot pass for this read's reason.
        errno = 0;
        const qint64 got = in.read(chunk.get(), ChunkSize);
        if (got < 0)
            throw IoError::forFile(FileAction::Read, source, failureReason(in));
        if (got == 0)
            break;
        out.write(QByteArrayView(chunk.get(), got));
    }
    // Closed before the copy takes its place, which may be the source itself
    // when the figures folder is imported again.
    in.close();
    out.commit();
}

} // namespace

namespace FigureImport {

FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder)
{
    checkListable(sourceFolder);
    const QString figures = figuresFolderMade(dataFolder);
    // QDir::System adds broken links and special files, which a plain listing leaves out.
    const QFileInfoList entries = QDir(sourceFolder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    FigureImportResult result;
    for (const QFileInfo& entry : entries) {
        if (!FigureName::isImageFileName(entry.fileName()) || entry.isDir())
            continue;
        try {
            copyFigure(entry.filePath(), figures + u'/' + entry.fileName());
            ++result.imported;
        } catch (const IoError& error) {
            result.failures.append({entry.fileName(), error.message()});
        }
    }
    return result;
}

} // namespace FigureImport
