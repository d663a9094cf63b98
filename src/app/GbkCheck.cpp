/*
 * Turns the caller's finding about the GBK decoder into an error box, or into nothing.
 */
#include "app/GbkCheck.h"

#include "app/UserDialogs.h"

#include <QString>

void warnWhenGbkCannotBeRead(bool canDecodeGbk, UserDialogs& dialogs)
{
    if (canDecodeGbk)
        return;
    dialogs.showError(
        QStringLiteral("此版本的程序无法显示 GBK 编码的题库：它所用的 Qt 库没有 GB18030 编码转换器"
                       "（Qt 需要带 ICU 构建）。GBK 题库中的汉字会显示为替代字符；UTF-8 编码的题库不受影响。"));
}
