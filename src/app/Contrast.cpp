/*
 * Computes luminance from linear channels, the contrast ratio from two luminances, and blends of
 * two colours.
 */
#include "app/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

// One sRGB channel, 0 to 1, made linear.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor& colour)
{
    // A QColor may be held in another model, such as HSV, so it is converted before its channels
    // are read.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double first = luminance(a) + 0.05;
    const double second = luminance(b) + 0.05;
    // The larger goes on top, so the order of the arguments does not matter; the 0.05 keeps the
    // divisor above zero for black.
    return std::max(first, second) / std::min(first, second);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const QColor blend = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                                          float(a.greenF() + (b.greenF() - a.greenF()) * share),
                                          float(a.blueF() + (b.blueF() - a.blueF()) * share))
                             .toRgb();
    // Built again from 8-bit channels, opaque, so that a ratio is computed for the colour as
    // drawn. Black moved 0.2 towards white gives 51 in each channel.
    return {blend.red(), blend.green(), blend.blue()};
}

} // namespace Contrast
