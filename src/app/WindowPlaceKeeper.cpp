#include "app/WindowPlaceKeeper.h"

#include "app/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// The room of a window's frame. Before a window is first shown its frame is
// not known; room for a common title bar is kept then, except where windows
// have no frame at all.
QMargins frameOf(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    return {4, 30, 4, 4};
}

} // namespace

WindowPlaceKeeper::WindowPlaceKeeper(QWidget* window, Read read, Write write)
    : QObject(window)
    , m_window(window)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    window->installEventFilter(this);
}

void WindowPlaceKeeper::place()
{
    m_placed = true;
    const QScreen* home = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!home)
        return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QMargins frame = frameOf(m_window);
    const QRect place = windowPlace(placeFrom(m_read()), m_window->size().expandedTo(m_window->minimumSizeHint()),
                                    home->availableGeometry(), screens, frame);
    m_window->resize(place.size());
    // A window's position is its frame's.
    m_window->move(place.topLeft() - QPoint(frame.left(), frame.top()));
}

bool WindowPlaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show && !m_placed)
            place();
        else if ((event->type() == QEvent::Hide || event->type() == QEvent::Close) && m_placed
                 && !m_window->isMinimized())
            m_write(placeText(m_window->geometry()));
    }
    return QObject::eventFilter(watched, event);
}
