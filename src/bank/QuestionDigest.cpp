#include "bank/QuestionDigest.h"

#include <algorithm>
#include <array>

namespace {

// FNV-1a of 64 bits: the same on every platform and in every version of Qt,
// which qHash is not.
constexpr quint64 FnvOffset = 14695981039346656037ull;
constexpr quint64 FnvPrime = 1099511628211ull;

quint64 fnv(QByteArrayView bytes, quint64 hash = FnvOffset)
{
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= FnvPrime;
    }
    return hash;
}

// A value's text as UTF-8: a UTF-8 bank's valid bytes as they are, any
// other decoded first, so that both encodings of a text hash alike.
quint64 textHash(const Question& question, const QByteArray& value)
{
    if (question.encoding == TextEncoding::Utf8 && QByteArrayView(value).isValidUtf8())
        return fnv(value);
    return fnv(question.textOf(value).toUtf8());
}

} // namespace

quint64 questionDigest(const Question& question)
{
    // Each answer hashed with its mark, right or wrong, and the four in the
    // order of their hashes: the same answers in another order, with the key
    // following them, make the same question.
    std::array<quint64, 4> answers{};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const char mark = question.rightAnswers.contains(int(i)) ? '+' : '-';
        answers[i] = fnv(QByteArrayView(&mark, 1), textHash(question, question.answers[i]));
    }
    std::sort(answers.begin(), answers.end());
    quint64 digest = textHash(question, question.text);
    for (const quint64 answer : answers) {
        for (int shift = 0; shift < 64; shift += 8) {
            digest ^= (answer >> shift) & 0xff;
            digest *= FnvPrime;
        }
    }
    return digest != 0 ? digest : 1;
}
