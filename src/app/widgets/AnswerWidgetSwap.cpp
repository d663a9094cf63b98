/*
 * Swaps the widgets of an answer slot: reads the focus, shows, refocuses, then hides.
 */
#include "app/widgets/AnswerWidgetSwap.h"

#include <QWidget>

void swapAnswerWidget(QWidget* shown, QWidget* hidden)
{
    const bool focused = hidden->window()->focusWidget() == hidden;
    shown->setVisible(true);
    if (focused)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->setVisible(false);
}
