/*
 * Fits a separate window to each figure it is given and brings it to the front.
 */
#include "app/FigureWindow.h"

#include "ui_FigureWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

FigureWindow::FigureWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::FigureWindow>())
{
    m_ui->setupUi(this);
}

// Defined here because the unique_ptr needs the complete Ui::FigureWindow to delete it.
FigureWindow::~FigureWindow() = default;

void FigureWindow::showFigure(const QString& name, const QImage& figure)
{
    setWindowTitle(name);
    m_ui->lbFigure->setPixmap(QPixmap::fromImage(figure));
    m_ui->lbFigure->adjustSize();
    // As large as the figure, within the screen.
    QSize size = figure.size() + QSize(2 * m_ui->figureArea->frameWidth(), 2 * m_ui->figureArea->frameWidth());
    // On a free area of 1920x1080 the limit is 1728x972; the minimum below is applied afterwards
    // and wins.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(QSize(160, 120)));
    show();
    raise();
    activateWindow();
}
