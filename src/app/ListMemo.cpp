/*
 * Keeps the entries as bytes and decodes them for display.
 */
#include "ListMemo.h"

#include "TextDecoding.h"

ListMemo::ListMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void ListMemo::setEntries(const QList<QByteArray>& entries)
{
    // Setting the text again would lose the reader's cursor and scroll position.
    if (entries == m_entries)
        return;
    m_entries = entries;
    setPlainText(lines().join(u'\n'));
}

QStringList ListMemo::lines() const
{
    QStringList decoded;
    decoded.reserve(m_entries.size());
    for (const QByteArray& entry : m_entries)
        decoded.append(decodeText(entry));
    return decoded;
}
