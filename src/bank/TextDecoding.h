#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Bank lines and hard-list entries are bytes. They become text only to be
// shown and to be compared without regard to letter case, always in the one
// encoding of the file they came from.
enum class TextEncoding { Utf8, Gb18030 };

// Decides a file's encoding from its lines, fed in order in pieces that never
// split a character (lines do not): UTF-8 when, of its lines that hold a
// byte of 0x80 or above, all but at most 1 % and at most 10 are valid UTF-8;
// otherwise GB18030, which contains GBK. A short GBK line can be valid UTF-8
// by chance, and one stray byte must not turn a UTF-8 file into GBK, so the
// choice is made for the file by its bulk, never line by line. A byte-order
// mark says nothing: the content decides.
class EncodingDetector
{
public:
    static constexpr qsizetype MostInvalidLines = 10;

    void feed(QByteArrayView line);
    TextEncoding encoding() const
    {
        const auto invalid = m_invalidUtf8.size();
        return invalid <= MostInvalidLines && invalid * 100 <= m_nonAscii ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    }
    // The lines, numbered from 1, that are no valid UTF-8; all of them when
    // the file is UTF-8.
    const QList<qsizetype>& invalidUtf8Lines() const { return m_invalidUtf8; }

private:
    qsizetype m_lines = 0;
    qsizetype m_nonAscii = 0;
    QList<qsizetype> m_invalidUtf8;
};

// No byte of 0x80 or above: the same text in every encoding a bank can have.
bool isAscii(QByteArrayView bytes);

// The UTF-8 byte-order mark an editor may put at the start of a text file.
inline constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");

// The encoding of a file whose lines are `lines`.
TextEncoding encodingOfLines(const QList<QByteArray>& lines);

// Whether `bytes` are text in `encoding`, with nothing shown as a stand-in.
bool isValidText(QByteArrayView bytes, TextEncoding encoding);

// The lines (numbered from 1) of `lines` that are no text in `encoding`.
template <typename Lines>
QList<qsizetype> undecodableLines(const Lines& lines, TextEncoding encoding)
{
    QList<qsizetype> found;
    qsizetype number = 0;
    for (const auto& line : lines) {
        ++number;
        if (!isValidText(line, encoding))
            found.append(number);
    }
    return found;
}

// The text of bytes of a file in `encoding`; bytes that are no text in it
// come out as replacement characters.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// The form under which two entries that differ only in letter case are equal.
// Plain ASCII ignores ASCII letter case without any decoding; other bytes are
// decoded in `encoding` and case-folded. Bytes that are no text in `encoding`
// are equal only to the same bytes.
QString caseInsensitiveKey(QByteArrayView bytes, TextEncoding encoding);

// Whether this build of Qt has a GB18030 converter (ICU or the platform's).
bool canDecodeGbk();
