#include "app/FigureWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

FigureWindow::FigureWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setupUi(this);
}

void FigureWindow::showFigure(const QString& name, const QImage& figure)
{
    setWindowTitle(name);
    lbFigure->setPixmap(QPixmap::fromImage(figure));
    lbFigure->adjustSize();
    // As large as the figure, within the screen.
    QSize size = figure.size() + QSize(2 * figureArea->frameWidth(), 2 * figureArea->frameWidth());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(QSize(160, 120)));
    show();
    raise();
    activateWindow();
}
