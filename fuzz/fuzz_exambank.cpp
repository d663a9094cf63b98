// Feeds arbitrary bytes as the content of "data.txt" to the exam's records
// and checks what they hold against the code lines read the simple way: every
// question once, the first of equal codes, each with one to four right answers
// unless its "[T]" value is no key.

#include "FuzzSupport.h"

#include "bank/AnswerKey.h"
#include "bank/Bank.h"
#include "bank/TextDecoding.h"

#include <QList>
#include <QSet>

namespace {

bool holdsLineByte(QByteArrayView bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\x1a');
}

// The trimmed code lines in file order, as the bank gives its lines.
QList<QByteArray> codeLines(const Bank& bank)
{
    QList<QByteArray> codes;
    for (qsizetype i = 0; i < bank.lineCount(); ++i) {
        if (bank.line(i).startsWith("[I]"))
            codes.append(bank.line(i).toByteArray());
    }
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bank bank = Bank::fromContent(Fuzz::input(data, size).toByteArray());
    const QList<QByteArray> codes = codeLines(bank);

    QList<QByteArray> handed;
    for (qsizetype i = 0; i < bank.distinctCodeCount(); ++i) {
        const Question q = bank.examQuestion(i);
        Fuzz::check(q.entry.startsWith("[I]") && q.code == q.entry.sliced(3), "the code is not the entry without [I]",
                    q.entry);
        Fuzz::check(q.entry == trimmedLine(q.entry), "an entry is not trimmed", q.entry);
        for (const QByteArrayView value :
             {QByteArrayView(q.entry), QByteArrayView(q.text), QByteArrayView(q.answers[0]),
              QByteArrayView(q.answers[1]), QByteArrayView(q.answers[2]), QByteArrayView(q.answers[3]),
              QByteArrayView(q.key), QByteArrayView(q.figure), QByteArrayView(q.endValue), QByteArrayView(q.section)})
            Fuzz::check(!holdsLineByte(value), "a value holds CR, LF or Ctrl-Z", value);
        Fuzz::check(q.hasKey || q.key.isEmpty(), "a key without a [T] line", q.entry);
        Fuzz::check(q.rightAnswers.bits() <= 0xF, "a right answer beyond D", q.entry);
        Fuzz::check(q.hasKey || !q.rightAnswers.isEmpty(), "a question without key has no right answer", q.entry);
        if (!q.hasKey)
            Fuzz::check(q.rightAnswers == AnswerKey::withoutKey(), "a question without key is not answered by A",
                        q.entry);
        else if (isAscii(q.key))
            Fuzz::check(q.rightAnswers == AnswerKey::rightAnswers(QString::fromLatin1(q.key)),
                        "the right answers are not those of the key", q.key);
        const Bank::Kind kind = bank.examKind(i);
        Fuzz::check(kind.hasAnswers == q.hasAnswers && kind.rightAnswers == q.rightAnswers,
                    "the kind the draw sorts by differs from the record", q.entry);
        handed.append(q.entry);
    }

    QList<QByteArray> firsts;
    QSet<QByteArray> seen;
    for (const QByteArray& code : codes) {
        if (!seen.contains(code)) {
            seen.insert(code);
            firsts.append(code);
        }
    }
    Fuzz::check(bank.codeLineCount() == codes.size(), "the code lines are miscounted");
    Fuzz::check(handed == firsts, "the questions are not the first of each code, in file order");
    return 0;
}
