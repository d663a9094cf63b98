#pragma once

#include "files/DataFolderChoice.h"
#include "files/DataFolderLock.h"

#include <QString>

#include <memory>
#include <optional>

class UserDialogs;

// This run's data folder and its lock, held for the whole run.
struct DataFolderAtStart
{
    DataFolderChoice choice;
    std::unique_ptr<DataFolderLock> lock;
};

// Chooses this run's data folder: "data" in `programFolder` when there is one,
// else "data" in `perUserFolder`, which the program owns: it is made now when
// missing, so that its lock is held from the start. Then takes the folder's
// lock, and on the first start of an installed copy copies the sample bank
// `sampleBank` into a per-user folder. An error on the way is shown in the
// error box and the start goes on. Empty when the program is to exit.
std::optional<DataFolderAtStart> startDataFolder(const QString& programFolder, const QString& perUserFolder,
                                                 const QString& sampleBank, UserDialogs& dialogs);
// The same for this program: its own folder and the user's application-data folder.
std::optional<DataFolderAtStart> startDataFolder(UserDialogs& dialogs);
