#include "AppIdentity.h"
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
    TfrmMain frmMain(dataFolder.path, dialogs, AnswerShuffler::fromEntropy());
    frmMain.setDataFolderChoice(dataFolder);
    frmMain.show();
    return app.exec();
}
