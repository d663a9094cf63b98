#pragma once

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

    void setEntries(const QList<QByteArray>& entries);
    const QList<QByteArray>& entries() const { return m_entries; }

    QStringList lines() const;

private:
    QList<QByteArray> m_entries;
};
