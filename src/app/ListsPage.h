#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class DrillController;
namespace Ui {
class ListsPage;
}

// The hidden page of the whole list and the hard list, as text.
class ListsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ListsPage(DrillController& controller, QWidget* parent = nullptr);
    ~ListsPage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showState();

    std::unique_ptr<Ui::ListsPage> m_ui;
    DrillController& m_controller;
    std::optional<quint64> m_shownRevision;
};
