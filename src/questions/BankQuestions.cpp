/*
 * Reads a question bank into one byte buffer and a record of spans into it for each question. Each
 * line goes to the encoding detector and to Reading, which gathers tagged lines into records. Only
 * after the last line is the encoding settled, so read() works out the right answers at the end,
 * once repeated entries are dropped. Text stays as undecoded bytes, and callers pass an encoding
 * to the methods of BankQuestion that need characters.
 */
#include "BankQuestions.h"

#include "BankLineReader.h"
#include "FigureName.h"

#include <QFileInfo>
#include <QSet>
#include <QVarLengthArray>


namespace {

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
constexpr qsizetype TagSize = 3;

// Hands `use` the text of `bytes`. Keys and section numbers are mostly ASCII,
// which needs neither a decoder nor the heap.
template <typename Use>
auto withText(QByteArrayView bytes, TextEncoding encoding, Use use)
{
    // The view given to `use` points into this array or into a local string, so `use` must not
    // keep it. One byte of 0x80 or more has all the bytes decoded, not just the rest.
    QVarLengthArray<char16_t, 32> ascii;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const QString text = decodeText(bytes, encoding);
            return use(QStringView(text));
        }
        ascii.append(static_cast<char16_t>(c));
    }
    return use(QStringView(ascii.constData(), ascii.size()));
}

} // namespace

QString BankQuestion::figureName(TextEncoding encoding) const
{
    // The figure line wins; the value of the closing "[P]" line is asked only when there is none
    // or it is empty.
    if (!figure.isEmpty())
        return FigureName::fromFigureLine(decodeText(figure, encoding));
    return FigureName::fromEndLine(decodeText(endValue, encoding));
}

QByteArray BankQuestion::topSection(TextEncoding encoding) const
{
    const QByteArrayView value = trimmedLine(section);
    // The section value can also be the name of an image file, which is no section.
    if (withText(value, encoding, [](QStringView text) { return FigureName::isImageFileName(text.trimmed()); }))
        return QByteArray();
    // "3.3.1" gives "3", and a value without a dot is taken whole.
    const qsizetype dot = value.indexOf('.');
    return trimmedLine(dot < 0 ? value : value.first(dot)).toByteArray();
}

// The one pass over the file.
class BankQuestions::Reading
{
public:
    explicit Reading(BankQuestions& bank)
        : m_bank(bank)
    {
    }

    void line(QByteArrayView trimmed)
    {
        if (trimmed.size() < TagSize || trimmed[0] != '[' || trimmed[2] != ']')
            return;
        const QByteArrayView value = trimmed.sliced(TagSize);
        switch (trimmed[1]) {
        case 'I':
            close(); // a question whose "[P]" line is missing ends here
            m_open = true;
            m_record = Record{};
            m_record.entry = keep(trimmed);
            // A question takes the section of the last "[P]" line before it; the "[P]" line that
            // closes it sets the section of the questions after it.
            m_record.section = m_section;
            return;
        case 'P':
            m_section = keep(value);
            if (m_open) {
                m_record.endValue = m_section;
                close();
            }
            return;
        default:
            break;
        }
        if (!m_open)
            return;
        switch (trimmed[1]) {
        case 'Q':
            m_record.question = keep(value);
            break;
        case 'A':
        case 'B':
        case 'C':
            // A, B and C go to indexes 0, 1 and 2, and wait outside the record until a "[D]" line
            // copies all four into it.
            m_answers[static_cast<std::size_t>(trimmed[1] - 'A')] = keep(value);
            break;
        case 'D':
            m_answers[3] = keep(value);
            m_record.answers = m_answers;
            m_record.hasAnswerD = true;
            break;
        case 'T':
            // The first key line counts and later ones are ignored, while a repeated "[Q]" line
            // replaces the one before. The flag tells an empty key from a missing one.
            if (!m_record.hasKey) {
                m_record.key = keep(value);
                m_record.hasKey = true;
            }
            break;
        case 'F':
            if (!m_record.hasFigure) {
                m_record.figure = keep(value);
                m_record.hasFigure = true;
            }
            break;
        default:
            break;
        }
    }

