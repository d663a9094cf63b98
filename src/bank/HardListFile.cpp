/*
 * Converts between the hard list's entries and the bytes of its file, and loads that file into a
 * HardList. Reading goes through readContent and parse, writing through format and a
 * ReplacingFileWriter. The bytes stay undecoded throughout; the encoding is worked out from the
 * entries only when a HardList is built.
 */
#include "bank/HardListFile.h"

#include "bank/HardList.h"
#include "bank/TextDecoding.h"
#include "files/DataFolder.h"
#include "files/IoError.h"
#include "files/ReplacingFileWriter.h"

#include <QFile>

#include <cerrno>

namespace HardListFile {

QList<QByteArray> parse(QByteArrayView content)
{
    // A byte-order mark that an editor put in front is no part of the first entry.
    if (content.startsWith(ByteOrderMark))
        content = content.sliced(ByteOrderMark.size());

    QList<QByteArray> entries;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        entries.append(content.sliced(start, i - start).toByteArray());
        // Steps over CR LF as one break, or it would yield an extra empty entry: "a\r\n\r\nb"
        // moves i from 1 to 3 to 5 and gives "a", "" and "b".
        i += (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < content.size())
        entries.append(content.sliced(start).toByteArray());
    return entries;
}

QByteArray format(const QList<QByteArray>& entries)
{
    // parse drops one leading mark, so an entry's own mark would be lost on the next read without
    // a second one before it.
    const bool markFirst = !entries.isEmpty() && entries.front().startsWith(ByteOrderMark);
    qsizetype size = markFirst ? ByteOrderMark.size() : 0;
    for (const QByteArray& entry : entries)
        size += entry.size() + 2;
    QByteArray content;
    content.reserve(size);
    if (markFirst)
        content.append(ByteOrderMark);
    for (const QByteArray& entry : entries) {
        content.append(entry);
        content.append("\r\n", 2);
    }
    return content;
}

QByteArray readContent(const QString& path)
{
    QFile file(path);
    // Cleared so that a value found after a failed open cannot stem from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throw IoError::forFile(FileAction::Open, path, failureReason(file));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError::forFile(FileAction::Read, path, failureReason(file));
    return content;
}

QList<QByteArray> read(const QString& path)
{
    return parse(readContent(path));
}

void write(const QString& path, const QList<QByteArray>& entries)
{
    ReplacingFileWriter file(path);
    file.write(format(entries));
    // Reached only when formatting and writing have not thrown; until then the previous file stays
    // in place.
    file.commit();
}

} // namespace HardListFile

void loadHardList(const QString& dataFolder, HardList& hardList)
{
    const QString path = DataFolder::hardListFile(dataFolder);
    if (!DataFolder::isExistingFile(path))
        return;
    const QList<QByteArray> entries = HardListFile::read(path);
    hardList = HardList(entries, encodingOfLines(entries));
}
