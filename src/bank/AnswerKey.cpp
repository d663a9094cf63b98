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

AnswerSet lettersOf(QStringView key)
{
    AnswerSet set;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'D')
            set = set.with(u - u'A');
        else if (u >= u'a' && u <= u'd')
            set = set.with(u - u'a');
    }
    return set;
}

AnswerSet rightAnswers(QStringView key)
{
    const AnswerSet set = lettersOf(key);
    return set.isEmpty() ? withoutKey() : set;
}

} // namespace AnswerKey
