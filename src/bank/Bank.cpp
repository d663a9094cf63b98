#include "bank/Bank.h"

#include "files/IoError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError::forFile(FileAction::Open, path, failureReason(file));
    if (file.size() > Bank::MaxSize)
        throw IoError::forFile(FileAction::Read, path, QStringLiteral("文件太大，题库不能超过 4 GB"));
    // The size is a hint: the file may grow or shrink while it is read. One
    // byte more lets the read that finds the end find it without growing.
    QByteArray content(qMax<qint64>(file.size(), 0) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == content.size()) {
            if (got > Bank::MaxSize)
                throw IoError::forFile(FileAction::Read, path, QStringLiteral("文件太大，题库不能超过 4 GB"));
            content.resize(2 * content.size());
        }
        errno = 0;
        const qint64 read = file.read(content.data() + got, content.size() - got);
        if (read < 0)
            throw IoError::forFile(FileAction::Read, path, failureReason(file));
        if (read == 0)
            break;
        got += qsizetype(read);
    }
    content.truncate(got);
    return content;
}

// Whether a CR stands anywhere but right before an LF. A loop without an
// early exit, which the compiler can turn into vector code.
bool holdsLoneCr(const char* begin, const char* end)
{
    const auto size = std::size_t(end - begin);
    if (size == 0)
        return false;
    unsigned char lone = end[-1] == CR;
    for (std::size_t i = 0; i + 1 < size; ++i)
        lone |= (begin[i] == CR) & (begin[i + 1] != LF);
    return lone != 0;
}

char* find(char* from, const char* end, char byte)
{
    if (from >= end)
        return nullptr;
    return static_cast<char*>(std::memchr(from, byte, std::size_t(end - from)));
}

} // namespace

Bank Bank::read(const QString& path)
{
    return fromContent(readWhole(path), path);
}

Bank Bank::fromContent(QByteArray content, const QString& path)
{
    Bank bank;
    bank.m_path = path;
    bank.m_content = std::move(content);
    const bool byteOrderMark = bank.m_content.startsWith(ByteOrderMark);
    bank.splitLines(byteOrderMark ? ByteOrderMark.size() : 0);
    return bank;
}

