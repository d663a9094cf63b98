#pragma once

#include "AnswerKey.h"
#include "TextDecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

// One question of a bank, its values as bytes, as the bank holds them.
struct BankQuestion
{
    QByteArray entry;     // "[I]" and the code: the whole trimmed code line
    QByteArray code;      // the entry without its "[I]"
    QByteArray question;  // "[Q]"
    std::array<QByteArray, 4> answers; // "[A]" to "[D]" as they stood at the "[D]" line
    bool hasAnswerD = false;           // a "[D]" line was seen
    QByteArray key;       // the first "[T]" line
    bool hasKey = false;
    QByteArray figure;    // the first "[F]" line
    QByteArray endValue;  // the "[P]" line that ended the question; empty when none did
    // The last "[P]" line before the code line. In the 2025 layout
    // ([J], [P], [I], [Q], [T], [A]..[D], [F]) it is the section number, "3.3.1".
    QByteArray section;

    // The figure's file name: the "[F]" value, or in the classic layout an
    // image name in the "[P]" line that ends the question. Empty for none.
    QString figureName(TextEncoding encoding) const;
    // The section without the part after its first dot ("3" of "3.3.1"),
    // trimmed; empty when the question has none. A "[P]" value that names an
    // image is a figure of the classic layout, not a section.
    QByteArray topSection(TextEncoding encoding) const;
};

// Every question of a bank, read in one pass, with the file's one encoding.
//
// A question runs from its "[I]" line to the next "[P]" line, or to the next
// "[I]" line when a "[P]" line is missing, so that a bank without "[P]" lines
// still gives each question once. Of two questions with the same entry the
// first counts, as a practice lookup finds the first; the later ones are
// dropped.
class BankQuestions
{
public:
    // Reads the bank file at `path`; throws IoError.
    static BankQuestions read(const QString& path);

    qsizetype size() const { return static_cast<qsizetype>(m_questions.size()); }
    bool isEmpty() const { return m_questions.empty(); }
    TextEncoding encoding() const { return m_encoding; }
    // Questions left out because an earlier one had the same entry.
    qsizetype droppedDuplicates() const { return m_droppedDuplicates; }

    // Cheap facts of question `i`, in file order.
    QByteArrayView entry(qsizetype i) const;
    bool hasAnswerD(qsizetype i) const { return m_questions[static_cast<std::size_t>(i)].hasAnswerD; }
    AnswerSet rightAnswers(qsizetype i) const { return m_questions[static_cast<std::size_t>(i)].right; }

    // A copy of question `i`, which holds no reference to this object.
    BankQuestion at(qsizetype i) const;

private:
    // Where a value lies in m_bytes.
    struct Span
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    struct Record
    {
        Span entry;
        Span question;
        std::array<Span, 4> answers;
        Span key;
        Span figure;
        Span endValue;
        Span section;
        AnswerSet right;
        bool hasAnswerD = false;
        bool hasKey = false;
        bool hasFigure = false;
    };
    class Reading;

    QByteArrayView view(Span span) const { return QByteArrayView(m_bytes.constData() + span.at, span.size); }
    QByteArray copy(Span span) const { return QByteArray(m_bytes.constData() + span.at, span.size); }

    // The values of all questions, one after another.
    QByteArray m_bytes;
    std::vector<Record> m_questions;
    TextEncoding m_encoding = TextEncoding::Utf8;
    qsizetype m_droppedDuplicates = 0;
};
