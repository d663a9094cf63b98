#pragma once

#include "app/UserDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Stands in for the real boxes: records every box the window shows and answers
// the file and folder dialogs from queues of prepared answers.
class FakeDialogs : public UserDialogs
{
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool ask(const QString& text) override;
    int choose(const QString& text, const QStringList& buttons, int defaultButton) override;
    void dismissQuestions() override;
    std::optional<QString> chooseFileToOpen(const QString& startFile) override;
    std::optional<QString> chooseFileToSave(const QString& suggestedFile) override;
    std::optional<QString> chooseFolder(const QString& startFolder) override;
    std::unique_ptr<ProgressBox> showProgress(const QString& text, qsizetype total) override;
    std::optional<ExamResultEntry> askExamResult(const ExamResultEntry& suggested) override;

    // The next answer of the open-file or the save-file dialog: a path, or nullopt for "cancel".
    void answerFileDialog(std::optional<QString> answer) { m_fileAnswers.append(std::move(answer)); }
    // The next answer of the folder dialog: a folder, or nullopt for "cancel".
    void answerFolderDialog(std::optional<QString> answer) { m_folderAnswers.append(std::move(answer)); }

    // The answer to the next question: true for "是". A question without a
    // prepared answer is answered "否" and counted.
    void answerQuestion(bool yes) { m_questionAnswers.append(yes); }
    // Runs while the next question is open, as events do while a real box
    // waits for its answer; a dismissed question is answered "否".
    std::function<void()> whileAsking;
    int dismissedQuestions = 0;

    // The answer to the next choice: the index of the button pressed, -1 for
    // the box closed. A choice without a prepared answer is closed and counted.
    void answerChoice(int button) { m_choiceAnswers.append(button); }
    // Runs while the next choice is open.
    std::function<void()> whileChoosing;
    struct Choice
    {
        QString text;
        QStringList buttons;
        int defaultButton = -1;
    };
    QList<Choice> choices;
    int unexpectedChoices = 0;

    QStringList messages;
    QStringList errors;
    QStringList questions;
    int unexpectedQuestions = 0;
    // The file each open-file dialog started with, in order.
    QStringList fileDialogStarts;
    // The folder each folder dialog started in, in order.
    QStringList folderDialogStarts;
    // A dialog was shown with no prepared answer.
    int unexpectedFileDialogs = 0;
    // The next open-file dialog runs out of memory (throws std::bad_alloc).
    bool fileDialogRunsOutOfMemory = false;

    // The answer to the next exam result dialog: what the user entered, or
    // nullopt for "取消". A dialog without a prepared answer is cancelled and counted.
    void answerExamResult(std::optional<ExamResultEntry> answer) { m_examResultAnswers.append(std::move(answer)); }
    // What each exam result dialog started from, in order.
    QList<ExamResultEntry> examResultSuggestions;
    int unexpectedExamResultDialogs = 0;

    // Every progress box shown, in order.
    struct Progress
    {
        QString text;
        qsizetype total = 0;
        // The steps done that it was told of, in order.
        QList<qsizetype> steps;
        bool closed = false;
    };
    QList<Progress> progressBoxes;
    // Boxes and error boxes shown while a progress box was still open.
    int boxesOverProgress = 0;
    // The progress boxes answer "取消" once told of `steps` steps done.
    void cancelProgressAt(qsizetype steps) { m_cancelProgressAt = steps; }
    void neverCancelProgress() { m_cancelProgressAt.reset(); }

private:
    QList<std::optional<QString>> m_fileAnswers;
    QList<bool> m_questionAnswers;
    QList<int> m_choiceAnswers;
    QList<std::optional<QString>> m_folderAnswers;
    QList<std::optional<ExamResultEntry>> m_examResultAnswers;
    bool m_asking = false;
    bool m_dismissed = false;
    std::optional<qsizetype> m_cancelProgressAt;

    friend class FakeProgressBox;
};
