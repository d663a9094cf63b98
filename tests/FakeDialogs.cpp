#include "FakeDialogs.h"

std::optional<QString> FakeDialogs::chooseFileToOpen(const QString& startFile)
{
    fileDialogStarts.append(startFile);
    if (m_fileAnswers.isEmpty()) {
        ++unexpectedFileDialogs;
        return std::nullopt;
    }
    return m_fileAnswers.takeFirst();
}
