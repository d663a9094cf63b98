#include "AppIdentity.h"
#include "DataFolder.h"
#include "QtUserDialogs.h"
#include "uMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyAppIdentity();

    QtUserDialogs dialogs;
    TfrmMain frmMain(DataFolder::forProgramFolder(QCoreApplication::applicationDirPath()), dialogs,
                     AnswerShuffler::fromEntropy());
    frmMain.show();
    return app.exec();
}
