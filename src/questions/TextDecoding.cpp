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

} // namespace

QString decodeText(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;

    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    // Without a GB18030 converter the text is still shown, with stand-ins for what cannot be read.
    return text;
}

QString caseInsensitiveKey(QByteArrayView bytes)
{
    return decodeText(bytes).toCaseFolded();
}

bool equalIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return caseInsensitiveKey(a) == caseInsensitiveKey(b);
}
