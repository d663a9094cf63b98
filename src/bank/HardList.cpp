#include "bank/HardList.h"

#include <utility>

HardList::HardList(QList<QByteArray> entries, TextEncoding encoding)
    : m_entries(std::move(entries))
    , m_encodings(m_entries.size(), encoding)
{
}

qsizetype HardList::indexOf(QByteArrayView entry, TextEncoding encoding) const
{
    const QString key = caseInsensitiveKey(entry, encoding);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i == m_keys.size())
            m_keys.append(caseInsensitiveKey(m_entries.at(i), m_encodings.at(i)));
        if (m_keys.at(i) == key)
            return i;
    }
    return -1;
}

void HardList::append(const QByteArray& entry, TextEncoding encoding)
{
    m_entries.append(entry);
    m_encodings.append(encoding);
}

void HardList::removeAt(qsizetype i)
{
    m_entries.removeAt(i);
    m_encodings.removeAt(i);
    if (i < m_keys.size())
        m_keys.removeAt(i);
}

void HardList::clear()
{
    m_entries.clear();
    m_encodings.clear();
    m_keys.clear();
}
