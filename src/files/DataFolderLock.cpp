#include "files/DataFolderLock.h"

#include "files/TemporaryFiles.h"

#include <QCoreApplication>
#include <QSysInfo>

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_dataFolder(dataFolder)
    , m_lock(dataFolder + QStringLiteral("/.radio-exam-drill.lock"))
{
    // Held for the whole run, so its age says nothing: only a lock whose
    // program no longer runs is stale.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Claim DataFolderLock::claim()
{
    // No folder to hold a lock: the program runs without one.
    if (m_dataFolder.isEmpty())
        return Claim::WithoutLock;
    if (m_lock.tryLock() || (leftByAnEarlierRunOfThisProcessId() && m_lock.removeStaleLockFile() && m_lock.tryLock())) {
        TemporaryFiles::removeLeftovers(m_dataFolder);
        return Claim::Taken;
    }
    return m_lock.error() == QLockFile::LockFailedError ? Claim::HeldByAnother : Claim::WithoutLock;
}

// A lock that names this very process, which has taken none yet, was left by
// a run that ended without giving it back and had the same process id. Wine
// hands out the same ids again after each restart of its server, so there
// every killed run would lock the folder for good.
bool DataFolderLock::leftByAnEarlierRunOfThisProcessId() const
{
    qint64 pid = 0;
    QString hostName;
    QString application;
    return m_lock.error() == QLockFile::LockFailedError && m_lock.getLockInfo(&pid, &hostName, &application)
        && pid == QCoreApplication::applicationPid() && hostName == lockHostName();
}

// The host name that QLockFile writes into a lock of this machine.
QString DataFolderLock::lockHostName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}
