// Feeds arbitrary bytes to the text decoding and to the case-insensitive
// lookup of the hard list, in the encoding the bytes as a whole give.

#include "FuzzSupport.h"

#include "bank/HardList.h"
#include "bank/TextDecoding.h"

#include <QList>

namespace {

using Entries = QList<QByteArray>;

QList<QString> keysOf(const Entries& entries, TextEncoding encoding)
{
    QList<QString> keys;
    keys.reserve(entries.size());
    for (const QByteArray& entry : entries)
        keys.append(caseInsensitiveKey(entry, encoding));
    return keys;
}

void checkDecoding(QByteArrayView bytes)
{
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Gb18030}) {
        const QString text = decodeText(bytes, encoding);
        Fuzz::check(bytes.isEmpty() == text.isEmpty(), "decoding lost all the bytes or made text from none", bytes);
        if (isAscii(bytes))
            Fuzz::check(text == QLatin1StringView(bytes), "ASCII did not decode as itself", bytes);
    }
}

// Every entry is found at the first entry with its key, in a list that made
// its own keys as the lookups needed them.
void checkLookup(const Entries& entries, const QList<QString>& keys, TextEncoding encoding)
{
    const HardList list(entries, encoding);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype found = list.indexOf(entries.at(i), encoding);
        Fuzz::check(found >= 0 && found <= i, "an entry was not found at or before its own position", entries.at(i));
        Fuzz::check(found == keys.indexOf(keys.at(i)), "the lookup did not find the first equal entry", entries.at(i));
    }
}

// Appends and removals driven by the input, each followed by lookups that
// must agree with a fresh scan of the entries.
void checkLookupAfterChanges(const Entries& pool, const QList<QString>& poolKeys, QByteArrayView steps,
                             TextEncoding encoding)
{
    HardList list;
    Entries entries;
    QList<QString> keys;
    for (const char step : steps) {
        const auto byte = static_cast<unsigned char>(step);
        const qsizetype pick = byte % pool.size();
        const QByteArray& entry = pool.at(pick);
        if (byte & 0x80) {
            if (!entries.isEmpty()) {
                const qsizetype at = byte % entries.size();
                list.removeAt(at);
                entries.removeAt(at);
                keys.removeAt(at);
            }
        } else if (byte & 0x40) {
            list.clear();
            entries.clear();
            keys.clear();
        } else {
            list.append(Entry{entry, encoding});
            entries.append(entry);
            keys.append(poolKeys.at(pick));
        }
        Fuzz::check(list.bytes() == entries, "the hard list lost track of its entries");
        Fuzz::check(list.indexOf(entry, encoding) == keys.indexOf(poolKeys.at(pick)),
                    "a lookup after a change went wrong", entry);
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
    const TextEncoding encoding = encodingOfLines(entries);
    const QList<QString> keys = keysOf(entries, encoding);
    checkLookup(entries, keys, encoding);
    checkLookupAfterChanges(entries, keys, steps.left(64), encoding);
    return 0;
}
