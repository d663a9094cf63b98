#include "app/AppIdentity.h"

#include <QApplication>
#include <QIcon>

QString applicationTitle()
{
    return QStringLiteral("业余无线电台题库练习软件");
}

void applyAppIdentity()
{
    // The title goes in as the application name, which is also its display
    // name: a display name set of its own would be appended by the platform
    // to the main window's caption ("无线电学习软件 — ...").
    QCoreApplication::setApplicationName(applicationTitle());

    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/radio-exam-drill-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
