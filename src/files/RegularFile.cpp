/*
 * Opens files for reading after making sure they are regular, and reads the permissions of open
 * ones. On Unix the type is checked twice, by name before opening and on the descriptor
 * afterwards, and the QFile takes over the descriptor only once both checks have passed. Failures
 * leave as IoError, with no descriptor left open.
 */
#include "files/RegularFile.h"

#include "files/IoError.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void refuse(const QString& path, bool isFolder)
{
    throw IoError::forFile(FileAction::Open, path, isFolder ? systemErrorText(EISDIR) : notRegularFileText());
}

} // namespace

// Asks the descriptor and not the name, so the answer belongs to the file that is open even if its
// name now leads elsewhere. When fstat fails the result is no permissions at all, the strictest
// value if it is used as a limit.
QFileDevice::Permissions permissionsOfOpenFile(const QFile& file)
{
    using P = QFileDevice;
#ifdef Q_OS_UNIX
    struct stat status
    {
    };
    if (::fstat(file.handle(), &status) != 0)
        return P::Permissions();
    // Qt sets a file's owner bits from its "User" flags as well.
    P::Permissions permissions;
    const std::pair<mode_t, P::Permissions> bits[] = {{S_IRUSR, P::ReadOwner | P::ReadUser},
                                                      {S_IWUSR, P::WriteOwner | P::WriteUser},
                                                      {S_IXUSR, P::ExeOwner | P::ExeUser},
                                                      {S_IRGRP, P::ReadGroup},
                                                      {S_IWGRP, P::WriteGroup},
                                                      {S_IXGRP, P::ExeGroup},
                                                      {S_IROTH, P::ReadOther},
                                                      {S_IWOTH, P::WriteOther},
                                                      {S_IXOTH, P::ExeOther}};
    // Mode 0640 gives read and write for owner and user, and read for the group.
    for (const auto& [bit, flags] : bits) {
        if (status.st_mode & bit)
            permissions |= flags;
    }
    return permissions;
#else
    Q_UNUSED(file);
    // Has every flag set, so masking other permissions with it takes nothing away.
    return P::Permissions::fromInt(0xffff);
#endif
}

QString notRegularFileText()
{
    return QStringLiteral("不是普通文件");
}

void openRegularFileForReading(QFile& file)
{
    const QString path = file.fileName();
    // Special files are refused without being opened at all, since opening
    // some devices already does something.
    const QFileInfo info(path);
    // A missing file passes this check, so that the open below fails and supplies the system's
    // reason.
    if (info.exists() && !info.isFile())
        refuse(path, info.isDir());

#ifdef Q_OS_UNIX
    // The name may have been given to another file since: the file that was
    // opened is looked at again. Without O_NONBLOCK, opening a FIFO would
    // wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw IoError::forFile(FileAction::Open, path, systemErrorText(errno));
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0) {
        // Kept before close(), which may change errno.
        const int errorNumber = errno;
        ::close(fd);
        throw IoError::forFile(FileAction::Open, path, systemErrorText(errorNumber));
    }
    // Opening a folder read-only succeeds on Unix, so folders can get this far too.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        refuse(path, S_ISDIR(status.st_mode));
    }
    // O_NONBLOCK was wanted for the open alone; the other status flags stay as they are. If they
    // cannot be read, nothing is set, since -1 would stand for every flag.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;
    // On success the QFile owns the descriptor and closes it. On failure it is still ours to
    // close, after the reason has been taken from errno.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = failureReason(file);
        ::close(fd);
        throw IoError::forFile(FileAction::Open, path, reason);
    }
#else
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw IoError::forFile(FileAction::Open, path, failureReason(file));
#endif
}
