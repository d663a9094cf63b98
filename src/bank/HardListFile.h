#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class HardList;

// The hard list file "hald.txt": every entry followed by CR LF.
namespace HardListFile {

// Cuts file content into entries. CR LF, a lone CR and a lone LF each end an
// entry; a break at the very end starts no further entry; other empty lines
// are empty entries. A UTF-8 byte-order mark at the start is skipped; every
// other byte, a byte 0 included, belongs to an entry. Nothing is trimmed.
QList<QByteArray> parse(QByteArrayView content);

// Every entry followed by CR LF, and nothing else; only when the first entry
// itself starts with a byte-order mark (from a file that began with two) does
// another one go in front, so that reading the file gives that entry back whole.
QByteArray format(const QList<QByteArray>& entries);

// The bytes of the file; throws IoError when it cannot be opened or read.
QByteArray readContent(const QString& path);
// The entries of the file; throws IoError.
QList<QByteArray> read(const QString& path);

// Writes into a temporary file beside `path` and puts it in place only when
// everything was written, so a failed write leaves the previous file as it
// was. Throws IoError.
void write(const QString& path, const QList<QByteArray>& entries);

} // namespace HardListFile

// When "hald.txt" exists in the data folder (as a file), the hard list takes
// its entries, in the file's encoding; otherwise the list stays as it is.
// Throws IoError.
void loadHardList(const QString& dataFolder, HardList& hardList);
