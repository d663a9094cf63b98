#include "app/DataFolderClaim.h"

#include "app/UserDialogs.h"
#include "files/DataFolderLock.h"

#include <QDir>
#include <QFileInfo>

bool claimDataFolder(DataFolderLock& lock, UserDialogs& dialogs)
{
    if (lock.claim() != DataFolderLock::Claim::HeldByAnother)
        return true;
    dialogs.showMessage(usedByAnotherWindowText(lock.dataFolder()));
    return false;
}

QString usedByAnotherWindowText(const QString& dataFolder)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(dataFolder).absoluteFilePath());
    return QStringLiteral("另一个窗口正在使用数据文件夹“%1”，请在那个窗口中继续练习。本程序现在退出。").arg(fullPath);
}
