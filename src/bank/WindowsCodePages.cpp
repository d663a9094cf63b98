#include "bank/WindowsCodePages.h"

#include <qt_windows.h>

#include <array>
#include <climits>

namespace WindowsCodePages {

namespace {

// The UTF-16 text of `bytes`, or -1 when they are not all text in `codePage`.
// No character takes more UTF-16 units than bytes, so `out` needs no more.
int convert(unsigned codePage, const char* bytes, int size, wchar_t* out)
{
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, out, size);
    return units > 0 ? units : -1;
}

// Character by character, for bytes that are not all text: a GB18030
// character is one, two or four bytes long, and a byte that begins none of
// them stands for itself as a replacement character.
QString decodeWithStandIns(unsigned codePage, QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        std::array<wchar_t, 4> character{};
        int units = -1;
        qsizetype length = 0;
        for (const qsizetype tried : {1, 2, 4}) {
            if (at + tried > bytes.size())
                break;
            units = convert(codePage, bytes.data() + at, static_cast<int>(tried), character.data());
            if (units > 0) {
                length = tried;
                break;
            }
        }
        if (units > 0) {
            text.append(reinterpret_cast<const QChar*>(character.data()), units);
            at += length;
        } else {
            text.append(QChar::ReplacementCharacter);
            ++at;
        }
    }
    return text;
}

} // namespace

unsigned gb18030CodePage()
{
    static const unsigned codePage = IsValidCodePage(54936) ? 54936u : IsValidCodePage(936) ? 936u : 0u;
    return codePage;
}

QString decodeGb18030(QByteArrayView bytes, bool& valid)
{
    const unsigned codePage = gb18030CodePage();
    valid = false;
    if (codePage == 0)
        return QString::fromUtf8(bytes);
    if (bytes.isEmpty()) {
        valid = true;
        return {};
    }
    if (bytes.size() <= INT_MAX) {
        QString text(bytes.size(), Qt::Uninitialized);
        const int units
            = convert(codePage, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<wchar_t*>(text.data()));
        if (units > 0) {
            text.truncate(units);
            valid = true;
            return text;
        }
    }
    return decodeWithStandIns(codePage, bytes);
}

} // namespace WindowsCodePages
