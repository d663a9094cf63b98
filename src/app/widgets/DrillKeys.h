#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// The keys of a drill in one window: 1 to 4 and A to D choose the answer in
// slot 1 to 4, → and Page Down press "next", ← and Page Up "previous", Enter
// the button that has the focus or else the window's default button, and Esc
// closes the window where asked, and F presses "favourite" where there is one. A key acts by clicking its control, so it
// runs the same handler as the mouse, and only while that control is shown
// and enabled. In a box that takes typing every key types as usual; a tab
// bar keeps ← and →, and ↑ and ↓ are left to the focused control (among the
// answers they move to the answer above or below).
class DrillKeys : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        // The widget that shows the answer of slot 1 to 4 now: a radio button,
        // or a check box on a question of several answers.
        std::function<QAbstractButton*(int slot)> answer;
        QAbstractButton* next = nullptr;
        QAbstractButton* previous = nullptr;
        // What F presses: "收藏" of the question on show; none where null.
        QAbstractButton* favourite = nullptr;
        // What Enter presses when the focus is on no push button.
        QAbstractButton* enterDefault = nullptr;
        // Whether the drill is on show (the practice page is the current one);
        // elsewhere only Enter on a focused push button and Esc act.
        std::function<bool()> isOnShow;
        bool escapeCloses = false;
    };

    // Watches the keys typed in `window` and its children; lives as long as
    // the window.
    DrillKeys(QWidget* window, Controls controls);
    ~DrillKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPressed(QWidget* focus, const QKeyEvent& key);

    QPointer<QWidget> m_window;
    Controls m_controls;
};
