/*
 * Feeds bytes to a QSaveFile and turns its failures into IoError. Call write as often as needed,
 * then commit once; a failed write cancels the save, so the object cannot be used further.
 */
#include "ReplacingFileWriter.h"

#include "IoError.h"

#include <QFileInfo>

#include <cerrno>

ReplacingFileWriter::ReplacingFileWriter(const QString& path)
    : m_path(path)
    , m_file(path)
{
    // Unbuffered: a buffered QSaveFile can take a short write for a whole one.
    if (QFileInfo(path).isDir())
        throw IoError::forFile(FileAction::Create, m_path, systemErrorText(EISDIR));
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw IoError::forFile(FileAction::Create, m_path, failureReason(m_file));
}

void ReplacingFileWriter::write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        errno = 0;
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        // Zero counts as a failure too, or the loop would never end.
        if (written <= 0) {
            // Taken before cancelWriting, which sets an error of its own on the file.
            const QString reason = failureReason(m_file);
            m_file.cancelWriting();
            throw IoError::forFile(FileAction::Write, m_path, reason);
        }
        bytes = bytes.sliced(written);
    }
}

void ReplacingFileWriter::commit()
{
    errno = 0;
    if (!m_file.commit())
        throw IoError::forFile(FileAction::Write, m_path, failureReason(m_file));
}
