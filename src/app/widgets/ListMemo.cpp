#include "app/widgets/ListMemo.h"

#include "bank/TextDecoding.h"

ListMemo::ListMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void ListMemo::setEntries(const QList<QByteArray>& entries, const QList<TextEncoding>& encodings)
{
    if (entries == m_entries && encodings == m_encodings)
        return;
    m_entries = entries;
    m_encodings = encodings;
    setPlainText(lines().join(u'\n'));
}

void ListMemo::setEntries(const QList<QByteArray>& entries, TextEncoding encoding)
{
    setEntries(entries, QList<TextEncoding>(entries.size(), encoding));
}

QStringList ListMemo::lines() const
{
    QStringList decoded;
    decoded.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        decoded.append(decodeText(m_entries.at(i), m_encodings.at(i)));
    return decoded;
}
