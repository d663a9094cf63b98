#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A question's figure, read from its file once for each question shown.
namespace FigureImage {

// The image at `path` scaled down, when larger, to fit `bound` without
// distortion; at its own size when `bound` is empty, halved while that would
// take more memory than an image may. Null when `path` is empty or names no
// regular file (a folder, a pipe), or when the file holds no image this
// program can read, is cut short, or is empty.
QImage load(const QString& path, QSize bound);

} // namespace FigureImage
