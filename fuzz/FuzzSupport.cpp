/*
 * Decodes fuzz input into text and ends the process with a message when a check fails.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

QString asUtf16(QByteArrayView input)
{
    QString text;
    text.reserve(input.size() / 2);
    // Low byte first, so 41 00 gives U+0041; an odd last byte is dropped.
    for (qsizetype i = 0; i + 1 < input.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(input[i])
                                                | static_cast<unsigned char>(input[i + 1]) << 8)));
    return text;
}

void fail(const char* what, QByteArrayView detail)
{
    std::fprintf(stderr, "\nBROKEN: %s\n", what);
    // Percent-encoding keeps line breaks and non-ASCII bytes visible on one line.
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toByteArray().toPercentEncoding(" []|").constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
