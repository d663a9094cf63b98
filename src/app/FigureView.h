#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

// A question's figure, scaled down to fit the view without distortion; in its
// place the text "缺少附图 <name>" when the file is missing or holds no image
// this program can read. Empty for a question without a figure.
class FigureView : public QLabel
{
    Q_OBJECT

public:
    explicit FigureView(QWidget* parent = nullptr);

    // Reads the figure `name` from `figuresFolder`; an empty name shows nothing.
    void showFigure(const QString& figuresFolder, const QString& name);
    void clearFigure();
    // An image is on show (not the text of a missing one).
    bool hasImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QImage m_image;
};
