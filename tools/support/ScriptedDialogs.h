#pragma once

#include "app/UserDialogs.h"

#include <QString>

// Boxes answered without a person, for the screenshot tools and the
// benchmarks: every question gets the same answer, every choice and file
// dialog is closed (the save-file dialog answers a path when given one), no
// progress box shows, and the last text shown is kept.
class ScriptedDialogs : public UserDialogs
{
public:
    struct Options
    {
        bool answerYes = false;
        // Messages to the standard output, errors to the standard error.
        bool print = false;
        // What the save-file dialog answers; empty to close it.
        QString saveAs = QString();
    };

    ScriptedDialogs();
    explicit ScriptedDialogs(Options options);

    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    bool ask(const QString& text) override;
    int choose(const QString& text, const QStringList& buttons, int defaultButton) override;
    void dismissQuestions() override {}
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const QString&) override;
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }
    std::unique_ptr<ProgressBox> showProgress(const QString&, qsizetype) override;
    std::optional<ExamResultEntry> askExamResult(const ExamResultEntry&) override { return std::nullopt; }

    // The text of the last box shown; empty when none was.
    const QString& shown() const { return m_shown; }

private:
    Options m_options;
    QString m_shown;
};
