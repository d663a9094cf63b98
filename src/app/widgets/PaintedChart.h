#pragma once

#include "app/widgets/ChartContent.h"
#include "app/widgets/DrawnTexts.h"

#include <QWidget>

// A chart painted with QPainter from a Chart::Content: axes with their
// labels, bars, lines with a mark at each point, dashed rules, single marks
// and a legend (see ChartLayout for where each goes). It asks for the room
// its texts need in its font, and lists them for the checks of the layout.
// A chart fills its content in build(), in the colours of its palette of
// now; it is asked again at each change of the palette.
class PaintedChart
    : public QWidget
    , public DrawnTexts
{
    Q_OBJECT

public:
    explicit PaintedChart(QWidget* parent = nullptr);

    const Chart::Content& content() const { return m_content; }
    // Where the plot is, at the chart's size of now.
    QRect plotArea() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    QList<DrawnText> drawnTexts() const override;

protected:
    virtual Chart::Content build() const = 0;
    // Takes the content again from build(), and asks for its room.
    void refresh();

    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Chart::Content m_content;
};
