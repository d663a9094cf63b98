#pragma once

#include <QWidget>

#include <memory>

class DrillController;
namespace Ui {
class AboutPage;
}

// The page "关于": the program's note, the text size, the look, and where the
// data folder is.
class AboutPage : public QWidget
{
    Q_OBJECT

public:
    explicit AboutPage(DrillController& controller, QWidget* parent = nullptr);
    ~AboutPage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();

    std::unique_ptr<Ui::AboutPage> m_ui;
    DrillController& m_controller;
};
