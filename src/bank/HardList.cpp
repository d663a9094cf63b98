/*
 * Keeps entries in order and finds them by a case-insensitive key that is made on the first lookup
 * to reach it. Keys cover only a leading part of the entries, and key i must belong to entry i, so
 * removals touch both lists.
 */
#include "bank/HardList.h"

#include <utility>

HardList::HardList(const QList<QByteArray>& entries, TextEncoding encoding)
{
    m_entries.reserve(entries.size());
    for (const QByteArray& bytes : entries)
        m_entries.append(Entry{bytes, encoding});
}

QList<QByteArray> HardList::bytes() const
{
    QList<QByteArray> all;
    all.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        all.append(entry.bytes);
    return all;
}

qsizetype HardList::indexOf(QByteArrayView entry, TextEncoding encoding) const
{
    const QString key = caseInsensitiveKey(entry, encoding);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i == m_keys.size())
            m_keys.append(caseInsensitiveKey(m_entries.at(i).bytes, m_entries.at(i).encoding));
        if (m_keys.at(i) == key)
            return i;
    }
    return -1;
}

void HardList::append(Entry entry)
{
    m_entries.append(std::move(entry));
}

qsizetype HardList::appendMissing(const QList<Entry>& entries)
{
    qsizetype added = 0;
    for (const Entry& entry : entries) {
        // Sees entries added earlier in this loop too, so one repeated within `entries` goes in
        // once.
        if (contains(entry.bytes, entry.encoding))
            continue;
        append(entry);
        ++added;
    }
    return added;
}

void HardList::removeAt(qsizetype i)
{
    m_entries.removeAt(i);
    // An entry past the keyed part has no key to drop yet.
    if (i < m_keys.size())
        m_keys.removeAt(i);
}

void HardList::clear()
{
    m_entries.clear();
    m_keys.clear();
}
