#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace Ui {
class FigureWindow;
}

// A question's figure at its own size, in a window of its own that scrolls
// when the figure is larger than the screen.
class FigureWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FigureWindow(QWidget* parent = nullptr);
    ~FigureWindow() override;

    void showFigure(const QString& name, const QImage& figure);

private:
    std::unique_ptr<Ui::FigureWindow> m_ui;
};
