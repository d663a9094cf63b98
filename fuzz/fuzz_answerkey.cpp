// Feeds arbitrary text to the answer key of a "[T]" line: read as UTF-8 and
// as raw UTF-16 code units, the key gives one to four of the answers A to D,
// never none, and exactly the letters it names.

#include "FuzzSupport.h"

#include "bank/AnswerKey.h"

namespace {

void checkKey(const QString& key)
{
    unsigned named = 0;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'D')
            named |= 1u << (u - u'A');
        else if (u >= u'a' && u <= u'd')
            named |= 1u << (u - u'a');
    }

    const AnswerSet right = AnswerKey::rightAnswers(key);
    const QByteArray shown = key.toUtf8();
    Fuzz::check(!right.isEmpty(), "a key gave no right answer", shown);
    Fuzz::check(right.bits() <= 0xF, "a key gave an answer beyond D", shown);
    Fuzz::check(right.bits() == (named != 0 ? named : 1u), "the right answers are not the letters the key names",
                shown);
    Fuzz::check(AnswerKey::lettersOf(key).bits() == named, "lettersOf differs from the letters named", shown);

    const QString letters = right.letters();
    Fuzz::check(!letters.isEmpty() && letters.size() == right.count(), "the letters do not match the answers", shown);
    for (qsizetype i = 0; i < letters.size(); ++i) {
        Fuzz::check(letters[i] >= u'A' && letters[i] <= u'D', "a letter other than A to D", shown);
        Fuzz::check(i == 0 || letters[i - 1] < letters[i], "the letters are not in order A to D", shown);
    }
    Fuzz::check(AnswerKey::rightAnswers(letters) == right, "the letters do not read back as the same answers", shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = Fuzz::input(data, size);
    checkKey(QString::fromUtf8(input));
    checkKey(Fuzz::asUtf16(input));
    return 0;
}
