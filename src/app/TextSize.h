#pragma once

#include <QString>

#include <array>

// The sizes the windows' text can take, in percent of the form's size.
inline constexpr std::array<int, 5> TextSizes{100, 125, 150, 175, 200};

// The size `steps` steps larger (or, below zero, smaller) than `percent`,
// kept within the sizes; zero steps back to 100 %.
int steppedTextSize(int percent, int steps);
// A size as kept in the settings; anything that is not one of the sizes
// reads as 100 %.
int textSizeFrom(qint64 kept);
// Makes `percent` the text size of every window: the application's font,
// which each window and dialog takes that sets no font of its own.
void applyTextSize(int percent);
