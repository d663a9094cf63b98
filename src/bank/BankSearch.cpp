/*
 * Decodes the bank's questions into items up front, so that find() only scans memory; notes are
 * matched apart by notesHolding(), whose codes the caller passes to find().
 */
#include "bank/BankSearch.h"

#include <utility>

BankSearch::BankSearch(std::shared_ptr<const Bank> bank)
    : m_bank(std::move(bank))
{
    // Without a bank the items stay empty and find() gives no hits.
    if (!m_bank)
        return;
    m_items.reserve(m_bank->distinctCodeCount());
    for (qsizetype i = 0; i < m_bank->distinctCodeCount(); ++i) {
        const Question question = m_bank->examQuestion(i);
        Item item{question.entry, question.textOf(question.code), question.textOf(question.text), QString()};
        item.text = item.question;
        for (const QByteArray& answer : question.answers) {
            // The break keeps typed text that has none from matching across two answers.
            item.text += u'\n';
            item.text += question.textOf(answer);
        }
        m_items.append(std::move(item));
    }
}

BankSearch::Result BankSearch::find(const QString& typed, const QSet<QString>& notesHolding, qsizetype most) const
{
    Result result;
    const QString part = typed.trimmed();
    if (part.isEmpty())
        return result;
    for (const Item& item : m_items) {
        const bool inNote = notesHolding.contains(item.code);
        if (!inNote && !item.code.contains(part, Qt::CaseInsensitive) && !item.text.contains(part, Qt::CaseInsensitive))
            continue;
        // The scan goes on past the limit to count the rest: 250 matches with `most` 200 give 200
        // hits and `more` 50.
        if (result.hits.size() < most)
            result.hits.append(Hit{item.entry, item.code, item.question, inNote});
        else
            ++result.more;
    }
    return result;
}

QSet<QString> BankSearch::notesHolding(const QString& typed, const QHash<QString, QString>& notes)
{
    QSet<QString> codes;
    // Trimmed as in find(), so that both look for the same text.
    const QString part = typed.trimmed();
    if (part.isEmpty())
        return codes;
    for (auto it = notes.cbegin(); it != notes.cend(); ++it) {
        if (it.value().contains(part, Qt::CaseInsensitive))
            codes.insert(it.key());
    }
    return codes;
}
