#include "FigureView.h"

#include "FigureName.h"
#include "IoError.h"
#include "RegularFile.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace {

// Larger figures are scaled down as they are read: no figure needs more
// pixels than a screen has.
const QSize LargestImage(2048, 2048);

QImage readImage(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    try {
        // A pipe is never waited on, nor a device read.
        openRegularFileForReading(file);
    } catch (const IoError&) {
        return QImage();
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!size.isValid())
        return QImage();
    if (size.width() > LargestImage.width() || size.height() > LargestImage.height())
        reader.setScaledSize(size.scaled(LargestImage, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace

FigureView::FigureView(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void FigureView::showFigure(const QString& figuresFolder, const QString& name)
{
    clearFigure();
    if (name.isEmpty())
        return;
    m_image = readImage(FigureName::pathInFolder(figuresFolder, name));
    if (m_image.isNull())
        setText(QStringLiteral("缺少附图 ") + name);
    else
        fit();
}

void FigureView::clearFigure()
{
    m_image = QImage();
    clear();
}

// The view takes the room its layout gives it, never the image's own size.
QSize FigureView::sizeHint() const
{
    return {160, 120};
}

QSize FigureView::minimumSizeHint() const
{
    return {16, 16};
}

void FigureView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (!m_image.isNull())
        fit();
}

void FigureView::fit()
{
    const QSize room = contentsRect().size();
    QImage shown = m_image;
    if (m_image.width() > room.width() || m_image.height() > room.height())
        shown = m_image.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}
