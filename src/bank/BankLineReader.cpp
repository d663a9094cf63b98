#include "bank/BankLineReader.h"

#include "files/IoError.h"
#include "bank/TextDecoding.h"

#include <algorithm>
#include <bit>
#include <cerrno>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';
constexpr char CtrlZ = '\x1a';

} // namespace

BankLineReader::BankLineReader(const QString& path)
    : m_path(path)
    , m_ownFile(std::make_unique<QFile>(path))
    , m_file(*m_ownFile)
{
    open();
}

BankLineReader::BankLineReader(QIODevice& device, const QString& path, qsizetype bufferSize)
    : m_path(path)
    , m_file(device)
    , m_bufferSize(bufferSize)
{
    Q_ASSERT(bufferSize > 0 && bufferSize % BlockSize == 0);
    open();
}

void BankLineReader::open()
{
    if (!m_file.isOpen()) {
        errno = 0;
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw IoError::forFile(FileAction::Open, m_path, failureReason(m_file));
        m_closesFile = true;
    }
    // Not zeroed: a read of a small bank touches only what it reads (refill
    // zeroes the rest of the last block).
    m_buffer.reset(new char[static_cast<std::size_t>(m_bufferSize)]);
    m_pos = m_end = m_buffer.get();
}

BankLineReader::~BankLineReader()
{
    if (m_closesFile)
        m_file.close();
}

// One bit for each LF, CR or Ctrl-Z among the block's bytes that were read.
inline std::uint64_t BankLineReader::lineBytesOfBlock(qsizetype blockAt) const
{
    const qsizetype valid = (m_end - m_buffer.get()) - blockAt;
    if (valid <= 0)
        return 0;
    const char* block = m_buffer.get() + blockAt;
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8(LF);
    const __m128i cr = _mm_set1_epi8(CR);
    const __m128i ctrlZ = _mm_set1_epi8(CtrlZ);
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                                          _mm_cmpeq_epi8(bytes, ctrlZ));
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
    }
#else
    for (int i = 0; i < BlockSize; ++i) {
        const char byte = block[i];
        if (byte == LF || byte == CR || byte == CtrlZ)
            bits |= std::uint64_t{1} << i;
    }
#endif
    if (valid < BlockSize)
        bits &= (std::uint64_t{1} << valid) - 1;
    return bits;
}

// The first LF, CR or Ctrl-Z at or after m_pos, or m_end.
inline const char* BankLineReader::findLineByte()
{
    while (m_lineBytes == 0) {
        m_blockAt += BlockSize;
        if (m_blockAt >= m_end - m_buffer.get())
            return m_end;
        m_lineBytes = lineBytesOfBlock(m_blockAt);
    }
    return m_buffer.get() + m_blockAt + std::countr_zero(m_lineBytes);
}

// Moves the read position to `p`, within the data read, or just past it.
inline void BankLineReader::consumeTo(const char* p)
{
    m_pos = p;
    const qsizetype at = p - m_buffer.get();
    if (at - m_blockAt >= BlockSize) {
        m_blockAt = at - at % BlockSize;
        m_lineBytes = lineBytesOfBlock(m_blockAt);
    }
    m_lineBytes &= ~std::uint64_t{0} << (at - m_blockAt);
}

bool BankLineReader::refill()
{
    const bool atFileStart = m_atFileStart;
    errno = 0;
    const qint64 got = atFileStart ? readFirstBytes() : m_file.read(m_buffer.get(), m_bufferSize);
    if (got < 0)
        throw IoError::forFile(FileAction::Read, m_path, failureReason(m_file));
    m_pos = m_buffer.get();
    m_end = m_pos + got;
    // A block that runs past the data read never looks at memory that was not written.
    const auto read = static_cast<qsizetype>(got);
    std::fill(m_buffer.get() + read,
              m_buffer.get() + std::min(m_bufferSize, (read + BlockSize - 1) / BlockSize * BlockSize), '\0');
    m_blockAt = 0;
    m_lineBytes = lineBytesOfBlock(0);
    if (atFileStart && m_byteOrderMark) {
        m_pos += ByteOrderMark.size(); // holds no line byte, so m_lineBytes stays right
        if (m_pos == m_end)
            return refill();
    }
    return got > 0;
}

// The first read brings at least the bytes of a byte-order mark, unless the
// file is shorter; they tell whether it has one.
qint64 BankLineReader::readFirstBytes()
{
    m_atFileStart = false;
    qint64 got = 0;
    while (got < ByteOrderMark.size() && got < m_bufferSize) {
        const qint64 more = m_file.read(m_buffer.get() + got, m_bufferSize - got);
        if (more < 0)
            return more;
        if (more == 0)
            break;
        got += more;
    }
    m_byteOrderMark = QByteArrayView(m_buffer.get(), got).startsWith(ByteOrderMark);
    return got;
}

// Skips the rest of a line that a Ctrl-Z ended. False when the file ends
// within it, by its end or by a second Ctrl-Z.
bool BankLineReader::skipRestOfLine()
{
    for (;;) {
        if (m_pos == m_end && !refill())
            return false;
        const char* hit = findLineByte();
        if (hit == m_end) {
            m_pos = m_end;
            continue;
        }
        consumeTo(hit + 1);
        if (*hit != CR)
            return *hit == LF;
    }
}

bool BankLineReader::next(QByteArrayView& line)
{
    // The common case, kept free of calls: a line that ends within the data
    // read, by LF or by CR LF.
    if (!m_skipRest && !m_finished && m_longLine.isEmpty()) {
        const char* hit = findLineByte();
        if (hit == m_end)
            return nextInGeneral(line);
        const qsizetype bit = hit - (m_buffer.get() + m_blockAt);
        if (*hit == LF) {
            line = QByteArrayView(m_pos, hit - m_pos);
            m_pos = hit + 1;
            m_lineBytes &= m_lineBytes - 1;
            return true;
        }
        // The LF after a CR is then the next bit of the same block.
        if (*hit == CR && bit < BlockSize - 1 && hit + 1 < m_end && hit[1] == LF) {
            line = QByteArrayView(m_pos, hit - m_pos);
            m_pos = hit + 2;
            m_lineBytes &= m_lineBytes - 1;
            m_lineBytes &= m_lineBytes - 1;
            return true;
        }
    }
    return nextInGeneral(line);
}

bool BankLineReader::nextInGeneral(QByteArrayView& line)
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

    if (!m_longLine.isEmpty())
        m_longLine.truncate(0); // keeps its capacity for the next long line
    bool anyByte = false;       // a byte of this line was read, a dropped CR included
    for (;;) {
        if (m_pos == m_end && !refill()) {
            m_finished = true;
            line = m_longLine;
            return anyByte;
        }
        const char* hit = findLineByte();
        const QByteArrayView piece(m_pos, hit - m_pos);
        if (hit == m_end) {
            m_longLine.append(piece);
            anyByte = true;
            m_pos = m_end;
            continue;
        }
        switch (*hit) {
        case LF:
            consumeTo(hit + 1);
            break;
        case CR:
            if (!(hit + 1 < m_end && hit[1] == LF)) {
                // A CR not (yet) seen to be followed by LF is dropped; the line goes on.
                m_longLine.append(piece);
                anyByte = true;
                consumeTo(hit + 1);
                continue;
            }
            consumeTo(hit + 2);
            break;
        default: // Ctrl-Z
            if (m_longLine.isEmpty() && piece.isEmpty()) {
                m_finished = true;
                return false;
            }
            consumeTo(hit + 1);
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
