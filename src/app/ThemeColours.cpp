#include "app/ThemeColours.h"

#include "app/Contrast.h"

#include <QList>

#include <algorithm>

namespace {

// The lines of the exam classes in the chart of mock exams, a colour for each
// row of ExamClasses, in its order.
constexpr std::array LightClassColours{qRgb(21, 101, 192), qRgb(123, 31, 162), qRgb(0, 110, 96)};
constexpr std::array DarkClassColours{qRgb(130, 185, 255), qRgb(220, 165, 230), qRgb(77, 200, 180)};
static_assert(LightClassColours.size() == ExamClasses.size() && DarkClassColours.size() == ExamClasses.size(),
              "each exam class needs its colour, light and dark");

template <std::size_t Size>
std::array<QColor, Size> coloursOf(const std::array<QRgb, Size>& values)
{
    std::array<QColor, Size> colours;
    std::transform(values.begin(), values.end(), colours.begin(), [](QRgb value) { return QColor(value); });
    return colours;
}

// Dark shades on a light page (window #efefef, base white, a tab's page
// #fbfbfb), light shades on a dark one (#353535, #2a2a2a and #434343): each
// 4.5 : 1 or more on all three.
ThemeColours lightSet()
{
    ThemeColours colours;
    colours.right = QColor(27, 110, 32);
    colours.wrong = QColor(198, 40, 40);
    colours.unseen = QColor(105, 105, 105);
    colours.learning = QColor(150, 90, 0);
    colours.known = colours.right;
    colours.slipping = colours.wrong;
    colours.classes = coloursOf(LightClassColours);
    return colours;
}

ThemeColours darkSet()
{
    ThemeColours colours;
    colours.right = QColor(120, 210, 120);
    colours.wrong = QColor(255, 150, 140);
    colours.unseen = QColor(180, 180, 180);
    colours.learning = QColor(240, 180, 60);
    colours.known = colours.right;
    colours.slipping = colours.wrong;
    colours.classes = coloursOf(DarkClassColours);
    return colours;
}

double leastRatio(const QColor& colour, const QList<QColor>& backgrounds)
{
    double least = 21;
    for (const QColor& background : backgrounds)
        least = std::min(least, Contrast::ratio(colour, background));
    return least;
}

// `colour` moved towards black or white, whichever stands out more from the
// backgrounds, by the least step of a twentieth that makes it stand out
// `needed` : 1 from each of them.
QColor readableOn(const QColor& colour, const QList<QColor>& backgrounds, double needed)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor extreme = leastRatio(black, backgrounds) >= leastRatio(white, backgrounds) ? black : white;
    for (int step = 0; step <= 20; ++step) {
        const QColor drawn = Contrast::mixed(colour, extreme, step / 20.0);
        if (leastRatio(drawn, backgrounds) >= needed)
            return drawn;
    }
    return extreme;
}

} // namespace

QList<QColor> ThemeColours::backgrounds(const QPalette& palette)
{
    // As QFusionStyle draws the frame of a tab widget: its button colour made
    // lighter the darker it is, less saturated, and lighter by 4 % again.
    QColor page = palette.color(QPalette::Active, QPalette::Button);
    page = page.lighter(100 + std::max(1, (180 - qGray(page.rgb())) / 6));
    page.setHsv(page.hue(), page.saturation() * 3 / 4, page.value());
    page = page.lighter(104);
    return {palette.color(QPalette::Active, QPalette::Window), palette.color(QPalette::Active, QPalette::Base),
            page.toRgb()};
}

bool ThemeColours::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

ThemeColours ThemeColours::forPalette(const QPalette& palette)
{
    const bool dark = isDark(palette);
    ThemeColours colours = dark ? darkSet() : lightSet();
    const QList<QColor> behind = backgrounds(palette);
    for (QColor* colour :
         {&colours.right, &colours.wrong, &colours.unseen, &colours.learning, &colours.known, &colours.slipping})
        *colour = readableOn(*colour, behind, Contrast::Text);
    for (QColor& colour : colours.classes)
        colour = readableOn(colour, behind, Contrast::Text);
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor windowText = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    colours.gridLine = Contrast::mixed(window, windowText, 0.3);
    // The form's grey (200 on a window of 239) in a light palette, its
    // counterpart in a dark one; nearer the window where the text would be
    // short of 4.5 : 1.
    colours.readOnlyBase = Contrast::mixed(window, windowText, 0.16);
    for (int step = 15; step > 0 && Contrast::ratio(text, colours.readOnlyBase) < Contrast::Text; --step)
        colours.readOnlyBase = Contrast::mixed(window, windowText, step / 100.0);
    return colours;
}

QColor ThemeColours::of(Coverage coverage) const
{
    switch (coverage) {
    case Coverage::Unseen:
        return unseen;
    case Coverage::Learning:
        return learning;
    case Coverage::Known:
        return known;
    case Coverage::Slipping:
        return slipping;
    }
    return unseen;
}

QColor ThemeColours::of(ExamClass examClass) const
{
    return classes.at(static_cast<std::size_t>(examClass));
}
