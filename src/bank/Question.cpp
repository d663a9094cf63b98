/*
 * Derives a question's figure name and top section, decoding bytes only to judge names.
 */
#include "bank/Question.h"

#include "bank/FigureName.h"
#include "bank/Lines.h"

QString Question::figureName() const
{
    // A "[F]" line decides even when blank; the "[P]" value is then ignored.
    if (hasFigureLine)
        return FigureName::fromFigureLine(textOf(figure));
    return FigureName::fromEndLine(textOf(endValue));
}

QByteArray Question::topSection() const
{
    const QByteArrayView value = trimmedLine(section);
    if (FigureName::isImageFileName(textOf(value)))
        return QByteArray();
    const qsizetype dot = value.indexOf('.');
    return trimmedLine(dot < 0 ? value : value.first(dot)).toByteArray();
}
