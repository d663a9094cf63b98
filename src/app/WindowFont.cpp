/*
 * Builds the window font from a family looked up once per run and a pixel size scaled by the
 * percentage. The lookup takes the first preferred family installed, then the first that Qt lists
 * for simplified Chinese, and failing both the first preferred name.
 */
#include "app/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString chineseFamily()
{
    const QStringList installed = QFontDatabase::families();
    const QStringList preferred = {
        QStringLiteral("宋体"),
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("AR PL UMing CN"),
        QStringLiteral("Droid Sans Fallback"),
    };
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!chinese.isEmpty())
        return chinese.constFirst();
    return preferred.constFirst();
}

} // namespace

QFont windowFont(int percent)
{
    static const QString family = chineseFamily();
    QFont font(family);
    // Adding 50 rounds to the nearest pixel: 105 % gives 1310 / 100, so 13.
    font.setPixelSize((FormTextPixels * percent + 50) / 100);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}
