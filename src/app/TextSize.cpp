/*
 * Steps through, reads back and applies the text sizes; stepping and reading fall back to the
 * first size, 100 %, for a value not in TextSizes.
 */
#include "app/TextSize.h"

#include "app/WindowFont.h"

#include <QApplication>

#include <algorithm>

namespace {

int indexOf(int percent)
{
    const auto* found = std::find(TextSizes.begin(), TextSizes.end(), percent);
    return found == TextSizes.end() ? 0 : int(found - TextSizes.begin());
}

} // namespace

int steppedTextSize(int percent, int steps)
{
    if (steps == 0)
        return TextSizes.front();
    // 150 and one step: index 2 becomes 3, so 175; at 200 the index stays 4.
    const int index = std::clamp(indexOf(percent) + steps, 0, int(TextSizes.size()) - 1);
    return TextSizes[std::size_t(index)];
}

int textSizeFrom(qint64 kept)
{
    return std::find(TextSizes.begin(), TextSizes.end(), kept) != TextSizes.end() ? int(kept) : TextSizes.front();
}

void applyTextSize(int percent)
{
    if (QApplication::font() != windowFont(percent))
        QApplication::setFont(windowFont(percent));
}
