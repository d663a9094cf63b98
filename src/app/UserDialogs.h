#pragma once

#include <QString>

#include <optional>

// The boxes and the file dialog the window asks the user through. The window
// holds this interface only, so tests can answer every box without a person.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // A modal box with the program's own text and a single "OK" button.
    virtual void showMessage(const QString& text) = 0;
    // A modal box with an error icon showing the message of an error.
    virtual void showError(const QString& text) = 0;
    // A modal question with the program's own text and the buttons "是" and
    // "否"; true for "是". Esc answers "否".
    virtual bool ask(const QString& text) = 0;
    // Closes the questions now open as if answered "否": what they asked
    // about has been settled meanwhile (the clock handed the paper in).
    virtual void dismissQuestions() = 0;
    // The open-file dialog, starting with `startFile` (empty: no file yet).
    // Empty when the user cancelled.
    virtual std::optional<QString> chooseFileToOpen(const QString& startFile) = 0;
    // The folder dialog, starting in `startFolder` (empty: the platform's
    // choice). Empty when the user cancelled.
    virtual std::optional<QString> chooseFolder(const QString& startFolder) = 0;
};
