#pragma once

#include "app/UserDialogs.h"

#include <QList>
#include <QPointer>

class QMessageBox;

// The boxes and the file and folder dialogs as real Qt windows, modal and centred on the
// screen, titled with the application title.
class QtUserDialogs : public UserDialogs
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

private:
    QList<QPointer<QMessageBox>> m_openQuestions;
};
