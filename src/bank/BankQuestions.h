#pragma once

#include "bank/AnswerKey.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

class QIODevice;
struct BankQuestion;

// One question of a bank, its values as bytes as the bank holds them. The
// views stay valid only while the handler that receives it runs.
struct BankQuestionView
{
    QByteArrayView entry;                  // "[I]" and the code: the whole trimmed code line
    QByteArrayView code;                   // the entry without its "[I]"
    QByteArrayView question;               // "[Q]"
    std::array<QByteArrayView, 4> answers; // "[A]" to "[D]" as they stood at the "[D]" line
    bool hasAnswerD = false;               // a "[D]" line was seen
    QByteArrayView key;                    // the first "[T]" line
    bool hasKey = false;
    QByteArrayView figure;   // the first "[F]" line
    QByteArrayView endValue; // the "[P]" line that ended the question; empty when none did
    // The last "[P]" line before the code line. In the 2025 layout
    // ([J], [P], [I], [Q], [T], [A]..[D], [F]) it is the section number, "3.3.1".
    QByteArrayView section;
    // The key's answers read in the file's one encoding; "[A]" without a key.
    AnswerSet rightAnswers;

    BankQuestion toOwned() const;
};

// A copy of a BankQuestionView that owns its bytes.
struct BankQuestion
{
    QByteArray entry;
    QByteArray code;
    QByteArray question;
    std::array<QByteArray, 4> answers;
    bool hasAnswerD = false;
    QByteArray key;
    bool hasKey = false;
    QByteArray figure;
    QByteArray endValue;
    QByteArray section;
    AnswerSet rightAnswers;

    BankQuestionView view() const;

    // The figure's file name: the "[F]" value, or in the classic layout an
    // image name in the "[P]" line that ends the question. Empty for none.
    QString figureName(TextEncoding encoding) const;
    // The section without the part after its first dot ("3" of "3.3.1"),
    // trimmed; empty when the question has none. A "[P]" value that names an
    // image is a figure of the classic layout, not a section.
    QByteArray topSection(TextEncoding encoding) const;
};

// What a whole read of a bank found besides its questions.
struct BankQuestionsRead
{
    TextEncoding encoding = TextEncoding::Utf8;
    qsizetype questions = 0;         // handed over
    qsizetype droppedDuplicates = 0; // left out: an earlier question had the same entry
};

// Reads every question of the bank file at `path` in one pass and hands each
// to `handler`. Throws IoError.
//
// A question runs from its "[I]" line to the next "[P]" line, or to the next
// "[I]" line when a "[P]" line is missing, so that a bank without "[P]" lines
// still gives each question once. Of two questions with the same entry the
// first counts, as a practice lookup finds the first; later ones are dropped.
//
// Questions come in file order, except the few whose key reads differently in
// UTF-8 and in GB18030 while the file's encoding is still open: they follow at
// the end, once the whole file has decided it.
BankQuestionsRead ReadAllQuestions(const QString& path, const std::function<void(const BankQuestionView&)>& handler);
// The same for the bank that `device` holds, named `path` in error messages;
// a closed device is opened and closed again, as BankLineReader does.
BankQuestionsRead ReadAllQuestions(QIODevice& device, const QString& path,
                                   const std::function<void(const BankQuestionView&)>& handler);
