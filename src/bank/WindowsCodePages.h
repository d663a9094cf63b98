#pragma once

#include <QByteArrayView>
#include <QString>

// GB18030 through the Windows code pages, for a Qt without ICU, which has no
// GB18030 converter of its own on Windows. Windows only.
namespace WindowsCodePages {

// 54936 (GB18030) where Windows has it, else 936 (GBK, the code page of a
// Chinese Windows; Wine has no 54936), else 0.
unsigned gb18030CodePage();

// The text of `bytes` in gb18030CodePage(); `valid` tells whether they were
// text in it. Bytes that are no text come out as replacement characters.
QString decodeGb18030(QByteArrayView bytes, bool& valid);

} // namespace WindowsCodePages
