#include "bank/TextDecoding.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include "bank/WindowsCodePages.h"
#endif

#include <optional>

namespace {

// One GB18030 decoder per thread: opening the converter costs far more than
// decoding a line with it. A decoder's error stays with it (neither resetting
// nor assigning a decoder clears it in every Qt 6 release), so one that met
// bytes that are no text is made anew, in place.
QStringDecoder& gb18030Decoder(bool afresh = false)
{
    thread_local std::optional<QStringDecoder> decoder;
    if (afresh || !decoder)
        decoder.emplace("GB18030", QStringConverter::Flag::Stateless);
    return *decoder;
}

// The text of non-ASCII `bytes`; `valid` tells whether they were text in `encoding`.
QString decode(QByteArrayView bytes, TextEncoding encoding, bool& valid)
{
    if (encoding == TextEncoding::Utf8) {
        // A byte-order mark inside a file is a character of its text.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = utf8.decode(bytes);
        valid = !utf8.hasError();
        return text;
    }
    QStringDecoder& decoder = gb18030Decoder();
#ifdef Q_OS_WIN
    // Qt without ICU has no GB18030 converter on Windows; the system has one.
    if (!decoder.isValid())
        return WindowsCodePages::decodeGb18030(bytes, valid);
#endif
    if (!decoder.isValid()) {
        // Without a GB18030 converter the text is still shown, with stand-ins for what cannot be read.
        valid = false;
        return QString::fromUtf8(bytes);
    }
    // The decoder drops a character cut off by the end of the bytes without a
    // stand-in; an LF after them makes it show one, and comes out itself.
    QString text = decoder.decode(bytes.toByteArray() + '\n');
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    valid = !decoder.hasError();
    if (!valid)
        gb18030Decoder(true);
    return text;
}

} // namespace

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

void EncodingDetector::feed(QByteArrayView line)
{
    ++m_lines;
    // Once more than the most lines are no UTF-8, the file is GB18030 whatever follows.
    if (m_invalidUtf8.size() > MostInvalidLines || isAscii(line))
        return;
    ++m_nonAscii;
    if (!line.isValidUtf8())
        m_invalidUtf8.append(m_lines);
}

TextEncoding encodingOfLines(const QList<QByteArray>& lines)
{
    EncodingDetector detector;
    for (const QByteArray& line : lines)
        detector.feed(line);
    return detector.encoding();
}

// GBK text: every byte of 0x80 or above leads a character of two bytes, which
// GB18030 always maps. Anything else is left to the decoder.
bool isPlainGbk(QByteArrayView bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (b[i] < 0x80)
            continue;
        if (b[i] == 0x80 || b[i] == 0xFF || i + 1 == size)
            return false;
        const unsigned char trail = b[i + 1];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF)
            return false;
        ++i;
    }
    return true;
}

bool isValidText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return bytes.isValidUtf8();
    if (isPlainGbk(bytes))
        return true;
    bool valid = false;
    decode(bytes, encoding, valid);
    return valid;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    bool valid = false;
    return decode(bytes, encoding, valid);
}

QString caseInsensitiveKey(QByteArrayView bytes, TextEncoding encoding)
{
    if (isAscii(bytes)) {
        QString key = QString::fromLatin1(bytes);
        for (QChar& c : key) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        }
        return key;
    }
    bool valid = false;
    const QString text = decode(bytes, encoding, valid);
    if (valid)
        return text.toCaseFolded();
    // Their stand-in characters would make different bytes look alike. A lone
    // surrogate comes out of no decoding, so no text has this key.
    return QChar(0xd800) + QString::fromLatin1(bytes);
}

bool canDecodeGbk()
{
#ifdef Q_OS_WIN
    if (WindowsCodePages::gb18030CodePage() != 0)
        return true;
#endif
    return gb18030Decoder().isValid();
}
