#pragma once

#include "bank/Entry.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

// A memo of the hidden page that holds a list of entries, one a line.
class ListMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ListMemo(QWidget* parent = nullptr);

    // Each entry is shown as text in the encoding of the file it came from.
    void setEntries(const QList<Entry>& entries);
    void setEntries(const QList<QByteArray>& entries, TextEncoding encoding);
    const QList<Entry>& entries() const { return m_entries; }

    QStringList lines() const;

private:
    QList<Entry> m_entries;
};
