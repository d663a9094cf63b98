#pragma once

#include "FakeDialogs.h"
#include "TestFiles.h"
#include "app/uMain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QRadioButton;

// A main window on a data folder, its boxes answered by FakeDialogs, driven
// by clicks on its controls found by their object names.
class WindowUnderTest
{
public:
    // Creates the window and shows it, which runs its first-show step.
    explicit WindowUnderTest(const QString& dataFolder);

    TfrmMain& window() { return *m_window; }

    // A click with the mouse on the named button or check box.
    void click(const char* name);
    // A click on the radio button that shows `text`; false when none shows it.
    bool clickAnswer(const QString& text);

    QString text(const char* name) const;
    bool isEnabled(const char* name) const;
    QStringList lines(const char* memoName) const;
    // The radio buttons rbA to rbD whose text is `text`.
    QRadioButton* answerButton(const QString& text) const;
    QStringList answerTexts() const;

    FakeDialogs dialogs;

private:
    QWidget* control(const char* name) const;

    std::unique_ptr<TfrmMain> m_window;
};
