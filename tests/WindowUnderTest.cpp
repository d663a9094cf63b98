/*
 * Shows a real main window on a data folder at a fixed size, with a fixed shuffle seed so that
 * runs repeat, and finds answers by their text, since their button is not known beforehand.
 */
#include "WindowUnderTest.h"

#include <QApplication>
#include <QRadioButton>

// `dialogs` is declared before `m_window`, so it exists before the window and outlives it.
WindowUnderTest::WindowUnderTest(const QString& dataFolder)
    : m_window(std::make_unique<MainWindow>(dataFolder, dialogs, AnswerShuffler(20240611)))
{
    drive(m_window.get());
    m_window->show();
    // The form's size, whatever the test screen's size made of it.
    m_window->resize(903, 613);
    QApplication::processEvents();
}

bool WindowUnderTest::clickAnswer(const QString& answer)
{
    QRadioButton* button = answerButton(answer);
    if (!button)
        return false;
    click(button);
    return true;
}

QRadioButton* WindowUnderTest::answerButton(const QString& answer) const
{
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"}) {
        auto* button = control<QRadioButton>(name);
        if (button->text() == answer)
            return button;
    }
    return nullptr;
}

QStringList WindowUnderTest::answerTexts() const
{
    QStringList texts;
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"})
        texts.append(text(name));
    return texts;
}
