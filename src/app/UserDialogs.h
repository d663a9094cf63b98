#pragma once

#include "readiness/ExamResultOf.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The box that shows how far long work has come, with a bar and a "取消"
// button. It closes when this object is destroyed.
class ProgressBox
{
public:
    virtual ~ProgressBox() = default;

    // `done` of the work's steps are done. False once the user has pressed
    // "取消" (or closed the box): the work is to stop.
    virtual bool advance(qsizetype done) = 0;
};

// No box: for a program that runs without a user, whose work is never stopped.
class NoProgressBox : public ProgressBox
{
public:
    bool advance(qsizetype) override { return true; }
};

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
    // A modal question with the program's own text and the buttons named in
    // `buttons`, `defaultButton` pressed by Enter. The index of the button
    // pressed; -1 when the box was closed without one.
    virtual int choose(const QString& text, const QStringList& buttons, int defaultButton) = 0;
    // Closes the questions now open as if answered "否": what they asked
    // about has been settled meanwhile (the clock handed the paper in).
    virtual void dismissQuestions() = 0;
    // The open-file dialog, starting with `startFile` (empty: no file yet).
    // Empty when the user cancelled.
    virtual std::optional<QString> chooseFileToOpen(const QString& startFile) = 0;
    // The save-file dialog, offering `suggestedFile`. Empty when the user cancelled.
    virtual std::optional<QString> chooseFileToSave(const QString& suggestedFile) = 0;
    // The folder dialog, starting in `startFolder` (empty: the platform's
    // choice). Empty when the user cancelled.
    virtual std::optional<QString> chooseFolder(const QString& startFolder) = 0;
    // A modal progress box with the program's own text for work of `total`
    // steps: shown at once for work of more than 100 steps, otherwise only
    // once the work has taken more than a moment.
    virtual std::unique_ptr<ProgressBox> showProgress(const QString& text, qsizetype total) = 0;
    // A modal dialog that asks the result of a real exam: its date (today
    // at the latest), its class, and its score or, when the candidate knows
    // none, whether it was passed; it starts from `suggested`, whose date is
    // today. Empty when the user cancelled.
    virtual std::optional<ExamResultEntry> askExamResult(const ExamResultEntry& suggested) = 0;
};
