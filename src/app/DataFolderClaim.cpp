/*
 * Turns the outcome of claiming the lock into a yes or no for the program's start, asking the user
 * where the lock alone cannot decide. A refusal never comes silently: a message or the question
 * has been shown before false is returned.
 */
#include "app/DataFolderClaim.h"

#include "app/UserDialogs.h"
#include "files/DataFolderLock.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString fullPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString takeOverQuestion(const DataFolderLock& lock)
{
    const DataFolderLock::Holder holder = lock.holder();
    // Host and process are named only when the lock gives a process id above zero.
    const QString named = holder.pid > 0
        ? QStringLiteral("写明它属于计算机“%1”上的程序（进程 %2）").arg(holder.host).arg(holder.pid)
        : QStringLiteral("没有写明它属于哪个程序");
    // Both texts go into one arg call, so a "%2" within the path is not taken for a place to fill.
    return QStringLiteral("数据文件夹的锁文件“%1”%2，无法确认那个程序是否还在运行。"
                          "如果它已经不在运行（例如它曾意外退出），可以接管数据文件夹；"
                          "如果它还在运行，两个窗口保存易错题时会互相覆盖。\n"
                          "接管数据文件夹吗？选“否”退出本程序。")
        .arg(fullPath(lock.lockFile()), named);
}

} // namespace

bool claimDataFolder(DataFolderLock& lock, UserDialogs& dialogs)
{
    switch (lock.claim()) {
    case DataFolderLock::Claim::Taken:
    // Having no lock does not stop the program.
    case DataFolderLock::Claim::WithoutLock:
        return true;
    case DataFolderLock::Claim::HeldByAnother:
        dialogs.showMessage(usedByAnotherWindowText(lock.dataFolder()));
        return false;
    case DataFolderLock::Claim::Unconfirmed:
        break;
    }
    if (!dialogs.ask(takeOverQuestion(lock)))
        return false;
    // Taking over can still fail after the user agreed, and then the program must not go on.
    if (lock.takeOver())
        return true;
    dialogs.showMessage(
        QStringLiteral("无法接管数据文件夹的锁文件“%1”。本程序现在退出。").arg(fullPath(lock.lockFile())));
    return false;
}

QString usedByAnotherWindowText(const QString& dataFolder)
{
    return QStringLiteral("另一个窗口正在使用数据文件夹“%1”，请在那个窗口中继续练习。本程序现在退出。")
        .arg(fullPath(dataFolder));
}
