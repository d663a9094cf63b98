#include "BankLineReader.h"

#include "IoError.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

char* find(char* begin, char* end, char byte)
{
    return static_cast<char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

// Whether the bytes hold a Ctrl-Z or a CR that is not followed by LF: the
// bytes that make a line more than the bytes before its line break. A CR at
// the end may be followed by LF in the next read, and counts. The loop has no
// early exit, so that the compiler can test many bytes at a time.
bool holdsLineRuleBytes(const char* begin, const char* end)
{
    const qsizetype size = end - begin;
    if (size == 0)
        return false;
    unsigned char found = begin[size - 1] == CR || begin[size - 1] == CtrlZ;
    for (qsizetype i = 0; i + 1 < size; ++i) {
        const char c = begin[i];
        found |= static_cast<unsigned char>((c == CtrlZ) | ((c == CR) & (begin[i + 1] != LF)));
    }
    return found != 0;
}

} // namespace

BankLineReader::BankLineReader(const QString& path)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError::forFile(QStringLiteral("Cannot open file"), m_path, m_file.errorString());
    m_buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(m_capacity));
}

BankLineReader::~BankLineReader() = default;

bool BankLineReader::next(QByteArrayView& line)
{
    if (m_skipRest) {
        m_skipRest = false;
        m_finished = !skipRestOfLine();
    }
    for (;;) {
        if (m_finished)
            return false;
        char* const begin = m_buffer.get() + m_pos;
        char* const end = m_buffer.get() + m_end;
        if (char* lf = find(begin, end, LF)) {
            m_pos = lf + 1 - m_buffer.get();
            if (m_plainLines) {
                line = QByteArrayView(begin, lf > begin && lf[-1] == CR ? lf - 1 : lf);
                return true;
            }
            return takeLine(begin, lf, true, line);
        }
        // A line without its LF yet: a Ctrl-Z in it ends it all the same.
        if (m_fileRead || find(begin, end, CtrlZ)) {
            m_pos = m_end;
            return takeLine(begin, end, false, line);
        }
        m_fileRead = !fill();
    }
}

// Applies the line rules to the bytes from `begin` to `stop`, the line's LF
// or the end of the bytes read. The line is made in place, in the buffer.
bool BankLineReader::takeLine(char* begin, char* stop, bool endsAtLineFeed, QByteArrayView& line)
{
    char* end = stop;
    if (endsAtLineFeed && end > begin && end[-1] == CR)
        --end;
    char* const ctrlZ = find(begin, end, CtrlZ);
    char* const kept = std::remove(begin, ctrlZ ? ctrlZ : end, CR);
    line = QByteArrayView(begin, kept);
    if (!ctrlZ)
        return endsAtLineFeed || begin < kept;
    if (line.isEmpty()) {
        m_finished = true;
        return false;
    }
    if (endsAtLineFeed)
        m_finished = find(ctrlZ + 1, stop, CtrlZ) != nullptr;
    else if (m_fileRead)
        m_finished = true;
    else {
        m_pos = ctrlZ + 1 - m_buffer.get();
        m_skipRest = true;
    }
    return true;
}

// Skips the rest of a line that a Ctrl-Z ended, up to and with its LF. False
// when the file ends within it, by its end or by a second Ctrl-Z.
bool BankLineReader::skipRestOfLine()
{
    for (;;) {
        char* const begin = m_buffer.get() + m_pos;
        char* const lf = find(begin, m_buffer.get() + m_end, LF);
        char* const stop = lf ? lf : m_buffer.get() + m_end;
        if (find(begin, stop, CtrlZ))
            return false;
        if (lf) {
            m_pos = lf + 1 - m_buffer.get();
            return true;
        }
        m_pos = m_end;
        if (m_fileRead || !fill())
            return false;
    }
}

// Moves the bytes not yet read as a line to the front of the buffer and reads
// more of the file after them; a line that fills the buffer makes it twice as
// large. False at the end of the file.
bool BankLineReader::fill()
{
    const qsizetype kept = m_end - m_pos;
    if (kept == m_capacity) {
        auto larger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(2 * m_capacity));
        std::memcpy(larger.get(), m_buffer.get() + m_pos, static_cast<std::size_t>(kept));
        m_buffer = std::move(larger);
        m_capacity *= 2;
    } else if (m_pos > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, static_cast<std::size_t>(kept));
    }
    m_pos = 0;
    m_end = kept;
    const qint64 got = m_file.read(m_buffer.get() + m_end, m_capacity - m_end);
    if (got < 0)
        throw IoError::forFile(QStringLiteral("Cannot read file"), m_path, m_file.errorString());
    m_end += got;
    m_plainLines = !holdsLineRuleBytes(m_buffer.get(), m_buffer.get() + m_end);
    return got > 0;
}
