#include "files/DataFolderLock.h"

#include "files/TemporaryFiles.h"

#include <QCoreApplication>
#include <QSysInfo>

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_dataFolder(dataFolder)
    , m_path(dataFolder + QStringLiteral("/.radio-exam-drill.lock"))
    , m_lock(m_path)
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
        removeLeftovers();
        return Claim::Taken;
    }
    if (m_lock.error() != QLockFile::LockFailedError)
        return Claim::WithoutLock;
    // A lock of this machine that QLockFile found not stale names a program
    // that runs. Of another machine, or naming none, nobody can tell.
    const Holder named = holder();
    return named.pid > 0 && named.host == lockHostName() ? Claim::HeldByAnother : Claim::Unconfirmed;
}

bool DataFolderLock::takeOver()
{
    if (!m_lock.removeStaleLockFile() || !m_lock.tryLock())
        return false;
    removeLeftovers();
    return true;
}

DataFolderLock::Holder DataFolderLock::holder() const
{
    Holder named;
    if (!m_lock.getLockInfo(&named.pid, &named.host, &named.application))
        return Holder{};
    return named;
}

// Only once the lock is held can no other program be writing them.
void DataFolderLock::removeLeftovers()
{
    TemporaryFiles::removeLeftovers(m_dataFolder);
    TemporaryFiles::removeLeftovers(m_dataFolder + QStringLiteral("/figures"));
}

// A lock that names this very process, which has taken none yet, was left by
// a run that ended without giving it back and had the same process id. Wine
// hands out the same ids again after each restart of its server, so there
// every killed run would lock the folder for good.
bool DataFolderLock::leftByAnEarlierRunOfThisProcessId() const
{
    const Holder named = holder();
    return m_lock.error() == QLockFile::LockFailedError && named.pid == QCoreApplication::applicationPid()
        && named.host == lockHostName();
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