    // Stores a last question that the file ends without a "[P]" line.
    void finish() { close(); }

private:
    Span keep(QByteArrayView value)
    {
        // The start is the buffer's size before the append: 5 bytes added to 100 give {100, 5}.
        // Offsets stay right when the buffer moves, and the copy is needed because the reader's
        // view ends with its next call.
        const Span span{m_bank.m_bytes.size(), value.size()};
        m_bank.m_bytes.append(value);
        return span;
    }

    void close()
    {
        // Runs at "[I]", at "[P]" and at the end of the file, so it may find no question open.
        if (!m_open)
            return;
        m_bank.m_questions.push_back(m_record);
        m_open = false;
        // Without this the next question could take over answers of this one.
        m_answers = {};
    }

    BankQuestions& m_bank;
    bool m_open = false;
    Record m_record;
    std::array<Span, 4> m_answers;
    Span m_section;
};

BankQuestions BankQuestions::read(const QString& path)
{
    BankQuestions bank;
    // Each line is kept at most once, so the file's size is room enough for all the spans.
    bank.m_bytes.reserve(QFileInfo(path).size());
    EncodingDetector detector;
    {
        BankLineReader reader(path);
        Reading reading(bank);
        QByteArrayView line;
        bool first = true;
        while (reader.next(line)) {
            if (first) {
                first = false;
                // The mark has to go before the tag is looked for, or the first line would not
                // start with '['.
                if (line.startsWith(ByteOrderMark)) {
                    detector.sawByteOrderMark();
                    line = line.sliced(ByteOrderMark.size());
                }
            }
            detector.feed(line);
            reading.line(trimmedLine(line));
        }
        reading.finish();
    }
    bank.m_encoding = detector.encoding();

    // The set holds views into the bank's bytes, which must not grow while it is in use.
    QSet<QByteArrayView> entries;
    entries.reserve(bank.size());
    std::size_t kept = 0;
    for (const Record& record : bank.m_questions) {
        const QByteArrayView entry = bank.view(record.entry);
        if (entries.contains(entry))
            continue;
        entries.insert(entry);
        // Moves the kept records forward in place; `kept` never passes the record being read.
        // Entries X, Y, X leave X and Y and count one dropped, the first X being the one that
        // stays.
        bank.m_questions[kept++] = record;
    }
    bank.m_droppedDuplicates = static_cast<qsizetype>(bank.m_questions.size() - kept);
    bank.m_questions.resize(kept);

    for (Record& record : bank.m_questions) {
        record.right = record.hasKey ? withText(bank.view(record.key), bank.m_encoding,
                                                [](QStringView key) { return AnswerKey::rightAnswers(key); })
                                     : AnswerKey::withoutKey();
    }
    return bank;
}

QByteArrayView BankQuestions::entry(qsizetype i) const
{
    // The index is not checked here: it must be from 0 to size() - 1.
    return view(m_questions[static_cast<std::size_t>(i)].entry);
}

BankQuestion BankQuestions::at(qsizetype i) const
{
    const Record& record = m_questions[static_cast<std::size_t>(i)];
    BankQuestion question;
    question.entry = copy(record.entry);
    // The code is the rest of the entry after "[I]", with any space that follows the tag.
    question.code = question.entry.sliced(TagSize);
    question.question = copy(record.question);
    for (std::size_t answer = 0; answer < 4; ++answer)
        question.answers[answer] = copy(record.answers[answer]);
    question.hasAnswerD = record.hasAnswerD;
    question.key = copy(record.key);
    question.hasKey = record.hasKey;
    question.figure = copy(record.figure);
    question.endValue = copy(record.endValue);
    question.section = copy(record.section);
    return question;
}
