/*
 * Draws the figure in memory, with every position a fraction of the requested size, then encodes
 * it to the path and turns a failed write into an exception.
 */
#include "FigureGenerator.h"

#include "files/IoError.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace FigureGenerator {

void writeFigure(const QString& path, const QString& caption, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so this must precede the drawing.
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, ending its work on the image before the writer
        // reads it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = size.width();
        const qreal h = size.height();
        painter.setPen(QPen(Qt::black, std::max(1.0, w / 160)));
        // A dipole on a mast, fed through a line to a box.
        painter.drawLine(QPointF(w * 0.15, h * 0.2), QPointF(w * 0.45, h * 0.2));
        painter.drawLine(QPointF(w * 0.3, h * 0.2), QPointF(w * 0.3, h * 0.75));
        painter.drawLine(QPointF(w * 0.3, h * 0.75), QPointF(w * 0.65, h * 0.75));
        painter.drawRect(QRectF(w * 0.65, h * 0.6, w * 0.2, h * 0.3));
        // Both radii come from the width, so the circle stays round at any aspect ratio.
        painter.drawEllipse(QPointF(w * 0.75, h * 0.75), w * 0.05, w * 0.05);
        QFont font = painter.font();
        // Integer division: height 320 gives 26 pixels; heights below 96 get 8.
        font.setPixelSize(std::max(8, size.height() / 12));
        painter.setFont(font);
        painter.drawText(QRectF(w * 0.5, h * 0.05, w * 0.48, h * 0.3), Qt::AlignRight | Qt::AlignTop, caption);
    }
    QImageWriter writer(path);
    if (!writer.write(image))
        throw IoError::forFile(FileAction::Write, path, writer.errorString());
}

} // namespace FigureGenerator