// One pass over the content: cuts it into lines by the rules above, notes the
// code lines and decides the encoding.
void Bank::splitLines(qsizetype from)
{
    char* const begin = m_content.data();
    char* const end = begin + m_content.size();
    // Lines that need closing up are rare: most files tell at once that they have none.
    const bool anyCtrlZ = find(begin + from, end, CtrlZ) != nullptr;
    const bool anyLoneCr = holdsLoneCr(begin + from, end);
    EncodingDetector detector;
    // A real bank has a line in about every 25 bytes, a code line in every 250.
    m_starts.reserve(std::size_t(m_content.size() / 16 + 2));
    m_firstCodeLine.reserve(m_content.size() / 256);
    quint32 lastSection = NoLine;
    quint32 lastOldCode = NoLine;

    // The line that starts at `start` holds [start, contentEnd); `next` is
    // where the following one starts.
    const auto addLine = [&](char* start, char* contentEnd, char* next) {
        const QByteArrayView content(start, contentEnd - start);
        if (m_starts.empty())
            m_utf16 = content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF");
        std::fill(contentEnd, next, ' ');
        const QByteArrayView trimmed = trimmedLine(content);
        detector.feed(trimmed);
        const auto number = quint32(m_starts.size());
        m_starts.push_back(quint32(start - begin));
        if (trimmed.size() < TagSize || trimmed[0] != '[' || trimmed[2] != ']')
            return;
        if (trimmed[1] == 'P') {
            lastSection = number;
        } else if (trimmed[1] == 'J') {
            lastOldCode = number;
        } else if (trimmed[1] == 'I') {
            const auto code = quint32(m_codeLines.size());
            m_codeLines.push_back(CodeLine{number, lastSection, lastOldCode});
            lastOldCode = NoLine;
            const qsizetype known = m_firstCodeLine.size();
            quint32& first = m_firstCodeLine[trimmed];
            if (m_firstCodeLine.size() > known) {
                first = code;
                m_distinctCodeLines.push_back(code);
            }
        }
    };

    char* p = begin + from;
    char* stop = end;
    while (p < end) {
        char* const lf = find(p, end, LF);
        char* const lineEnd = lf ? lf : end;
        char* const next = lf ? lf + 1 : end;
        // Mostly a line ends in LF or CR LF and holds no other CR nor a Ctrl-Z:
        // trimming takes off what ends it.
        char* const contentEnd = lineEnd > p && lineEnd[-1] == CR ? lineEnd - 1 : lineEnd;
        if (!(anyLoneCr && find(p, contentEnd, CR)) && !(anyCtrlZ && find(p, contentEnd, CtrlZ))) {
            addLine(p, lineEnd, lineEnd);
            p = next;
            continue;
        }
        // Drop every CR, closing the line up; stop at a Ctrl-Z.
        char* kept = p;
        const char* ctrlZ = nullptr;
        for (const char* c = p; c < lineEnd; ++c) {
            if (*c == CtrlZ) {
                ctrlZ = c;
                break;
            }
            if (*c != CR)
                *kept++ = *c;
        }
        if (!ctrlZ) {
            addLine(p, kept, lineEnd);
            p = next;
            continue;
        }
        // A Ctrl-Z with nothing before it but dropped CRs ends the file; any
        // other ends its line, and a second one in the rest ends the file.
        if (kept == p) {
            stop = p;
            break;
        }
        const bool endsFile = !lf || std::memchr(ctrlZ + 1, CtrlZ, std::size_t(lineEnd - (ctrlZ + 1)));
        addLine(p, kept, lineEnd);
        if (endsFile) {
            stop = kept;
            break;
        }
        p = next;
    }
    m_starts.push_back(quint32(stop - begin));
    if (m_starts.capacity() > m_starts.size() + m_starts.size() / 4)
        m_starts.shrink_to_fit();
    m_encoding = detector.encoding();
    if (m_encoding == TextEncoding::Utf8)
        m_undecodable = detector.invalidUtf8Lines();
}

const Bank::CodeLine* Bank::codeLineOf(QByteArrayView entry) const
{
    const auto found = m_firstCodeLine.constFind(entry);
    return found == m_firstCodeLine.constEnd() ? nullptr : &m_codeLines[*found];
}

QList<QByteArray> Bank::codeEntries() const
{
    QList<QByteArray> entries;
    entries.reserve(codeLineCount());
    for (const CodeLine& code : m_codeLines)
        entries.append(line(code.line).toByteArray());
    return entries;
}

qsizetype Bank::findLine(QByteArrayView entry) const
{
    // Every trimmed line that starts with "[I]" is in the index.
    if (entry.startsWith(CodeTag)) {
        const CodeLine* code = codeLineOf(entry);
        return code ? qsizetype(code->line) : -1;
    }
    for (qsizetype i = 0; i < lineCount(); ++i) {
        if (line(i) == entry)
            return i;
    }
    return -1;
}

Bank::Block Bank::practiceBlock(QByteArrayView entry) const
{
    Block block;
    block.first = findLine(entry);
    if (!block.isFound())
        return block;
    block.end = lineCount();
    for (qsizetype i = block.first; i < lineCount(); ++i) {
        if (hasTag(line(i), 'P')) {
            block.end = i;
            block.endLine = i;
            break;
        }
    }
    return block;
}

QByteArrayView Bank::endValue(const Block& block) const
{
    return block.endLine < 0 ? QByteArrayView() : line(block.endLine).sliced(TagSize);
}

std::optional<Question> Bank::practiceQuestion(QByteArrayView entry) const
{
    const Block block = practiceBlock(entry);
    if (!block.isFound())
        return std::nullopt;
    return questionOf(block.first, block.end, block.endLine, entry.startsWith(CodeTag) ? codeLineOf(entry) : nullptr);
}

