#include "ReplacingFileWriter.h"

#include "IoError.h"

ReplacingFileWriter::ReplacingFileWriter(const QString& path)
    : m_path(path)
    , m_file(path)
{
    // Unbuffered: a buffered QSaveFile can take a short write for a whole one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw IoError::forFile(QStringLiteral("Cannot create file"), m_path, m_file.errorString());
}

void ReplacingFileWriter::write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0) {
            const QString reason = m_file.errorString();
            m_file.cancelWriting();
            throw IoError::forFile(QStringLiteral("Cannot write file"), m_path, reason);
        }
        bytes = bytes.sliced(written);
    }
}

void ReplacingFileWriter::commit()
{
    if (!m_file.commit())
        throw IoError::forFile(QStringLiteral("Cannot write file"), m_path, m_file.errorString());
}
