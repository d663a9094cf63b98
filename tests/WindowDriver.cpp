/*
 * Works the controls of the driven window by object name, looking the name up afresh on every
 * call, so a name without a match throws. The text of a control is found by trying one widget
 * class after another, and the lines of a plain memo are that text split up.
 */
#include "WindowDriver.h"

#include "app/widgets/ListMemo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

void WindowDriver::click(const char* name)
{
    click(control<QAbstractButton>(name));
}

void WindowDriver::click(QAbstractButton* button)
{
    // Near the left edge lies the indicator of a check box or radio button; the middle of a wide
    // one may not react.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QString WindowDriver::text(const char* name) const
{
    QWidget* found = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(found))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(found))
        return memo->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(found))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(found))
        return button->text();
    throw std::runtime_error(std::string("no text in ") + name);
}

bool WindowDriver::isEnabled(const char* name) const
{
    return control(name)->isEnabled();
}

QStringList WindowDriver::lines(const char* memoName) const
{
    if (auto* list = qobject_cast<ListMemo*>(control(memoName))) {
        if (list->toPlainText() != list->lines().join(u'\n'))
            throw std::runtime_error(std::string("the document of ") + memoName + " differs from its entries");
        return list->lines();
    }
    const QString content = text(memoName);
    // Splitting an empty string would give one empty line, not none.
    return content.isEmpty() ? QStringList() : content.split(u'\n');
}
