/*
 * Reads a file with one unbuffered call and counts its line feeds, throwing IoError if opening or
 * reading fails.
 */
#include "FloorRead.h"

#include "files/IoError.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

qint64 countLineFeeds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError::forFile(FileAction::Open, path, file.errorString());
    QByteArray content(file.size() + 1, Qt::Uninitialized);
    const qint64 got = file.read(content.data(), content.size());
    if (got < 0)
        throw IoError::forFile(FileAction::Read, path, file.errorString());
    qint64 lineFeeds = 0;
    const char* p = content.constData();
    const char* const end = p + got;
    // Each search resumes behind the last hit; after a final line feed the remaining length is 0
    // and memchr returns null.
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++lineFeeds;
        ++p;
    }
    return lineFeeds;
}
