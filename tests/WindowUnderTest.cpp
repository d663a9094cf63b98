#include "WindowUnderTest.h"

#include <QRadioButton>

WindowUnderTest::WindowUnderTest(const QString& dataFolder)
    : m_window(std::make_unique<TfrmMain>(dataFolder, dialogs, AnswerShuffler(20240611)))
{
    drive(m_window.get());
    m_window->show();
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
