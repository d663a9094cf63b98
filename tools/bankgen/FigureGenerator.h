#pragma once

#include <QSize>
#include <QString>

// Figures for generated banks: a simple drawing of an antenna, a line and a
// box, with the figure's name, saved in the format its extension names.
namespace FigureGenerator {

constexpr QSize DefaultSize(480, 320);

// Throws IoError when the file cannot be written.
void writeFigure(const QString& path, const QString& caption, QSize size = DefaultSize);

} // namespace FigureGenerator
