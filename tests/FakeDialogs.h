#pragma once

#include "UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Stands in for the real boxes: records every box the window shows and answers
// the open-file dialog from a queue of prepared answers.
class FakeDialogs : public UserDialogs
{
public:
    void showMessage(const QString& text) override { messages.append(text); }
    void showError(const QString& text) override { errors.append(text); }
    bool ask(const QString& text) override;
    std::optional<QString> chooseFileToOpen(const QString& startFile) override;

    // The next answer of the file dialog: a path, or nullopt for "cancel".
    void answerFileDialog(std::optional<QString> answer) { m_fileAnswers.append(std::move(answer)); }

    // The answer to the next question: true for "是". A question without a
    // prepared answer is answered "否" and counted.
    void answerQuestion(bool yes) { m_questionAnswers.append(yes); }

    QStringList messages;
    QStringList errors;
    QStringList questions;
    int unexpectedQuestions = 0;
    // The file each open-file dialog started with, in order.
    QStringList fileDialogStarts;
    // The dialog was shown with no prepared answer.
    int unexpectedFileDialogs = 0;
    // The next open-file dialog runs out of memory (throws std::bad_alloc).
    bool fileDialogRunsOutOfMemory = false;

private:
    QList<std::optional<QString>> m_fileAnswers;
    QList<bool> m_questionAnswers;
};
