#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

// The image box of the practice page. It shows a question's figure scaled
// down to fit, never distorted, from an image read once for the question; a
// note in place of a figure that cannot be shown; or nothing. A click on a
// figure asks for it at full size.
class FigureBox : public QLabel
{
    Q_OBJECT

public:
    explicit FigureBox(QWidget* parent = nullptr);

    void showFigure(const QImage& figure);
    void showNote(const QString& note);
    void showNothing();

    bool showsFigure() const { return !m_figure.isNull(); }
    // The figure as painted at the box's present size.
    const QPixmap& shownPixmap() const { return m_scaled; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scaleToBox();

    QImage m_figure;
    QPixmap m_scaled;
};
