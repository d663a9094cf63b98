#pragma once

#include <QLockFile>
#include <QString>

// One program at a time on a data folder: two windows on the same folder
// would each save their hard list over the other's. The lock is a file in
// the data folder, held while the program runs; the lock of a program that
// crashed on this machine is taken over, also when this program has its
// process id. A lock whose holder cannot be confirmed alive (another
// computer's, or one that names no program) is the user's to take over.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString& dataFolder);

    enum class Claim {
        Taken,         // the lock is held; leftovers of interrupted writes are gone
        HeldByAnother, // another running program on this machine holds it: this one is to exit
        Unconfirmed,   // a lock whose holder cannot be confirmed alive: takeOver() or exit
        WithoutLock,   // a folder that cannot hold a lock file (missing, read-only)
    };

    // Takes the lock and then removes what interrupted writes of an earlier
    // run left in the folder and in its figures.
    Claim claim();
    // After Unconfirmed: removes the lock file and takes the lock; false
    // when it cannot.
    bool takeOver();

    // What the lock file names; pid 0 and empty names when it names nothing.
    struct Holder
    {
        qint64 pid = 0;
        QString host;
        QString application;
    };
    Holder holder() const;

    const QString& dataFolder() const { return m_dataFolder; }
    const QString& lockFile() const { return m_path; }

private:
    bool leftByAnEarlierRunOfThisProcessId() const;
    void removeLeftovers();
    static QString lockHostName();

    QString m_dataFolder;
    QString m_path;
    QLockFile m_lock;
};
