/*
 * Keeps the entries and a cache of comparison keys that covers the front of the list: lookups
 * extend it, append leaves it behind, and removal keeps both in step.
 */
#include "HardList.h"

#include "TextDecoding.h"

#include <utility>

HardList::HardList(QList<QByteArray> entries)
    : m_entries(std::move(entries))
{
}

qsizetype HardList::indexOf(QByteArrayView entry) const
{
    const QString key = caseInsensitiveKey(entry);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // Only the first entry without a key gets here.
        if (i == m_keys.size())
            m_keys.append(caseInsensitiveKey(m_entries.at(i)));
        if (m_keys.at(i) == key)
            return i;
    }
    return -1;
}

void HardList::append(const QByteArray& entry)
{
    m_entries.append(entry);
}

void HardList::removeAt(qsizetype i)
{
    m_entries.removeAt(i);
    if (i < m_keys.size())
        m_keys.removeAt(i);
}

void HardList::clear()
{
    m_entries.clear();
    m_keys.clear();
}
