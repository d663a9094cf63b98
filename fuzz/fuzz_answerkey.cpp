// Feeds arbitrary text to the answer key of a "[T]" line: read as UTF-8 and
// as raw UTF-16 code units, a value is a key exactly when, trimmed, it is
// letters A to D (either case, full-width too, all in one form) with blanks,
// commas or "、" between them, and then its answers are exactly the letters
// it names.

#include "FuzzSupport.h"

#include "bank/AnswerKey.h"

#include <QList>

namespace {

constexpr char16_t Forms[] = {u'A', u'a', u'\uFF21', u'\uFF41'};

// The answer a character names, or -1; `form` gets which of the four forms
// of the letters it has.
int letter(char16_t u, int* form = nullptr)
{
    for (int f = 0; f < 4; ++f) {
        if (u >= Forms[f] && u <= Forms[f] + 3) {
            if (form)
                *form = f;
            return u - Forms[f];
        }
    }
    return -1;
}

bool separator(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\u3000' || u == u',' || u == u'\uFF0C' || u == u'\u3001';
}

void checkKey(const QString& key)
{
    const QString trimmed = key.trimmed();
    unsigned named = 0;
    bool isKey = !trimmed.isEmpty() && letter(trimmed.front().unicode()) >= 0 && letter(trimmed.back().unicode()) >= 0;
    QList<int> forms;
    for (const QChar c : trimmed) {
        int form = 0;
        const int answer = letter(c.unicode(), &form);
        if (answer >= 0) {
            named |= 1u << answer;
            forms.append(form);
        } else if (!separator(c.unicode())) {
            isKey = false;
        }
    }
    // All letters in one form: "Bad" is a word.
    if (forms.count(forms.value(0)) != forms.size())
        isKey = false;

    const AnswerSet right = AnswerKey::rightAnswers(key);
    const QByteArray shown = key.toUtf8();
    Fuzz::check(right.bits() == (isKey ? named : 0u), "the right answers are not the letters the key names", shown);
    if (right.isEmpty())
        return;
    const QString letters = right.letters();
    Fuzz::check(letters.size() == right.count(), "the letters do not match the answers", shown);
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
