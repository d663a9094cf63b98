#include "app/widgets/PageScrollArea.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>

PageScrollArea::PageScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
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
    // The scroll area sizes its page for the viewport's width as it is resized.
    QResizeEvent again(size(), size());
    QScrollArea::resizeEvent(&again);
    if (widget() && widget()->layout())
        widget()->layout()->activate();
}
