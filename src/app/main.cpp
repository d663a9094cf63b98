#include "app/AppIdentity.h"
#include "app/DataFolderStart.h"
#include "app/GbkCheck.h"
#include "app/QtUserDialogs.h"
#include "app/TextSize.h"
#include "app/MainWindow.h"
#include "bank/TextDecoding.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();
    // The boxes before the window opens show the window's text; the window
    // then takes the size kept in its settings.
    applyTextSize(TextSizes.front());

    QtUserDialogs dialogs;
    warnWhenGbkCannotBeRead(canDecodeGbk(), dialogs);
    const std::optional<DataFolderAtStart> dataFolder = startDataFolder(dialogs);
    if (!dataFolder)
        return 1;
    MainWindow frmMain(dataFolder->choice.path, dialogs, AnswerShuffler::fromEntropy());
    frmMain.setDataFolderChoice(dataFolder->choice);
    frmMain.show();
    return app.exec();
}
