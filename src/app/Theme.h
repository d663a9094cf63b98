#pragma once

#include <QPalette>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

// The look of the program: light, dark, or as the system prefers. "深色" is
// the Fusion style with a dark palette (on every system alike); "浅色" is the
// style and the palette the application started with, its disabled texts
// made to read; "跟随系统" is dark when the system prefers dark. Qt 6.4 has no
// call for the system's colour scheme, so it is read where the system keeps
// it: the registry on Windows, the freedesktop portal on Linux (over QtDBus,
// when the build has it and there is a session bus), else the lightness of
// the palette the application started with.
namespace Theme {

// The choices of "外观" on the "关于" page, in the order of its items.
enum class Choice { System, Light, Dark };

// The key of the choice in the settings of the data folder's store, and its
// values "system", "light" and "dark"; another value is System.
QString keyOf(Choice choice);
Choice choiceOf(const QString& key);

// What one source of the system says of the colour scheme.
enum class Preference { None, Light, Dark };
// The portal's "color-scheme": 1 prefers dark, 2 prefers light; 0 (no
// preference), another value or no answer say nothing.
Preference portalPreference(std::optional<uint> colorScheme);
// Windows' "AppsUseLightTheme": 0 is dark, another number light; absent or no
// number says nothing.
Preference registryPreference(const QVariant& appsUseLightTheme);

struct SystemSigns
{
    Preference portal = Preference::None;
    Preference registry = Preference::None;
    bool startPaletteDark = false; // the palette the application started with
};
// The portal's preference, else the registry's, else the start palette's.
bool systemPrefersDark(const SystemSigns& signs);
// Whether `choice` gives the dark look when the system says `signs`.
bool isDark(Choice choice, const SystemSigns& signs);

// The palette of "深色", for the Fusion style; its disabled texts stand out
// 3 : 1 from their backgrounds.
QPalette darkPalette();
// `palette` with each disabled text (window text, text, button text) moved
// towards its enabled colour where it stands out less than 3 : 1 from a
// background (window, base, button, and the others of
// ThemeColours::backgrounds).
QPalette withReadableDisabledText(QPalette palette);

// What this system says now. Reads the start of the application at the first
// call, as apply() does.
SystemSigns systemSigns();

// Applies `choice` to the application: its style and its palette, which
// every window follows. The first call (or that of systemSigns()) remembers
// the style and the palette the application started with.
void apply(Choice choice);
// Whether the look applied last is dark.
bool isDarkApplied();
// The palette of "浅色": the one the application started with, disabled texts
// made to read.
QPalette lightPalette();

// Calls `react` each time the palette of `widget` changes (the theme was
// changed while it shows), for as long as the widget lives.
void whenPaletteChanges(QWidget* widget, std::function<void()> react);

} // namespace Theme