// A record runs from its code line to the next "[P]" or "[I]" line.
Question Bank::examQuestion(qsizetype first) const
{
    const CodeLine& code = m_codeLines[m_distinctCodeLines[std::size_t(first)]];
    qsizetype end = code.line + 1;
    while (end < lineCount() && !hasTag(line(end), 'P') && !hasTag(line(end), 'I'))
        ++end;
    const qsizetype endLine = end < lineCount() && hasTag(line(end), 'P') ? end : -1;
    return questionOf(code.line, end, endLine, &code);
}

Bank::Kind Bank::examKind(qsizetype first) const
{
    const CodeLine& code = m_codeLines[m_distinctCodeLines[std::size_t(first)]];
    Kind kind;
    bool keySeen = false;
    for (qsizetype i = code.line + 1; i < lineCount(); ++i) {
        const QByteArrayView l = line(i);
        if (hasTag(l, 'P') || hasTag(l, 'I'))
            break;
        if (hasTag(l, 'D')) {
            kind.hasAnswers = true;
        } else if (!keySeen && hasTag(l, 'T')) {
            keySeen = true;
            kind.rightAnswers = rightAnswersOf(l.sliced(TagSize));
        }
    }
    return kind;
}

const QList<qsizetype>& Bank::undecodableLines() const
{
    if (!m_undecodable) {
        QList<qsizetype> found;
        for (qsizetype i = 0; i < lineCount(); ++i) {
            if (!isValidText(line(i), m_encoding))
                found.append(i + 1);
        }
        m_undecodable = std::move(found);
    }
    return *m_undecodable;
}

qsizetype Bank::heldBytes() const
{
    const auto bytesOf = [](const std::vector<quint32>& v) { return qsizetype(v.capacity() * sizeof(quint32)); };
    return m_content.capacity() + bytesOf(m_starts) + qsizetype(m_codeLines.capacity() * sizeof(CodeLine))
        + bytesOf(m_distinctCodeLines)
        + m_firstCodeLine.capacity() * qsizetype(sizeof(QByteArrayView) + sizeof(quint32));
}

AnswerSet Bank::rightAnswersOf(QByteArrayView key) const
{
    return AnswerKey::rightAnswers(text(key));
}

// The question that the lines [first, end) give, ended by the "[P]" line
// `endLine` (-1: none), starting at the code line `code` (null: at another
// line). Of several code lines the last counts, since a question without
// "[P]" runs on into the next.
Question Bank::questionOf(qsizetype first, qsizetype end, qsizetype endLine, const CodeLine* code) const
{
    Question q;
    q.encoding = m_encoding;
    if (code && code->section != NoLine)
        q.section = line(code->section).sliced(TagSize).toByteArray();
    if (code && code->oldCode != NoLine)
        q.oldCode = line(code->oldCode).sliced(TagSize).toByteArray();
    if (endLine >= 0)
        q.endValue = line(endLine).sliced(TagSize).toByteArray();

    std::array<QByteArrayView, 4> answers;
    for (qsizetype i = first; i < end; ++i) {
        const QByteArrayView l = line(i);
        if (l.size() <= 1)
            continue;
        q.hasLines = true;
        if (l.size() < TagSize || l[0] != '[' || l[2] != ']')
            continue;
        const QByteArrayView value = l.sliced(TagSize);
        switch (l[1]) {
        case 'I':
            q.entry = l.toByteArray();
            q.code = value.toByteArray();
            q.hasCode = true;
            break;
        case 'Q':
            q.text = value.toByteArray();
            q.hasText = true;
            break;
        case 'A':
        case 'B':
        case 'C':
            answers[std::size_t(l[1] - 'A')] = value;
            break;
        case 'D':
            answers[3] = value;
            for (std::size_t a = 0; a < 4; ++a)
                q.answers[a] = answers[a].toByteArray();
            q.hasAnswers = true;
            break;
        case 'T':
            if (!q.hasKey) {
                q.key = value.toByteArray();
                q.hasKey = true;
            }
            break;
        case 'F':
            if (!q.hasFigureLine) {
                q.figure = value.toByteArray();
                q.hasFigureLine = true;
            }
            break;
        default:
            break;
        }
    }
    q.rightAnswers = q.hasKey ? rightAnswersOf(q.key) : AnswerKey::withoutKey();
    return q;
}
