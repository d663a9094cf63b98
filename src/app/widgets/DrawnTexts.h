#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

// A text a widget paints itself, where a label would be a control of its
// own: the box it is drawn in (in the widget's coordinates; a text is clipped
// to it) and the font it is drawn with.
struct DrawnText
{
    QRect rect;
    QString text;
    QFont font;
};

// A widget that paints texts tells which, so that a check of the layout sees
// them as it sees labels: inside the widget, clear of each other, and each
// box as large as its text.
class DrawnTexts
{
public:
    virtual ~DrawnTexts() = default;
    // The texts as the widget paints them at its size of now.
    virtual QList<DrawnText> drawnTexts() const = 0;

protected:
    DrawnTexts() = default;
    DrawnTexts(const DrawnTexts&) = default;
    DrawnTexts& operator=(const DrawnTexts&) = default;
};
