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
    // The width with the scroll bar hidden; a page taller than the view has
    // the scroll bar beside it, and is laid out for the width left.
    const QScrollBar* bar = verticalScrollBar();
    const int barWidth = bar->sizeHint().width();
    const int unscrolled = viewport()->width() + (bar->isVisibleTo(this) ? barWidth : 0);
    const auto heightAt = [page](int width) {
        int height = page->minimumSizeHint().height();
        if (const QLayout* layout = page->layout(); layout && layout->hasHeightForWidth())
            height = std::max(height, layout->minimumHeightForWidth(width));
        return height;
    };
    int width = std::max(unscrolled, page->minimumSizeHint().width());
    int height = heightAt(width);
    if (height > viewport()->height()) {
        width = std::max(unscrolled - barWidth, page->minimumSizeHint().width());
        height = heightAt(width);
    }
    page->resize(width, std::max(height, viewport()->height()));
    if (page->layout())
        page->layout()->activate();
}

void PageScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitPage();
}
