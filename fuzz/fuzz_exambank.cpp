// Feeds arbitrary bytes, held by a QBuffer, to the whole read of a bank for an
// exam paper and checks what it hands over against the code lines read the
// simple way: every question once, the first of equal codes, each with one to
// four right answers.

#include "FuzzSupport.h"

#include "bank/AnswerKey.h"
#include "bank/BankLineReader.h"
#include "bank/BankQuestions.h"

#include <QBuffer>
#include <QList>
#include <QSet>

#include <algorithm>

namespace {

bool holdsLineByte(QByteArrayView bytes)
{
    return bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\x1a');
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The trimmed code lines in file order, as the reader gives the lines.
QList<QByteArray> codeLines(QByteArray& content)
{
    QBuffer device(&content);
    BankLineReader reader(device, QStringLiteral("data.txt"));
    QList<QByteArray> codes;
    QByteArrayView line;
    // The reader itself skips a byte-order mark at the start of the file.
    while (reader.next(line)) {
        const QByteArrayView trimmed = trimmedLine(line);
        if (trimmed.startsWith("[I]"))
            codes.append(trimmed.toByteArray());
    }
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content = Fuzz::input(data, size).toByteArray();
    const QList<QByteArray> codes = codeLines(content);

    QList<QByteArray> handed;
    QBuffer device(&content);
    const BankQuestionsRead read = ReadAllQuestions(device, QStringLiteral("data.txt"), [&](const BankQuestionView& q) {
        Fuzz::check(q.entry.startsWith("[I]") && q.code == q.entry.sliced(3), "the code is not the entry without [I]",
                    q.entry);
        Fuzz::check(q.entry == trimmedLine(q.entry), "an entry is not trimmed", q.entry);
        for (const QByteArrayView value : {q.entry, q.question, q.answers[0], q.answers[1], q.answers[2], q.answers[3],
                                           q.key, q.figure, q.endValue, q.section})
            Fuzz::check(!holdsLineByte(value), "a value holds CR, LF or Ctrl-Z", value);
        Fuzz::check(q.hasKey || q.key.isEmpty(), "a key without a [T] line", q.entry);
        Fuzz::check(!q.rightAnswers.isEmpty() && q.rightAnswers.bits() <= 0xF, "no right answer, or one beyond D",
                    q.entry);
        if (!q.hasKey)
            Fuzz::check(q.rightAnswers == AnswerKey::withoutKey(), "a question without key is not answered by A",
                        q.entry);
        else if (isAscii(q.key))
            Fuzz::check(q.rightAnswers == AnswerKey::rightAnswers(QString::fromLatin1(q.key)),
                        "the right answers are not those of the key", q.key);
        handed.append(q.entry.toByteArray());
    });

    QList<QByteArray> firsts;
    QSet<QByteArray> seen;
    for (const QByteArray& code : codes) {
        if (!seen.contains(code)) {
            seen.insert(code);
            firsts.append(code);
        }
    }
    Fuzz::check(read.questions == handed.size(), "the count differs from the questions handed over");
    Fuzz::check(read.droppedDuplicates == codes.size() - firsts.size(), "the dropped duplicates are miscounted");
    // A few questions whose key waits for the file's encoding come last.
    QList<QByteArray> sortedHanded = handed;
    QList<QByteArray> sortedFirsts = firsts;
    std::sort(sortedHanded.begin(), sortedHanded.end());
    std::sort(sortedFirsts.begin(), sortedFirsts.end());
    Fuzz::check(sortedHanded == sortedFirsts, "the questions are not the first of each code");
    Fuzz::check(!device.isOpen(), "the read left the device open");
    return 0;
}
