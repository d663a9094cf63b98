#include "files/FolderFiles.h"

#include "files/IoError.h"
#include "files/NativePath.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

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

// A file name as the file system holds it, as text that can be read: the
// bytes that are no part of a UTF-8 character as \xHH.
QString readableFileName(QByteArrayView name)
{
    QString text;
    qsizetype at = 0;
    while (at < name.size()) {
        const auto lead = static_cast<unsigned char>(name[at]);
        const qsizetype length = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        const QByteArrayView sequence = name.sliced(at, std::min(length, name.size() - at));
        const QString character = QString::fromUtf8(sequence);
        if (character.toUtf8() == sequence) {
            text += character;
            at += sequence.size();
        } else {
            text += QString::asprintf("\\x%02X", lead);
            ++at;
        }
    }
    return text;
}
#else
bool isInside(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix, Qt::CaseInsensitive);
}
#endif

// The reason given for a link that leads out of the folder.
QString linkLeavesFolderText()
{
    return QStringLiteral("链接指向所选文件夹以外");
}

} // namespace

QList<FolderEntry> listFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator listing(nativePath(folder), error);
    if (error)
        throw IoError::forFile(FileAction::OpenFolder, folder, reasonOf(error));

    QList<FolderEntry> entries;
#ifdef Q_OS_UNIX
    // Qt leaves out the names that are no UTF-8; the file system's own
    // bytes have them all.
    for (; !error && listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        const std::string name = listing->path().filename().native();
        FolderEntry entry;
        entry.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        entry.nameIsText = entry.name.toUtf8() == QByteArrayView(name.data(), qsizetype(name.size()));
        if (!entry.nameIsText)
            entry.name = readableFileName(QByteArrayView(name.data(), qsizetype(name.size())));
        std::error_code typeError;
        entry.isFolder = listing->is_directory(typeError);
        entries.append(std::move(entry));
    }
    if (error)
        throw IoError::forFile(FileAction::OpenFolder, folder, reasonOf(error));
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
#else
    const QFileInfoList infos
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos)
        entries.append({info.fileName(), true, info.isDir()});
#endif
    return entries;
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
