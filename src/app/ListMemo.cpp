#include "ListMemo.h"

#include "TextDecoding.h"

ListMemo::ListMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void ListMemo::setEntries(const QList<QByteArray>& entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    m_documentStale = true;
    if (isVisible())
        fillDocument();
}

QString ListMemo::toPlainText()
{
    fillDocument();
    return QPlainTextEdit::toPlainText();
}

QStringList ListMemo::lines() const
{
    QStringList decoded;
    decoded.reserve(m_entries.size());
    for (const QByteArray& entry : m_entries)
        decoded.append(decodeText(entry));
    return decoded;
}

void ListMemo::showEvent(QShowEvent* event)
{
    fillDocument();
    QPlainTextEdit::showEvent(event);
}

void ListMemo::fillDocument()
{
    if (!m_documentStale)
        return;
    m_documentStale = false;
    setPlainText(lines().join(u'\n'));
}
