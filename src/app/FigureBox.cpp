/*
 * Keeps the figure at full size in m_figure and a copy fitted to the box in m_scaled. A null
 * m_figure is the switch between the two ways of working: QLabel then paints the note, and clicks
 * are not reported. Whatever changes the figure or the box's size has to go through scaleToBox(),
 * since painting only draws m_scaled.
 */
#include "FigureBox.h"

#include <QMouseEvent>
#include <QPainter>

FigureBox::FigureBox(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // A note is shown letter by letter, even when it looks like markup.
    setTextFormat(Qt::PlainText);
    // The figure is fitted to the box, so the box never asks for the figure's size.
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FigureBox::showFigure(const QImage& figure)
{
    m_figure = figure;
    // Without this, scaleToBox() would take the old picture for the new one whenever both fit to
    // the same size.
    m_scaled = QPixmap();
    clear();
    setCursor(Qt::PointingHandCursor);
    scaleToBox();
    update();
}

void FigureBox::showNote(const QString& note)
{
    m_figure = QImage();
    m_scaled = QPixmap();
    unsetCursor();
    setText(note);
}

void FigureBox::showNothing()
{
    showNote(QString());
}

// Scaled once for each size of the box, not at every paint; a figure smaller
// than the box keeps its own size.
void FigureBox::scaleToBox()
{
    if (m_figure.isNull())
        return;
    const QSize box = contentsRect().size();
    if (box.isEmpty()) {
        m_scaled = QPixmap();
        return;
    }
    QSize fitted = m_figure.size();
    // An 800x400 figure in a 400x300 box becomes 400x200. A 2000x1 one in a 100x100 box would get
    // height 0, so each side is kept at 1 or more.
    if (fitted.width() > box.width() || fitted.height() > box.height())
        fitted = fitted.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (!m_scaled.isNull() && m_scaled.size() == fitted)
        return;
    // `fitted` already has the right proportions; scaling to exactly that size lets the comparison
    // above recognise the pixmap next time.
    m_scaled = QPixmap::fromImage(fitted == m_figure.size()
                                      ? m_figure
                                      : m_figure.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void FigureBox::paintEvent(QPaintEvent* event)
{
    if (m_figure.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QRect target(area.topLeft() + QPoint((area.width() - m_scaled.width()) / 2,
                                               (area.height() - m_scaled.height()) / 2),
                       m_scaled.size());
    painter.drawPixmap(target, m_scaled);
}

void FigureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    scaleToBox();
}

void FigureBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The button must be let go inside the box, so dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && showsFigure() && rect().contains(event->position().toPoint()))
        emit clicked();
}
