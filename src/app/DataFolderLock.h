#pragma once

#include <QLockFile>
#include <QString>

class UserDialogs;

// One program at a time on a data folder: two windows on the same folder
// would each save their hard list over the other's. The lock is a file in
// the data folder, held while the program runs; the lock of a program that
// crashed is taken over, also when this program has its process id.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString& dataFolder);

    // Takes the lock and removes what interrupted writes of an earlier run
    // left in the folder. When another program holds the lock, tells the user
    // that another window uses this data folder and returns false: the
    // program is to exit. A folder that cannot hold a lock file (missing,
    // read-only) is used without one.
    bool claim(UserDialogs& dialogs);

    // The text of the box shown to a second program.
    static QString usedByAnotherWindowText(const QString& dataFolder);

private:
    bool leftByAnEarlierRunOfThisProcessId() const;
    static QString lockHostName();

    QString m_dataFolder;
    QLockFile m_lock;
};
