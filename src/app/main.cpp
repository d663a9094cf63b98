#include "app/AppIdentity.h"
#include "app/DataFolderStart.h"
#include "app/GbkCheck.h"
#include "app/QtUserDialogs.h"
#include "app/uMain.h"
#include "bank/TextDecoding.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();

    QtUserDialogs dialogs;
    warnWhenGbkCannotBeRead(canDecodeGbk(), dialogs);
    const std::optional<DataFolderAtStart> dataFolder = startDataFolder(dialogs);
    if (!dataFolder)
        return 1;
    TfrmMain frmMain(dataFolder->choice.path, dialogs, AnswerShuffler::fromEntropy());
    frmMain.setDataFolderChoice(dataFolder->choice);
    frmMain.show();
    return app.exec();
}
