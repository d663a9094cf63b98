#pragma once

#include <QFont>

// The height of the forms' text at 100 %, in pixels: what the sizes the
// forms give are drawn for.
inline constexpr int FormTextPixels = 12;

// "宋体" (SimSun), regular, 12 pixels high at 100 %. Where that family is not
// installed, another installed family that holds Chinese characters takes its
// place, so the window's texts never turn into boxes.
QFont windowFont(int percent = 100);
