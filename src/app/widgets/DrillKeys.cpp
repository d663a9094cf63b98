#include "app/widgets/DrillKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

#include <utility>

namespace {

bool takesTyping(const QWidget* widget)
{
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return !memo->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    return false;
}

// A tab bar moves among its tabs with ← and →; those stay its own. The
// answers stand one below the other, so a radio button among them moves with
// ↑ and ↓, which are never taken.
bool keepsLeftAndRight(const QWidget* widget)
{
    return qobject_cast<const QTabBar*>(widget);
}

// The slot, 1 to 4, that the key chooses; 0 for any other key.
int answerSlot(int key)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return key - Qt::Key_1 + 1;
    if (key >= Qt::Key_A && key <= Qt::Key_D)
        return key - Qt::Key_A + 1;
    return 0;
}

// A key that belongs to the drill is taken even when its control cannot act
// now, so that it does nothing rather than something else.
bool press(QAbstractButton* button)
{
    if (button && button->isVisible() && button->isEnabled())
        button->click();
    return true;
}

} // namespace

DrillKeys::DrillKeys(QWidget* window, Controls controls)
    : QObject(window)
    , m_window(window)
    , m_controls(std::move(controls))
{
    // A key goes to the widget that has the focus, wherever it stands in the
    // window, and buttons take the arrow keys before the window would see them.
    qApp->installEventFilter(this);
}

DrillKeys::~DrillKeys()
{
    qApp->removeEventFilter(this);
}

bool DrillKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_window)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window)
        return false;
    // A key that the focus widget leaves comes again to each of its parents;
    // it is judged once, where the focus is.
    QWidget* focus = m_window->focusWidget();
    if (widget != (focus ? focus : m_window.data()))
        return false;
    return keyPressed(widget, static_cast<const QKeyEvent&>(*event));
}

bool DrillKeys::keyPressed(QWidget* focus, const QKeyEvent& key)
{
    if (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    if (takesTyping(focus))
        return false;
    const bool onShow = !m_controls.isOnShow || m_controls.isOnShow();

    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Push buttons with autoDefault off leave Enter to their window.
        if (auto* button = qobject_cast<QPushButton*>(focus))
            return press(button);
        // A list takes Enter for its current item.
        if (qobject_cast<QAbstractItemView*>(focus))
            return false;
        return onShow && press(m_controls.enterDefault);
    case Qt::Key_Escape:
        if (!m_controls.escapeCloses)
            return false;
        m_window->close();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (keepsLeftAndRight(focus))
            return false;
        break;
    default:
        break;
    }
    if (!onShow)
        return false;

    switch (key.key()) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return press(m_controls.next);
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        return press(m_controls.previous);
    default:
        break;
    }
    if (key.key() == Qt::Key_F && m_controls.favourite)
        return press(m_controls.favourite);
    if (const int slot = answerSlot(key.key()))
        return press(m_controls.answer ? m_controls.answer(slot) : nullptr);
    return false;
}
