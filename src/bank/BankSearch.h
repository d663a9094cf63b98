#pragma once

#include "bank/Bank.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

// Finds the questions of a bank by their code, ignoring ASCII letter case, or
// by text in their question or answers, or in the candidate's notes on them.
// The bank's questions are decoded once, when the search is made.
class BankSearch
{
public:
    explicit BankSearch(std::shared_ptr<const Bank> bank);

    struct Hit
    {
        QByteArray entry; // "[I]" and the code, as the bank holds it
        QString code;
        QString question;
        bool inNote = false; // the note on it holds the text
    };
    struct Result
    {
        QList<Hit> hits;    // in bank order, at most the number asked for
        qsizetype more = 0; // hits beyond those
    };
    // Every question whose code holds `typed` or whose question or answers
    // do, or whose code is among `notesHolding`, those of the notes that hold
    // it (notesHolding()); none for text of blanks only.
    Result find(const QString& typed, const QSet<QString>& notesHolding = {}, qsizetype most = 200) const;
    // The codes of the notes, given by code, that hold `typed` as find() matches text.
    static QSet<QString> notesHolding(const QString& typed, const QHash<QString, QString>& notes);

    const std::shared_ptr<const Bank>& bank() const { return m_bank; }

private:
    struct Item
    {
        QByteArray entry;
        QString code;
        QString question;
        QString text; // the question and its answers, for the search
    };

    std::shared_ptr<const Bank> m_bank;
    QList<Item> m_items;
};
