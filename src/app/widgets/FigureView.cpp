#include "app/widgets/FigureView.h"

#include "app/widgets/FigureImage.h"
#include "bank/FigureName.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {

// Larger figures are scaled down as they are read: no figure needs more
// pixels than a screen has.
const QSize LargestImage(2048, 2048);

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
    m_image = FigureImage::load(FigureName::pathInFolder(figuresFolder, name), LargestImage);
    if (m_image.isNull()) {
        setText(QStringLiteral("缺少附图 ") + name + m_missingHint);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    fit();
}

void FigureView::clearFigure()
{
    m_image = QImage();
    unsetCursor();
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

void FigureView::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && hasImage() && rect().contains(event->position().toPoint()))
        emit clicked();
}

// A figure larger than the room is scaled to the screen's pixels, not the
// window's, so that it stays sharp where the screen's pixels are smaller.
void FigureView::fit()
{
    const qreal ratio = devicePixelRatioF();
    const QSize room = contentsRect().size() * ratio;
    QImage shown = m_image;
    if (m_image.width() > room.width() || m_image.height() > room.height()) {
        shown = m_image.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
    }
    setPixmap(QPixmap::fromImage(shown));
}

void FigureView::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Moved to a screen of another pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal && !m_image.isNull())
        fit();
}
