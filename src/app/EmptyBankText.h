#pragma once

#include <QString>

// What a box says of a bank that exists but holds no question; a UTF-16 one
// gets the hint how to make it readable.
inline QString emptyBankText(bool utf16)
{
    if (utf16)
        return QStringLiteral("题库中没有试题。\n题库文件是 UTF-16 编码，请另存为 UTF-8 或 GBK 编码后重新导入。");
    return QStringLiteral("题库中没有试题。");
}
