#include "DataFolderLock.h"

#include "TemporaryFiles.h"
#include "UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : m_dataFolder(dataFolder)
    , m_lock(dataFolder + QStringLiteral("/.radio-exam-drill.lock"))
{
    // Held for the whole run, so its age says nothing: only a lock whose
    // program no longer runs is stale.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::claim(UserDialogs& dialogs)
{
    // No folder to hold a lock: the program runs without one.
    if (m_dataFolder.isEmpty())
        return true;
    if (m_lock.tryLock() || (leftByAnEarlierRunOfThisProcessId() && m_lock.removeStaleLockFile() && m_lock.tryLock())) {
        TemporaryFiles::removeLeftovers(m_dataFolder);
        return true;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        dialogs.showMessage(usedByAnotherWindowText(m_dataFolder));
        return false;
    }
    return true;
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

QString DataFolderLock::usedByAnotherWindowText(const QString& dataFolder)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(dataFolder).absoluteFilePath());
    return QStringLiteral("另一个窗口正在使用数据文件夹“%1”，请在那个窗口中继续练习。本程序现在退出。").arg(fullPath);
}
