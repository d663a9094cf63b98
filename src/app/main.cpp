#include "app/AppIdentity.h"
#include "app/DataFolderClaim.h"
#include "app/DataFolderStart.h"
#include "app/GbkCheck.h"
#include "app/QtUserDialogs.h"
#include "app/uMain.h"
#include "bank/TextDecoding.h"
#include "files/DataFolderLock.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();

    QtUserDialogs dialogs;
    warnWhenGbkCannotBeRead(canDecodeGbk(), dialogs);
    const DataFolderChoice dataFolder = prepareDataFolder(dialogs);
    DataFolderLock dataFolderLock(dataFolder.path);
    if (!claimDataFolder(dataFolderLock, dialogs))
        return 1;
    TfrmMain frmMain(dataFolder.path, dialogs, AnswerShuffler::fromEntropy());
    frmMain.setDataFolderChoice(dataFolder);
    frmMain.show();
    return app.exec();
}
