// Feeds arbitrary bytes to the hard list file: as file content (parse, format,
// parse again) and as a list of entries (format, parse back). All in memory:
// reading the file is reading its bytes and parsing them, and writing it is
// writing what format gives.

#include "FuzzSupport.h"

#include "HardList.h"
#include "HardListFile.h"

#include <QList>

namespace {

using Entries = QList<QByteArray>;

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");

bool holdsBreak(QByteArrayView entry)
{
    return entry.contains('\r') || entry.contains('\n');
}

QByteArray joinedWithCrLf(const Entries& entries)
{
    QByteArray content;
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
    Fuzz::check(formatted == joinedWithCrLf(entries), "format is not every entry followed by CR LF");
    // A first entry that itself starts with a byte-order mark (a file with two)
    // loses that mark on the way: the file then starts with it. The program's
    // own entries all start with "[I]".
    Entries expected = entries;
    if (!expected.isEmpty() && expected.front().startsWith(ByteOrderMark))
        expected.front().remove(0, ByteOrderMark.size());
    Fuzz::check(HardListFile::parse(formatted) == expected, "parse, format, parse changed the entries");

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
    Entries entries;
    for (const QByteArrayView piece : input.sliced(1).toByteArray().split(input.front()))
        entries.append(piece.toByteArray());

    const QByteArray formatted = HardListFile::format(entries);
    Fuzz::check(formatted == joinedWithCrLf(entries), "format is not every entry followed by CR LF");

    // Every entry comes back on its own; one holding breaks comes back cut at
    // them. A byte-order mark is skipped only at the start of the file.
    Entries expected;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& entry = entries.at(i);
        const bool first = i == 0;
        Entries pieces = HardListFile::parse((first ? QByteArray() : QByteArray("\r\n")) + entry + "\r\n");
        if (!first)
            pieces.removeFirst();
        if (!holdsBreak(entry) && !(first && entry.startsWith(ByteOrderMark)))
            Fuzz::check(pieces == Entries{entry}, "an entry without breaks did not come back unchanged", entry);
        expected += pieces;
    }
    Fuzz::check(HardListFile::parse(formatted) == expected, "format then parse did not give the entries back");
    Fuzz::check(HardList(HardListFile::parse(formatted)).entries() == expected, "the hard list did not take the entries");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    checkContent(input);
    checkEntries(input);
    return 0;
}
