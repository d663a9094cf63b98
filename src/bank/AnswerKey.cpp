#include "bank/AnswerKey.h"

#include <QString>

#include <bit>

int AnswerSet::count() const
{
    return std::popcount(m_bits);
}

QString AnswerSet::letters() const
{
    QString text;
    for (int answer = 0; answer < 4; ++answer) {
        if (contains(answer))
            text.append(QChar(u'A' + answer));
    }
    return text;
}

namespace AnswerKey {

namespace {

// The four forms a key's letters can take, all of one form in a key: "Bad"
// is a word, not the key BAD.
constexpr char16_t FirstLetters[] = {u'A', u'a', u'Ａ', u'ａ'};

// The form of a letter A to D, and the answer it names (0 for A to 3 for D);
// -1 for any other character.
int formOf(char16_t c)
{
    for (int form = 0; form < 4; ++form) {
        if (c >= FirstLetters[form] && c <= FirstLetters[form] + 3)
            return form;
    }
    return -1;
}

bool isSeparator(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u',' || c == u'，' || c == u'、';
}

} // namespace

AnswerSet rightAnswers(QStringView key)
{
    key = key.trimmed();
    AnswerSet set;
    int keyForm = -1;
    bool afterSeparator = false;
    for (const QChar c : key) {
        const int form = formOf(c.unicode());
        if (form >= 0 && (keyForm < 0 || form == keyForm)) {
            keyForm = form;
            set = set.with(c.unicode() - FirstLetters[form]);
            afterSeparator = false;
        } else if (form < 0 && isSeparator(c.unicode()) && !set.isEmpty()) {
            afterSeparator = true;
        } else {
            return AnswerSet();
        }
    }
    return afterSeparator ? AnswerSet() : set;
}

} // namespace AnswerKey
