#pragma once

#include <QLockFile>
#include <QString>

// One program at a time on a data folder: two windows on the same folder
// would each save their hard list over the other's. The lock is a file in
// the data folder, held while the program runs; the lock of a program that
// crashed is taken over, also when this program has its process id.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString& dataFolder);

    enum class Claim {
        Taken,         // the lock is held; leftovers of interrupted writes are gone
        HeldByAnother, // another running program holds it: this one is to exit
        WithoutLock,   // a folder that cannot hold a lock file (missing, read-only)
    };

    // Takes the lock and removes what interrupted writes of an earlier run
    // left in the folder.
    Claim claim();

    const QString& dataFolder() const { return m_dataFolder; }

private:
    bool leftByAnEarlierRunOfThisProcessId() const;
    static QString lockHostName();

    QString m_dataFolder;
    QLockFile m_lock;
};
