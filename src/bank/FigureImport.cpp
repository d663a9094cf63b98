#include "bank/FigureImport.h"

#include "bank/FigureName.h"
#include "files/FileCopy.h"
#include "files/FolderFiles.h"
#include "files/IoError.h"
#include "files/NativePath.h"
#include "files/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// Whether a file's first bytes are those of a kind of image the program reads.
bool isImageHeader(QByteArrayView head)
{
    return head.startsWith("\x89PNG\r\n\x1a\n") || head.startsWith("\xff\xd8\xff") || head.startsWith("GIF87a")
        || head.startsWith("GIF89a") || head.startsWith("BM");
}

// Copies the image file `source`, an entry of `sourceFolder`, over `target`.
// The copy gets no permission its source lacks.
void importFigure(const QString& source, const QString& sourceFolder, const QString& target)
{
    QFile in(source);
    openRegularFileInFolder(in, sourceFolder);
    char head[8];
    errno = 0;
    const qint64 got = in.peek(head, sizeof head);
    if (got < 0)
        throw IoError::forFile(FileAction::Read, source, failureReason(in));
    if (!isImageHeader(QByteArrayView(head, got)))
        throw IoError::forFile(FileAction::Import, source, QStringLiteral("不是 PNG、JPEG、GIF 或 BMP 图片"));
    copyOpenFileOver(in, target, permissionsOfOpenFile(in));
}

} // namespace

namespace FigureImport {

FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder,
                                const FigureImportProgress& progress)
{
    const QList<FolderEntry> entries = listFolder(sourceFolder);
    const QString figures = figuresFolderMade(dataFolder);

    QList<FolderEntry> images;
    for (const FolderEntry& entry : entries) {
        if (FigureName::isImageFileName(entry.name) && !entry.isFolder)
            images.append(entry);
    }

    FigureImportResult result;
    const qsizetype total = images.size();
    for (qsizetype done = 0; done < total; ++done) {
        if (progress && !progress(done, total)) {
            result.leftOut = total - done;
            return result;
        }
        const FolderEntry& entry = images.at(done);
        const QString source = sourceFolder + u'/' + entry.name;
        try {
            // No bank can name a figure whose name is no text.
            if (!entry.nameIsText)
                throw IoError::forFile(FileAction::Import, source, QStringLiteral("文件名不是 UTF-8 编码"));
            importFigure(source, sourceFolder, figures + u'/' + entry.name);
            ++result.imported;
        } catch (const IoError& error) {
            result.failures.append({entry.name, error.message()});
        }
    }
    // The end, which there is nothing left to stop.
    if (progress && total > 0)
        progress(total, total);
    return result;
}

} // namespace FigureImport
