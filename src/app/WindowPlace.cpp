/*
 * Chooses where a window opens and turns such a place into text and back. windowPlace() keeps the
 * earlier place on the first screen that shows enough of its top edge, otherwise it centres the
 * wanted size on home; both ways end in fitInto(), which leaves room for the frame.
 */
#include "app/WindowPlace.h"

#include <QMargins>
#include <QStringList>

#include <algorithm>

namespace {

// How much of a window's top edge must be on a screen for the user to reach
// its title bar.
constexpr int GraspableWidth = 100;
constexpr int GraspableHeight = 20;

QRect fitInto(QRect place, const QRect& area, const QMargins& frame)
{
    const QRect room = area.marginsRemoved(frame);
    place.setSize(place.size().boundedTo(room.size()));
    // right() is left + width - 1, hence the + 1: a room from 0 to 999 lets a width of 400 start
    // at 600 at most. The size is bounded first, or the upper limit could fall below the lower
    // one.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
    return place;
}

} // namespace

QRect windowPlace(const std::optional<QRect>& left, QSize wanted, const QRect& home, const QList<QRect>& screens,
                  const QMargins& frame)
{
    if (left && left->isValid()) {
        const QRect topEdge(left->left() - frame.left(), left->top() - frame.top(),
                            left->width() + frame.left() + frame.right(), GraspableHeight);
        for (const QRect& screen : screens) {
            const QRect onScreen = screen.intersected(topEdge);
            // A window narrower than GraspableWidth, frame included, must show its whole width.
            if (onScreen.width() >= std::min(GraspableWidth, topEdge.width()) && onScreen.height() >= GraspableHeight)
                return fitInto(*left, screen, frame);
        }
    }
    QRect place(QPoint(), wanted);
    place.moveCenter(home.marginsRemoved(frame).center());
    return fitInto(place, home, frame);
}

QString placeText(const QRect& place)
{
    return QStringLiteral("%1,%2,%3,%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

std::optional<QRect> placeFrom(const QString& kept)
{
    const QStringList parts = kept.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect place(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (place.width() <= 0 || place.height() <= 0)
        return std::nullopt;
    return place;
}
