#include "files/RegularFile.h"

#include "files/IoError.h"

#include <QFileInfo>

#include <cerrno>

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
        const int errorNumber = errno;
        ::close(fd);
        throw IoError::forFile(FileAction::Open, path, systemErrorText(errorNumber));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        refuse(path, S_ISDIR(status.st_mode));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;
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
