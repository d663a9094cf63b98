#include "AppIdentity.h"
#include "DataFolder.h"
#include "DataFolderLock.h"
#include "QtUserDialogs.h"
#include "uMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();

    QtUserDialogs dialogs;
    const QString dataFolder = DataFolder::forProgramFolder(QCoreApplication::applicationDirPath());
    DataFolderLock dataFolderLock(dataFolder);
    if (!dataFolderLock.claim(dialogs))
        return 1;
    TfrmMain frmMain(dataFolder, dialogs, AnswerShuffler::fromEntropy());
    frmMain.show();
    return app.exec();
}
