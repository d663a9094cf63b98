#include "FigureImport.h"

#include "FigureName.h"
#include "IoError.h"
#include "ReplacingFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString reasonOf(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

QString figuresFolderMade(const QString& dataFolder)
{
    const QString folder = FigureName::figuresFolder(dataFolder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw IoError::forFile(QStringLiteral("Cannot create folder"), folder,
                               QStringLiteral("a file of this name is in the way"));
    // One level only: a missing data folder makes this fail.
    std::error_code error;
    std::filesystem::create_directory(nativePath(folder), error);
    if (error)
        throw IoError::forFile(QStringLiteral("Cannot create folder"), folder, reasonOf(error));
    return folder;
}

void checkListable(const QString& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(nativePath(folder), error);
    if (error)
        throw IoError::forFile(QStringLiteral("Cannot open folder"), folder, reasonOf(error));
}

// Empty when the file was copied, else the reason why not.
QString copyFigure(const QFileInfo& source, const QString& target)
{
    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    try {
        ReplacingFileWriter out(target);
        const auto chunk = std::make_unique<char[]>(ChunkSize);
        for (;;) {
            const qint64 got = in.read(chunk.get(), ChunkSize);
            if (got < 0)
                return in.errorString();
            if (got == 0)
                break;
            out.write(QByteArrayView(chunk.get(), got));
        }
        // Closed before the copy takes its place, which may be the source
        // itself when the figures folder is imported again.
        in.close();
        out.commit();
    } catch (const IoError& error) {
        return error.message();
    }
    return QString();
}

} // namespace

namespace FigureImport {

FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder)
{
    checkListable(sourceFolder);
    const QString figures = figuresFolderMade(dataFolder);
    const QFileInfoList entries = QDir(sourceFolder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);

    FigureImportResult result;
    for (const QFileInfo& entry : entries) {
        if (!FigureName::isImageFileName(entry.fileName()) || entry.isDir())
            continue;
        // A pipe or a device would block the reading or never end it.
        if (!entry.isFile()) {
            result.failures.append({entry.fileName(), QStringLiteral("not a regular file")});
            continue;
        }
        const QString reason = copyFigure(entry, figures + u'/' + entry.fileName());
        if (reason.isEmpty())
            ++result.imported;
        else
            result.failures.append({entry.fileName(), reason});
    }
    return result;
}

} // namespace FigureImport
