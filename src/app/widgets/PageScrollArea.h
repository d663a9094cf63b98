#pragma once

#include <QScrollArea>

// A page that scrolls up and down, never sideways: it is never narrower than
// its page needs, so the window keeps the room for it, and the page scrolls
// when the window is lower than the page.
class PageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit PageScrollArea(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // Sizes the page for what it holds now, at once rather than at the next
    // turn of the event loop.
    void fitPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int pageWidth() const;
};
