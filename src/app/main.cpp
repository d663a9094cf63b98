#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("业余无线电台题库练习软件"));
    QLabel window(QStringLiteral("无线电学习软件"));
    window.setObjectName(QStringLiteral("frmMain"));
    window.show();
    return app.exec();
}
