#pragma once

#include "bank/Entry.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The questions the user answered wrongly: an ordered list of entries, kept
// byte for byte as they came, each with the encoding of the file it came
// from. Looking an entry up ignores letter case; the first equal entry wins.
class HardList
{
public:
    HardList() = default;
    // Entries read from one file, all in that file's encoding.
    HardList(const QList<QByteArray>& entries, TextEncoding encoding);

    const QList<Entry>& entries() const { return m_entries; }
    // The entries' bytes, as the file holds them.
    QList<QByteArray> bytes() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry& at(qsizetype i) const { return m_entries.at(i); }

    // Position of the first entry equal to `entry`, read in `encoding`,
    // ignoring letter case; -1 when there is none.
    qsizetype indexOf(QByteArrayView entry, TextEncoding encoding) const;
    bool contains(QByteArrayView entry, TextEncoding encoding) const { return indexOf(entry, encoding) >= 0; }

    void append(Entry entry);
    // Appends each of `entries` that the list does not hold yet (ignoring
    // letter case, as the check does); returns how many were added.
    qsizetype appendMissing(const QList<Entry>& entries);
    void removeAt(qsizetype i);
    void clear();

private:
    QList<Entry> m_entries;
    // Case-insensitive keys of the first m_keys.size() entries, made as lookups need them.
    mutable QList<QString> m_keys;
};
