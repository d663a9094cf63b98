#include "AppIdentity.h"
#include "DataFolderLock.h"
#include "DataFolderStart.h"
#include "GbkCheck.h"
#include "QtUserDialogs.h"
#include "TextDecoding.h"
#include "uMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();

    QtUserDialogs dialogs;
    warnWhenGbkCannotBeRead(canDecodeGbk(), dialogs);
    const DataFolderChoice dataFolder = prepareDataFolder(dialogs);
    DataFolderLock dataFolderLock(dataFolder.path);
    if (!dataFolderLock.claim(dialogs))
        return 1;
    TfrmMain frmMain(dataFolder.path, dialogs, AnswerShuffler::fromEntropy());
    frmMain.setDataFolderChoice(dataFolder);
    frmMain.show();
    return app.exec();
}
