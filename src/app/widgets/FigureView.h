#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

// A question's figure, scaled down to fit the view without distortion; in its
// place the text "缺少附图 <name>" and the view's hint when the file is
// missing or holds no image this program can read. Empty for a question
// without a figure. The figure is read once for each question shown and only
// scaled again when the view changes size.
class FigureView : public QLabel
{
    Q_OBJECT

public:
    explicit FigureView(QWidget* parent = nullptr);

    // What the text of a missing figure says after its name.
    void setMissingHint(const QString& hint) { m_missingHint = hint; }

    // Reads the figure `name` from `figuresFolder`; an empty name shows nothing.
    void showFigure(const QString& figuresFolder, const QString& name);
    void clearFigure();
    // An image is on show (not the text of a missing one).
    bool hasImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A click on the image on show.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit();

    QImage m_image;
    QString m_missingHint;
};
