#include "FakeDialogs.h"

#include <new>
#include <utility>

std::optional<QString> FakeDialogs::chooseFileToOpen(const QString& startFile)
{
    fileDialogStarts.append(startFile);
    if (std::exchange(fileDialogRunsOutOfMemory, false))
        throw std::bad_alloc();
    if (m_fileAnswers.isEmpty()) {
        ++unexpectedFileDialogs;
        return std::nullopt;
    }
    return m_fileAnswers.takeFirst();
}

bool FakeDialogs::ask(const QString& text)
{
    questions.append(text);
    m_asking = true;
    m_dismissed = false;
    if (whileAsking)
        std::exchange(whileAsking, {})();
    m_asking = false;
    if (m_dismissed)
        return false;
    if (m_questionAnswers.isEmpty()) {
        ++unexpectedQuestions;
        return false;
    }
    return m_questionAnswers.takeFirst();
}

void FakeDialogs::dismissQuestions()
{
    if (m_asking) {
        m_dismissed = true;
        ++dismissedQuestions;
    }
}

std::optional<QString> FakeDialogs::chooseFolder(const QString& startFolder)
{
    folderDialogStarts.append(startFolder);
    if (m_folderAnswers.isEmpty()) {
        ++unexpectedFileDialogs;
        return std::nullopt;
    }
    return m_folderAnswers.takeFirst();
}
