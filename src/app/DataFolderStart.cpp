/*
 * Settles the data folder at the start in a fixed order: choose it, create it if it is the user's
 * own, claim its lock, then put the sample bank in. File errors are shown and the start goes on;
 * only a refused claim ends it, with an empty result.
 */
#include "app/DataFolderStart.h"

#include "app/DataFolderClaim.h"
#include "app/UserDialogs.h"
#include "bank/SampleBank.h"
#include "files/DataFolder.h"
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

std::optional<DataFolderAtStart> startDataFolder(const QString& programFolder, const QString& perUserFolder,
                                                 const QString& sampleBank, UserDialogs& dialogs)
{
    DataFolderAtStart start{chooseDataFolder(programFolder, perUserFolder), nullptr};
    // A folder beside the program is not created here, and an empty path leaves nothing to create.
    if (start.choice.isPerUser() && !start.choice.path.isEmpty()) {
        try {
            DataFolder::ensureExists(start.choice.path);
        } catch (const IoError& e) {
            dialogs.showError(e.message());
        }
    }
    // Made after the folder, so that a first run has a place for the lock.
    start.lock = std::make_unique<DataFolderLock>(start.choice.path);
    if (!claimDataFolder(*start.lock, dialogs))
        return std::nullopt;
    // The copy waits for the claim, so a program that is turned away writes no bank into a folder
    // in use.
    if (start.choice.isPerUser()) {
        try {
            copySampleBank(sampleBank, start.choice.path);
        } catch (const IoError& e) {
            dialogs.showError(e.message());
        }
    }
    return start;
}

std::optional<DataFolderAtStart> startDataFolder(UserDialogs& dialogs)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Supplies the real locations; the other overload takes them as arguments and so works on any
    // folders.
    return startDataFolder(programFolder, perUserAppDataFolder(), installedSampleBank(programFolder), dialogs);
}
