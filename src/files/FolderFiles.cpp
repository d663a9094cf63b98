#include "files/FolderFiles.h"

#include "files/IoError.h"
#include "files/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The path without links, "." or ".."; null when there is none, with errno set.
QByteArray realPath(const QByteArray& path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr), &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

bool isInside(const QByteArray& path, const QByteArray& folder)
{
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    return path.startsWith(prefix);
}
#else
bool isInside(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix, Qt::CaseInsensitive);
}
#endif

} // namespace

QString linkLeavesFolderText()
{
    return QStringLiteral("链接指向所选文件夹以外");
}

void openRegularFileInFolder(QFile& file, const QString& folder)
{
    const QString path = file.fileName();
#ifdef Q_OS_UNIX
    const QByteArray entry = QFile::encodeName(path);
    // What is to be opened: the entry itself, or the file its link leads to.
    struct stat expected
    {
    };
    if (::lstat(entry.constData(), &expected) != 0)
        throw IoError::forFile(FileAction::Open, path, systemErrorText(errno));
    if (S_ISLNK(expected.st_mode)) {
        const QByteArray target = realPath(entry);
        if (target.isNull())
            throw IoError::forFile(FileAction::Open, path, systemErrorText(errno));
        const QByteArray base = realPath(QFile::encodeName(folder));
        if (base.isNull())
            throw IoError::forFile(FileAction::OpenFolder, folder, systemErrorText(errno));
        if (!isInside(target, base))
            throw IoError::forFile(FileAction::Open, path, linkLeavesFolderText());
        if (::stat(target.constData(), &expected) != 0)
            throw IoError::forFile(FileAction::Open, path, systemErrorText(errno));
    }
    openRegularFileForReading(file);
    // The entry may have been given to another file since it was looked at.
    struct stat opened
    {
    };
    if (::fstat(file.handle(), &opened) != 0 || opened.st_dev != expected.st_dev || opened.st_ino != expected.st_ino) {
        file.close();
        throw IoError::forFile(FileAction::Open, path, QStringLiteral("文件在打开时被换成了另一个文件"));
    }
#else
    // Links and junctions are followed to where they lead. An entry that is
    // missing has no such place; opening it says why.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (!target.isEmpty() && !base.isEmpty() && !isInside(target, base))
        throw IoError::forFile(FileAction::Open, path, linkLeavesFolderText());
    openRegularFileForReading(file);
#endif
}
