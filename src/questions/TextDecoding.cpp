#include "TextDecoding.h"

#include <QStringDecoder>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The text of `bytes`; `valid` tells whether they were text in either encoding.
QString decode(QByteArrayView bytes, bool& valid)
{
    valid = true;
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;

    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (!gb18030.isValid()) {
        // Without a GB18030 converter the text is still shown, with stand-ins for what cannot be read.
        valid = false;
        return text;
    }
    // The decoder drops a character cut off by the end of the bytes without a
    // stand-in; an LF after them makes it show one, and comes out itself.
    text = gb18030.decode(bytes.toByteArray() + '\n');
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    valid = !gb18030.hasError();
    return text;
}

} // namespace

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (!gb18030.isValid())
        return QString::fromUtf8(bytes);
    // The decoder drops a character cut off by the end of the bytes without a
    // stand-in; an LF after them makes it show one, and comes out itself.
    QString text = gb18030.decode(bytes.toByteArray() + '\n');
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString decodeText(QByteArrayView bytes)
{
    bool valid = false;
    return decode(bytes, valid);
}

QString caseInsensitiveKey(QByteArrayView bytes)
{
    bool valid = false;
    const QString text = decode(bytes, valid);
    if (valid)
        return text.toCaseFolded();
    // Bytes that are no text in either encoding are equal only to the same bytes:
    // their stand-in characters would make different bytes look alike.
    return QChar(u'\uffff') + QString::fromLatin1(bytes);
}

bool equalIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return caseInsensitiveKey(a) == caseInsensitiveKey(b);
}

bool canDecodeGbk()
{
    return QStringDecoder("GB18030").isValid();
}
