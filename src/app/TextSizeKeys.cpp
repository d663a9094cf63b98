/*
 * Gives a window one shortcut for each key sequence, each calling its own copy of the step
 * function with the steps of its row.
 */
#include "app/TextSizeKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void addTextSizeKeys(QWidget* window, std::function<void(int steps)> step)
{
    const struct
    {
        QKeySequence keys;
        int steps;
    } bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_0), 0},
    };
    for (const auto& binding : bindings) {
        // The window is the parent and deletes the shortcut with itself.
        auto* shortcut = new QShortcut(binding.keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, [step, steps = binding.steps] { step(steps); });
    }
}
