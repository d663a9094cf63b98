#pragma once

#include "ui_FigureWindow.h"

#include <QImage>
#include <QWidget>

// A question's figure at its own size, in a window of its own that scrolls
// when the figure is larger than the screen.
class FigureWindow
    : public QWidget
    , public Ui::FigureWindow
{
    Q_OBJECT

public:
    explicit FigureWindow(QWidget* parent = nullptr);

    void showFigure(const QString& name, const QImage& figure);
};
