// Feeds arbitrary bytes to the hard list file: as file content (parse, format,
// parse again) and as a list of entries (format, parse back). All in memory:
// reading the file is reading its bytes and parsing them, and writing it is
// writing what format gives.

#include "FuzzSupport.h"

#include "bank/HardList.h"
#include "bank/HardListFile.h"

#include <QList>

#include <utility>

namespace {

using Entries = QList<QByteArray>;

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");

bool holdsBreak(QByteArrayView entry)
{
    return entry.contains('\r') || entry.contains('\n');
}

// Every entry followed by CR LF, behind a byte-order mark when the first
// entry starts with one (which a read would otherwise take for the file's).
QByteArray expectedFormat(const Entries& entries)
{
    QByteArray content;
    if (!entries.isEmpty() && entries.front().startsWith(ByteOrderMark))
        content += ByteOrderMark;
    for (const QByteArray& entry : entries)
        content += entry + "\r\n";
    return content;
}

// Content as a file: what parse gives must survive a save and a read unchanged.
void checkContent(QByteArrayView content)
{
    const Entries entries = HardListFile::parse(content);
    for (const QByteArray& entry : entries)
        Fuzz::check(!holdsBreak(entry), "a parsed entry holds CR or LF", entry);

    const QByteArray formatted = HardListFile::format(entries);
    Fuzz::check(formatted == expectedFormat(entries), "format is not every entry followed by CR LF");
    Fuzz::check(HardListFile::parse(formatted) == entries, "parse, format, parse changed the entries");

    // Every byte but the breaks and a byte-order mark at the start is kept, bytes 0 included.
    const QByteArrayView kept = content.startsWith(ByteOrderMark) ? content.sliced(ByteOrderMark.size()) : content;
    qsizetype bytes = 0;
    for (const char c : kept)
        bytes += (c != '\r' && c != '\n') ? 1 : 0;
    qsizetype entryBytes = 0;
    for (const QByteArray& entry : entries)
        entryBytes += entry.size();
    Fuzz::check(entryBytes == bytes, "parse lost or added bytes");
}

// The input's first byte cuts the rest into entries, which may hold CR, LF
// and bytes 0.
void checkEntries(QByteArrayView input)
{
    if (input.isEmpty())
        return;
    const Entries entries = input.sliced(1).toByteArray().split(input.front());

    const QByteArray formatted = HardListFile::format(entries);
    Fuzz::check(formatted == expectedFormat(entries), "format is not every entry followed by CR LF");

    // Every entry comes back on its own, a byte-order mark at its start
    // included; one holding breaks comes back cut at them (each entry is read
    // behind a break, where no byte-order mark is skipped).
    Entries expected;
    for (const QByteArray& entry : entries) {
        if (!holdsBreak(entry)) {
            expected.append(entry);
            continue;
        }
        Entries pieces = HardListFile::parse("\r\n" + entry + "\r\n");
        pieces.removeFirst();
        expected += pieces;
    }
    Entries parsed = HardListFile::parse(formatted);
    Fuzz::check(parsed == expected, "format then parse did not give the entries back");
    Fuzz::check(HardList(parsed, TextEncoding::Utf8).bytes() == expected, "the hard list did not take the entries");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    checkContent(input);
    checkEntries(input);
    return 0;
}
