/*
 * Runs the open-file choice through UserDialogs and keeps the accepted path; cancelling leaves the
 * previous one.
 */
#include "app/OpenFileDialog.h"

#include "app/UserDialogs.h"

OpenFileDialog::OpenFileDialog(QObject* parent)
    : QObject(parent)
{
}

std::optional<QString> OpenFileDialog::execute(UserDialogs& dialogs)
{
    std::optional<QString> chosen = dialogs.chooseFileToOpen(m_fileName);
    if (chosen)
        m_fileName = *chosen;
    return chosen;
}
