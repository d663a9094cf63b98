/*
 * Keeps the entries as given and shows their decoded lines; both setters end in the one that
 * compares before it writes.
 */
#include "app/widgets/ListMemo.h"

ListMemo::ListMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void ListMemo::setEntries(const QList<Entry>& entries)
{
    // Setting the text anew would reset the cursor, the scroll position and the undo history, so
    // an equal list leaves it alone.
    if (entries == m_entries)
        return;
    m_entries = entries;
    setPlainText(lines().join(u'\n'));
}

void ListMemo::setEntries(const QList<QByteArray>& entries, TextEncoding encoding)
{
    QList<Entry> all;
    all.reserve(entries.size());
    for (const QByteArray& bytes : entries)
        all.append(Entry{bytes, encoding});
    setEntries(all);
}

QStringList ListMemo::lines() const
{
    QStringList decoded;
    decoded.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        decoded.append(entry.text());
    return decoded;
}
