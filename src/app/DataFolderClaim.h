#pragma once

#include <QString>

class DataFolderLock;
class UserDialogs;

// Takes the data folder's lock at the start. When another program holds it,
// says so in a box and returns false: the program is to exit. A lock whose
// holder cannot be confirmed alive is taken over only when the user says so.
bool claimDataFolder(DataFolderLock& lock, UserDialogs& dialogs);

// The text of the box shown to a second program.
QString usedByAnotherWindowText(const QString& dataFolder);
