// Feeds arbitrary bytes to the text decoding and to the case-insensitive
// lookup of the hard list.

#include "FuzzSupport.h"

#include "HardList.h"
#include "TextDecoding.h"

#include <QList>

namespace {

using Entries = QList<QByteArray>;

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The first position equal to `entry` ignoring case, found one pair at a time.
qsizetype firstEqual(const Entries& entries, QByteArrayView entry)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (equalIgnoringCase(entries.at(i), entry))
            return i;
    }
    return -1;
}

void checkDecoding(QByteArrayView bytes)
{
    const QString text = decodeText(bytes);
    Fuzz::check(bytes.isEmpty() == text.isEmpty(), "decoding lost all the bytes or made text from none", bytes);
    if (isAscii(bytes))
        Fuzz::check(text == QString::fromLatin1(bytes), "ASCII did not decode as itself", bytes);
    Fuzz::check(equalIgnoringCase(bytes, bytes), "an entry is not equal to itself", bytes);
}

void checkLookup(const Entries& entries)
{
    const HardList list(entries);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype found = list.indexOf(entries.at(i));
        Fuzz::check(found >= 0 && found <= i, "an entry was not found at or before its own position", entries.at(i));
        Fuzz::check(found == firstEqual(entries, entries.at(i)), "the lookup did not find the first equal entry",
                    entries.at(i));

        const QByteArray& other = entries.at((i + 1) % entries.size());
        const bool equal = equalIgnoringCase(entries.at(i), other);
        Fuzz::check(equal == equalIgnoringCase(other, entries.at(i)), "equality ignoring case is not symmetric", other);
        Fuzz::check((HardList({entries.at(i)}).indexOf(other) == 0) == (HardList({other}).indexOf(entries.at(i)) == 0),
                    "the lookup is not symmetric", other);
    }
}

// Appends and removals driven by the input, each followed by lookups that
// must agree with a fresh scan of the entries.
void checkLookupAfterChanges(const Entries& pool, QByteArrayView steps)
{
    HardList list;
    Entries entries;
    for (const char step : steps) {
        const auto byte = static_cast<unsigned char>(step);
        const QByteArray& entry = pool.at(byte % pool.size());
        if (byte & 0x80) {
            if (!entries.isEmpty()) {
                const qsizetype at = byte % entries.size();
                list.removeAt(at);
                entries.removeAt(at);
            }
        } else if (byte & 0x40) {
            list.clear();
            entries.clear();
        } else {
            list.append(entry);
            entries.append(entry);
        }
        Fuzz::check(list.entries() == entries, "the hard list lost track of its entries");
        Fuzz::check(list.indexOf(entry) == firstEqual(entries, entry), "a lookup after a change went wrong", entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    checkDecoding(input);

    // Entries are the input cut at LF, the last piece (after a final LF)
    // drives the changes to the list.
    Entries entries = QByteArray(input.data(), input.size()).split('\n');
    const QByteArray steps = entries.size() > 1 ? entries.takeLast() : QByteArray();
    if (entries.size() > 64)
        entries.resize(64);
    for (const QByteArray& entry : entries)
        checkDecoding(entry);
    checkLookup(entries);
    checkLookupAfterChanges(entries, steps.left(64));
    return 0;
}
