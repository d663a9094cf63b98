#pragma once

#include "FakeDialogs.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QRadioButton;

// A main window on a data folder, shown in the form's size, which runs its
// first-show step; its boxes are answered by FakeDialogs.
class WindowUnderTest : public WindowDriver
{
public:
    explicit WindowUnderTest(const QString& dataFolder);

    MainWindow& window() { return *m_window; }

    using WindowDriver::click;
    // A click on the radio button that shows `text`; false when none shows it.
    bool clickAnswer(const QString& text);
    // The radio buttons rbA to rbD whose text is `text`.
    QRadioButton* answerButton(const QString& text) const;
    QStringList answerTexts() const;

    FakeDialogs dialogs;

private:
    std::unique_ptr<MainWindow> m_window;
};
