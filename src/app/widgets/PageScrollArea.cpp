#include "app/widgets/PageScrollArea.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

PageScrollArea::PageScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page is sized here: its least height for the width it has, where
    // the scroll area itself would take its preferred height and scroll
    // sooner than it must.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

// The page, and room for the scroll bar beside it.
int PageScrollArea::pageWidth() const
{
    if (!widget())
        return 0;
    return widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize PageScrollArea::minimumSizeHint() const
{
    return {pageWidth(), QScrollArea::minimumSizeHint().height()};
}

QSize PageScrollArea::sizeHint() const
{
    const QSize page = widget() ? widget()->sizeHint() : QSize();
    return {std::max(pageWidth(), page.width()), QScrollArea::sizeHint().height()};
}

// A page laid out anew may need another width, and another height for the
// width it has: a longer text wraps into more lines.
bool PageScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitPage();
    return QScrollArea::eventFilter(watched, event);
}

void PageScrollArea::fitPage()
{
    updateGeometry();
    QWidget* page = widget();
    if (!page)
        return;
    const auto heightAt = [page](int width) {
        int height = page->minimumSizeHint().height();
        if (const QLayout* layout = page->layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->minimumHeightForWidth(width));
        return height;
    };
    // A page taller than the view has the scroll bar beside it, shown or
    // hidden at the next turn of the event loop: a page that needs it is laid
    // out for the width it leaves at once, one that no longer needs it keeps
    // the view's width until it is gone (viewportEvent()).
    const QScrollBar* bar = verticalScrollBar();
    const int barWidth = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : bar->sizeHint().width();
    const int unscrolled = viewport()->width() + (bar->isVisibleTo(this) ? barWidth : 0);
    const int least = page->minimumSizeHint().width();
    int width = std::max(unscrolled, least);
    int height = heightAt(width);
    if (height > viewport()->height()) {
        width = std::max(unscrolled - barWidth, least);
        height = heightAt(width);
    } else if (width != std::max(viewport()->width(), least)) {
        width = std::max(viewport()->width(), least);
        height = heightAt(width);
    }
    page->resize(width, std::max(height, viewport()->height()));
    if (page->layout())
        page->layout()->activate();
}

// The scroll bar shown or hidden leaves the page another width.
bool PageScrollArea::viewportEvent(QEvent* event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fitPage();
    return handled;
}

void PageScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitPage();
}
