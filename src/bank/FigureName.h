#pragma once

#include <QString>
#include <QStringView>

// A question's figure is an image file in the folder "figures" of the data
// folder. A bank names it in a "[F]" line, or, in the classic layout, as the
// value of the "[P]" line that ends the question's block.
namespace FigureName {

QString figuresFolder(const QString& dataFolder);

// The five kinds of image a figure can be, told by the name's extension in
// any letter case.
bool isImageFileName(QStringView name);

// The name a "[F]" value gives; empty when it gives none.
QString fromFigureLine(QStringView value);
// The name the value of a block's closing "[P]" line gives: only a value that
// ends in an image extension names a figure.
QString fromEndLine(QStringView value);

// The path of the figure `name` inside `figuresFolder`. Empty for a name that
// could lead anywhere else: one that holds a path separator, "..", a drive or
// a control character, or that is empty or only dots and spaces.
QString pathInFolder(const QString& figuresFolder, QStringView name);

} // namespace FigureName
