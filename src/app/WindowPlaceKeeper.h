#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Keeps where a window is left, through `read` and `write` of its place as
// text (its setting): at its first showing it opens there (or centred on its
// screen, see windowPlace), and its place is kept each time it is hidden or
// closed.
class WindowPlaceKeeper : public QObject
{
    Q_OBJECT

public:
    using Read = std::function<QString()>;
    using Write = std::function<void(const QString& place)>;

    WindowPlaceKeeper(QWidget* window, Read read, Write write);

    // Puts the window where it belongs now; it is done at its first showing.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Read m_read;
    Write m_write;
    bool m_placed = false;
};
