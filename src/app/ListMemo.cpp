#include "ListMemo.h"

#include "TextDecoding.h"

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
    m_documentStale = true;
    if (isVisible())
        fillDocument();
}

void ListMemo::setEntries(const QList<QByteArray>& entries, TextEncoding encoding)
{
    setEntries(entries, QList<TextEncoding>(entries.size(), encoding));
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
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        decoded.append(decodeText(m_entries.at(i), m_encodings.at(i)));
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
