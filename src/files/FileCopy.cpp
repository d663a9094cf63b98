/*
 * Copies a file through ReplacingFileWriter, which collects the bytes in a temporary file and
 * moves it over the target only in commit().
 */
#include "files/FileCopy.h"

#include "files/IoError.h"
#include "files/RegularFile.h"
#include "files/ReplacingFileWriter.h"

#include <QFile>

#include <cerrno>
#include <memory>

void copyRegularFileOver(const QString& source, const QString& target)
{
    QFile in(source);
    openRegularFileForReading(in);
    copyOpenFileOver(in, target);
}

void copyOpenFileOver(QFile& in, const QString& target, QFileDevice::Permissions limit)
{
    constexpr qint64 ChunkSize = 64 * 1024;
    ReplacingFileWriter out(target);
    out.limitPermissions(limit);
    const auto chunk = std::make_unique<char[]>(ChunkSize);
    for (;;) {
        // Cleared in every round, because failureReason prefers a nonzero errno and would report
        // one left by an earlier write.
        errno = 0;
        const qint64 got = in.read(chunk.get(), ChunkSize);
        if (got < 0)
            throw IoError::forFile(FileAction::Read, in.fileName(), failureReason(in));
        if (got == 0)
            break;
        // Only the bytes just read are passed on: 150000 bytes go out as 65536, 65536 and 18928.
        out.write(QByteArrayView(chunk.get(), got));
    }
    in.close();
    out.commit();
}
