#include "app/DataFolderStart.h"

#include "app/UserDialogs.h"
#include "bank/SampleBank.h"
#include "files/IoError.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {

// The user's application-data folder under the program's file name, e.g.
// ~/.local/share/radio-exam-drill. The application name is the Chinese title,
// which titles every box, so it stands aside while the folder is looked up.
QString perUserAppDataFolder()
{
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("radio-exam-drill"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(applicationName);
    return folder;
}

} // namespace

DataFolderChoice prepareDataFolder(UserDialogs& dialogs)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const DataFolderChoice choice = chooseDataFolder(programFolder, perUserAppDataFolder());
    if (choice.isPerUser()) {
        try {
            copySampleBank(installedSampleBank(programFolder), choice.path);
        } catch (const IoError& e) {
            dialogs.showError(e.message());
        }
    }
    return choice;
}
