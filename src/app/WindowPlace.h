#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// Where a window opens, in screen coordinates of its inner area (`frame` is
// the room its frame takes around that area). A place it was left at counts
// while its top edge stays on one of the screens: the window then keeps it,
// made to fit that screen's available area. Otherwise it opens centred on
// `home`, the available area of its own screen, at `wanted` or smaller.
QRect windowPlace(const std::optional<QRect>& left, QSize wanted, const QRect& home, const QList<QRect>& screens,
                  const QMargins& frame = {});

// A place as kept in the settings ("x,y,width,height"), and back; nothing for
// a text that is no place.
QString placeText(const QRect& place);
std::optional<QRect> placeFrom(const QString& kept);
