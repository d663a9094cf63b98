#pragma once

#include <QByteArrayView>
#include <QString>

// Bank lines and hard-list entries are bytes. They become text only to be
// shown and to be compared without regard to letter case, always in the one
// encoding of the file they came from.
enum class TextEncoding { Utf8, Gb18030 };

// Decides a file's encoding from all of its bytes, fed in order in pieces
// that never split a character (lines do not): UTF-8 when the file began with
// a UTF-8 byte-order mark or every piece was valid UTF-8, otherwise GB18030,
// which contains GBK. A short GBK line can be valid UTF-8 by chance, so the
// choice is made for the file, never line by line.
class EncodingDetector
{
public:
    void sawByteOrderMark() { m_byteOrderMark = true; }
    void feed(QByteArrayView bytes)
    {
        if (m_validUtf8 && !bytes.isValidUtf8())
            m_validUtf8 = false;
    }
    TextEncoding encoding() const
    {
        return m_byteOrderMark || m_validUtf8 ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    }

private:
    bool m_byteOrderMark = false;
    bool m_validUtf8 = true;
};

// No byte of 0x80 or above: the same text in every encoding a bank can have.
bool isAscii(QByteArrayView bytes);

// The UTF-8 byte-order mark an editor may put at the start of a text file.
inline constexpr QByteArrayView ByteOrderMark("\xef\xbb\xbf");

// The encoding of a whole file's content.
TextEncoding encodingOf(QByteArrayView content);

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
