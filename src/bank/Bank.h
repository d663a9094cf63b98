#pragma once

#include "bank/Lines.h"
#include "bank/Question.h"
#include "bank/TextDecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The question bank "data.txt", read whole into memory once: its bytes, its
// lines, its one encoding, and an index from each code line to the first line
// equal to it. Showing a question reads no file.
//
// A line ends at LF or CR LF. Every CR is dropped, so a CR that is not
// followed by LF does not end the line: the line goes on after it. A Ctrl-Z
// (0x1A) ends the line it stands in and the rest of that line, up to its LF,
// is skipped; a Ctrl-Z at the start of a line, or a second one within such a
// skipped rest, ends the file. A last line without LF counts when it had any
// byte, a dropped CR included. A UTF-8 byte-order mark at the start of the
// file is no part of the first line. Lines are kept trimmed: every byte of
// value 32 or less is taken off both ends.
class Bank
{
public:
    // Reads the file at `path`; throws IoError naming it and the system's reason.
    static Bank read(const QString& path);
    // The bank whose file holds `content`; `path` names it.
    static Bank fromContent(QByteArray content, const QString& path = QString());

    Bank(Bank&&) = default;
    Bank& operator=(Bank&&) = default;
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;

    const QString& path() const { return m_path; }
    // Decided from all of the file's lines (see EncodingDetector).
    TextEncoding encoding() const { return m_encoding; }
    // The lines (numbered from 1) that are no text in the bank's encoding:
    // they show stand-in characters.
    const QList<qsizetype>& undecodableLines() const;
    QString text(QByteArrayView bytes) const { return decodeText(bytes, m_encoding); }
    // The file starts with a UTF-16 byte-order mark (FF FE or FE FF), which
    // none of its lines can be read through.
    bool startsWithUtf16ByteOrderMark() const { return m_utf16; }

    qsizetype lineCount() const { return qsizetype(m_starts.size()) - 1; }
    // The trimmed line `i`; valid while the bank lives.
    QByteArrayView line(qsizetype i) const
    {
        const quint32 start = m_starts[std::size_t(i)];
        return trimmedLine(QByteArrayView(m_content.constData() + start, m_starts[std::size_t(i) + 1] - start));
    }

    // The entry of every code line ("[I]" and the code, trimmed), in file
    // order, duplicates included.
    QList<QByteArray> codeEntries() const;
    qsizetype codeLineCount() const { return qsizetype(m_codeLines.size()); }
    // Code lines whose entry no earlier code line has.
    qsizetype distinctCodeCount() const { return qsizetype(m_distinctCodeLines.size()); }

    // The first line equal to `entry`, whatever it is (an empty entry finds
    // the first empty line); -1 when there is none.
    qsizetype findLine(QByteArrayView entry) const;

    // The lines practice shows for an entry: from the first line equal to it
    // up to, not including, the next "[P]" line (`endLine`), or to the end of
    // the file (`endLine` -1). A question without "[P]" runs on into the next.
    struct Block
    {
        qsizetype first = -1; // -1: no line equals the entry
        qsizetype end = 0;
        qsizetype endLine = -1;

        bool isFound() const { return first >= 0; }
    };
    Block practiceBlock(QByteArrayView entry) const;
    // The value of the "[P]" line that ends `block`; empty when none does.
    QByteArrayView endValue(const Block& block) const;

    // The question of practiceBlock(entry); lines of one byte or none are
    // passed over. Null when no line equals the entry.
    std::optional<Question> practiceQuestion(QByteArrayView entry) const;

    // The questions of the exam: one record for each code, the first of equal
    // codes; a record ends at the next "[P]" or "[I]" line. `first` counts
    // the distinct codes from 0, in file order.
    Question examQuestion(qsizetype first) const;
    // Tells what examQuestion(first) would hold without copying its values:
    // whether it has a "[D]" line, and its right answers (none for a "[T]"
    // value that is no key).
    struct Kind
    {
        bool hasAnswers = false;
        AnswerSet rightAnswers = AnswerKey::withoutKey();
    };
    Kind examKind(qsizetype first) const;

    // Bytes held for the bank and its index, at the least.
    qsizetype heldBytes() const;
    // The file held the same bytes as the one `other` was read from.
    bool hasSameContent(const Bank& other) const { return m_content == other.m_content; }

    // The largest file a bank can be read from.
    static constexpr qint64 MaxSize = 0xFFFF'FFFE;

private:
    Bank() = default;

    // A code line, with the lines its question takes its section and old code
    // from: the last "[P]" line before it, the last "[J]" line since the code
    // line before; NoLine for none.
    struct CodeLine
    {
        quint32 line = 0;
        quint32 section = NoLine;
        quint32 oldCode = NoLine;
    };
    static constexpr quint32 NoLine = 0xFFFF'FFFF;

    void splitLines(qsizetype from);
    const CodeLine* codeLineOf(QByteArrayView entry) const;
    Question questionOf(qsizetype first, qsizetype end, qsizetype endLine, const CodeLine* code) const;
    AnswerSet rightAnswersOf(QByteArrayView key) const;

    QString m_path;
    // The file's bytes. A line that held a lone CR or a Ctrl-Z is closed up
    // in place and its freed bytes made blanks, which trimming takes off, so
    // every line is one run of bytes from its start to the next line's.
    QByteArray m_content;
    // Where each line starts, and where the last one ends.
    std::vector<quint32> m_starts;
    // Every code line, in file order; the first of each entry, by entry and
    // in file order, each as its number in m_codeLines.
    std::vector<CodeLine> m_codeLines;
    QHash<QByteArrayView, quint32> m_firstCodeLine;
    std::vector<quint32> m_distinctCodeLines;
    TextEncoding m_encoding = TextEncoding::Utf8;
    mutable std::optional<QList<qsizetype>> m_undecodable;
    bool m_utf16 = false;
};
