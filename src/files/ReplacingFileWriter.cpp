#include "files/ReplacingFileWriter.h"

#include "files/IoError.h"
#include "files/NativePath.h"
#include "files/TemporaryFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#include <qt_windows.h>
#endif

namespace {

// The permissions a new file gets from the system: read and write for all,
// less the process's umask.
QFileDevice::Permissions newFilePermissions()
{
    using P = QFileDevice;
    P::Permissions permissions = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser | P::ReadGroup
        | P::WriteGroup | P::ReadOther | P::WriteOther;
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IRGRP)
        permissions &= ~P::Permissions(P::ReadGroup);
    if (mask & S_IWGRP)
        permissions &= ~P::Permissions(P::WriteGroup);
    if (mask & S_IROTH)
        permissions &= ~P::Permissions(P::ReadOther);
    if (mask & S_IWOTH)
        permissions &= ~P::Permissions(P::WriteOther);
#endif
    return permissions;
}

// A file system that cannot sync (EINVAL) is no failure of the write.
bool syncToDisk(QFileDevice& file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0 || errno == EINVAL;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    Q_UNUSED(file);
    return true;
#endif
}

} // namespace

ReplacingFileWriter::ReplacingFileWriter(const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    if (target.isDir())
        throw IoError::forFile(FileAction::Create, m_path, systemErrorText(EISDIR));

    const QString folder = target.absolutePath();
    // What a killed write into this folder left (an export to a stick, say).
    TemporaryFiles::removeLeftovers(folder);
    m_temporary = std::make_unique<QTemporaryFile>(TemporaryFiles::templateIn(folder));
    errno = 0;
    if (m_temporary->open()) {
        TemporaryFiles::hold(*m_temporary);
        return;
    }
    const QString reason = failureReason(*m_temporary);
    m_temporary.reset();

    // A folder that refuses new files while its file stays writable: the
    // file is not written in place, where a failed write would leave the only
    // copy cut short.
    const QFileInfo folderInfo(folder);
    if (folderInfo.isDir() && target.isFile()) {
        throw IoError(
            QStringLiteral("无法保存文件“%1”：文件夹“%2”中不能新建文件（%3）。为了不在写入中途损坏原来的文件，"
                           "没有保存。")
                .arg(QDir::toNativeSeparators(target.absoluteFilePath()),
                     QDir::toNativeSeparators(folderInfo.absoluteFilePath()), reason));
    }
    throw IoError::forFile(FileAction::Create, m_path, reason);
}

QFileDevice& ReplacingFileWriter::device()
{
    return *m_temporary;
}

void ReplacingFileWriter::write(QByteArrayView bytes)
{
    QFileDevice& file = device();
    while (!bytes.isEmpty()) {
        errno = 0;
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            throw IoError::forFile(FileAction::Write, m_path, failureReason(file));
        bytes = bytes.sliced(written);
    }
}

void ReplacingFileWriter::commit()
{
    QFileDevice& file = device();
    errno = 0;
    if (!file.flush() || !syncToDisk(file))
        throw IoError::forFile(FileAction::Write, m_path, failureReason(file));

    // The new file keeps the permissions of the one it replaces.
    const QFileInfo target(m_path);
    const QString temporaryPath = m_temporary->fileName();
    m_temporary->setPermissions((target.exists() ? target.permissions() : newFilePermissions()) & m_permissionLimit);
    m_temporary->close();

#ifdef Q_OS_WIN
    // A QTemporaryFile holds its file open until it is destroyed, and Windows
    // moves no open file. A file that another program holds open without
    // sharing it is not replaced either: the previous file stays whole.
    m_temporary->setAutoRemove(false);
    m_temporary.reset();
    if (!MoveFileExW(nativePath(temporaryPath).c_str(), nativePath(m_path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const QString reason = reasonOf(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        QFile::remove(temporaryPath);
        throw IoError::forFile(FileAction::Write, m_path, reason);
    }
#else
    std::error_code error;
    std::filesystem::rename(nativePath(temporaryPath), nativePath(m_path), error);
    if (error)
        throw IoError::forFile(FileAction::Write, m_path, reasonOf(error));
    m_temporary->setAutoRemove(false);
#endif
}
