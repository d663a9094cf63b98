#pragma once

#include <QColor>

// Contrast between two colours as WCAG 2 defines it: the ratio of their
// relative luminances, each plus 0.05, the lighter over the darker; from 1
// (the same) to 21 (black on white). Text needs 4.5 : 1 to be read easily,
// large text and the outlines of controls 3 : 1.
namespace Contrast {

inline constexpr double Text = 4.5;
inline constexpr double Large = 3.0;

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor& colour);
double ratio(const QColor& a, const QColor& b);
// `from` moved `share` (0 to 1) of the way to `to`, rounded to whole
// channels as it is drawn.
QColor mixed(const QColor& from, const QColor& to, double share);

} // namespace Contrast
