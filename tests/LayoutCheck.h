#pragma once

#include <QStringList>

class QWidget;

// What a user would see wrong in the controls `root` shows now, one line
// each: two named controls on top of each other, a control smaller than its
// text needs (its size hint, or its height for its width), a control cut off
// at the side of its window or of the scrolling page it stands on, a page
// wider than the room it scrolls in; and of the texts a control paints
// itself (a chart's labels and legend, see DrawnTexts), one outside the
// control, one in a box smaller than its text, two on top of each other.
// Empty when all is well.
QStringList layoutFaults(const QWidget* root);
