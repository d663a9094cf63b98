#pragma once

#include "files/DataFolderChoice.h"

class UserDialogs;

// Chooses this run's data folder from the program's folder and the user's
// application-data folder. On the first start of an installed copy (a
// per-user folder without "data.txt") it puts the installed sample bank there;
// an error on the way is shown in the error box and the start goes on.
DataFolderChoice prepareDataFolder(UserDialogs& dialogs);
