#pragma once

#include "bank/AnswerKey.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QString>

#include <array>

// One question of a bank, its values as bytes as the bank holds them, with the
// encoding of that bank. Practice, the exam and everything after take it.
//
// In the layout of 2025 a record reads
//   [J]LK0944   old code      [P]3.3.1   section      [I]MC1-0665   code
//   [Q]…  text   [T]AB  key   [A]…[D]  answers        [F]LK0944.jpg figure
// and in the classic layout a question runs from its "[I]" line to a "[P]"
// line whose value may name its figure.
struct Question
{
    TextEncoding encoding = TextEncoding::Utf8;

    QByteArray entry; // "[I]" and the code: the whole trimmed code line
    QByteArray code;  // the entry without its "[I]"
    // The value of the last "[P]" line before the code line: in the layout of
    // 2025 the section number, "3.3.1".
    QByteArray section;
    // The value of the last "[J]" line between the previous code line and this one.
    QByteArray oldCode;
    QByteArray text;                   // "[Q]"
    std::array<QByteArray, 4> answers; // "[A]" to "[D]", as they stood at the last "[D]" line
    QByteArray key;                    // the first "[T]" line
    QByteArray figure;                 // the first "[F]" line
    QByteArray endValue;               // the "[P]" line that ended the question; empty when none did
    // The key's answers read in the bank's encoding; "[A]" without a key;
    // none when the "[T]" value is no key, and then the question is not scored.
    AnswerSet rightAnswers = AnswerKey::withoutKey();

    // Which lines the question had. A practice lookup can find a line that is
    // no code line (an odd hard-list entry), and any line can be missing.
    bool hasCode = false;
    bool hasText = false;
    bool hasAnswers = false; // a "[D]" line
    bool hasKey = false;
    bool hasFigureLine = false;
    bool hasLines = false; // any line of two bytes or more besides the end line

    bool isMultiple() const { return rightAnswers.isMultiple(); }
    bool isScored() const { return !rightAnswers.isEmpty(); }
    QString textOf(QByteArrayView bytes) const { return decodeText(bytes, encoding); }

    // The figure's file name: the "[F]" value, or in the classic layout an
    // image name in the "[P]" line that ends the question. Empty for none.
    QString figureName() const;
    // The section without the part after its first dot ("3" of "3.3.1"),
    // trimmed; empty when the question has none. A "[P]" value that names an
    // image is a figure of the classic layout, not a section.
    QByteArray topSection() const;
};
