#pragma once

#include "bank/Bank.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// Finds the questions of a bank by their code, ignoring ASCII letter case, or
// by text in their question or answers. The bank's questions are decoded once,
// when the search is made.
class BankSearch
{
public:
    explicit BankSearch(std::shared_ptr<const Bank> bank);

    struct Hit
    {
        QByteArray entry; // "[I]" and the code, as the bank holds it
        QString code;
        QString question;
    };
    struct Result
    {
        QList<Hit> hits;    // in bank order, at most the number asked for
        qsizetype more = 0; // hits beyond those
    };
    // Every question whose code holds `typed` or whose question or answers
    // do; none for text of blanks only.
    Result find(const QString& typed, qsizetype most = 200) const;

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
