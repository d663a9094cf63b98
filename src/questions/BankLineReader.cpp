#include "BankLineReader.h"

#include "IoError.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

// The first LF, CR or Ctrl-Z in [p, end), or end.
const char* findLineByte(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8(LF);
    const __m128i cr = _mm_set1_epi8(CR);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                                          _mm_cmpeq_epi8(bytes, ctrlZ));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == LF || *p == CR || *p == CtrlZ)
            return p;
    }
    return end;
}

} // namespace

QByteArrayView trimmedLine(QByteArrayView line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    return QByteArrayView(begin, end - begin);
}

BankLineReader::BankLineReader(const QString& path)
    : m_path(path)
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError::forFile(QStringLiteral("Cannot open file"), m_path, m_file.errorString());
    m_buffer = std::make_unique<char[]>(BufferSize);
    m_pos = m_end = m_buffer.get();
}

BankLineReader::~BankLineReader() = default;

bool BankLineReader::refill()
{
    const qint64 got = m_file.read(m_buffer.get(), BufferSize);
    if (got < 0)
        throw IoError::forFile(QStringLiteral("Cannot read file"), m_path, m_file.errorString());
    m_pos = m_buffer.get();
    m_end = m_pos + got;
    return got > 0;
}

// Skips the rest of a line that a Ctrl-Z ended. False when the file ends
// within it, by its end or by a second Ctrl-Z.
bool BankLineReader::skipRestOfLine()
{
    for (;;) {
        if (m_pos == m_end && !refill())
            return false;
        const char* hit = m_pos;
        while (hit < m_end && *hit != LF && *hit != CtrlZ)
            ++hit;
        if (hit == m_end) {
            m_pos = m_end;
            continue;
        }
        m_pos = hit + 1;
        return *hit == LF;
    }
}

bool BankLineReader::next(QByteArrayView& line)
{
    if (m_finished)
        return false;
    if (m_skipRest) {
        m_skipRest = false;
        if (!skipRestOfLine()) {
            m_finished = true;
            return false;
        }
    }

    m_longLine.clear();
    bool anyByte = false; // a byte of this line was read, a dropped CR included
    for (;;) {
        if (m_pos == m_end && !refill()) {
            m_finished = true;
            line = m_longLine;
            return anyByte;
        }
        const char* hit = findLineByte(m_pos, m_end);
        const QByteArrayView piece(m_pos, hit - m_pos);
        if (hit == m_end) {
            m_longLine.append(piece);
            anyByte = true;
            m_pos = m_end;
            continue;
        }
        switch (*hit) {
        case LF:
        case CR:
            if (*hit == CR && !(hit + 1 < m_end && hit[1] == LF)) {
                // A CR not (yet) seen to be followed by LF is dropped; the line goes on.
                m_longLine.append(piece);
                anyByte = true;
                m_pos = hit + 1;
                continue;
            }
            m_pos = hit + (*hit == CR ? 2 : 1);
            break;
        default: // Ctrl-Z
            if (m_longLine.isEmpty() && piece.isEmpty()) {
                m_finished = true;
                return false;
            }
            m_pos = hit + 1;
            m_skipRest = true;
            break;
        }
        if (m_longLine.isEmpty()) {
            line = piece;
        } else {
            m_longLine.append(piece);
            line = m_longLine;
        }
        return true;
    }
}
