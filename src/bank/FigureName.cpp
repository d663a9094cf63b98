/*
 * Turns the value of a bank line into a figure's file name, and a name into a path. Names taken
 * from lines are only trimmed or tested for an extension, so pathInFolder is the step that refuses
 * separators and "..". An empty string stands for "no figure" at each step.
 */
#include "bank/FigureName.h"

#include <algorithm>
#include <array>

namespace FigureName {

QString figuresFolder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/figures");
}

bool isImageFileName(QStringView name)
{
    static constexpr std::array<QStringView, 5> Extensions = {u".jpg", u".jpeg", u".png", u".gif", u".bmp"};
    for (const QStringView extension : Extensions) {
        // The name must be longer than the extension, so a bare ".jpg" is no image name while
        // "a.JPG" is one.
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString fromFigureLine(QStringView value)
{
    return value.trimmed().toString();
}

QString fromEndLine(QStringView value)
{
    const QStringView name = value.trimmed();
    return isImageFileName(name) ? name.toString() : QString();
}

QString pathInFolder(const QString& figuresFolder, QStringView name)
{
    if (name.isEmpty() || name.contains(u"..") || name.contains(u':'))
        return QString();
    // "." is the folder itself, and Windows drops dots and spaces at a name's end.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.' || c == u' '; }))
        return QString();
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127)
            return QString();
    }
    return figuresFolder + u'/' + name.toString();
}

} // namespace FigureName
