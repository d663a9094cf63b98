#pragma once

#include "TextDecoding.h"

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

// A memo of the hidden page that holds a list of entries, one a line. A bank
// can bring 100,000 entries and a text document takes a while to lay them
// out, so the lines go into the memo's document only when they are asked for
// or the memo is shown, which the hidden page never is.
class ListMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ListMemo(QWidget* parent = nullptr);

    // Each entry is shown as text in the encoding of the file it came from.
    void setEntries(const QList<QByteArray>& entries, const QList<TextEncoding>& encodings);
    void setEntries(const QList<QByteArray>& entries, TextEncoding encoding);
    const QList<QByteArray>& entries() const { return m_entries; }

    // The entries as text, one a line; hides the plain memo's function of the
    // same name so that the lines are in the document first.
    QString toPlainText();
    QStringList lines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDocument();

    QList<QByteArray> m_entries;
    QList<TextEncoding> m_encodings;
    bool m_documentStale = false;
};
