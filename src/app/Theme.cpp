/*
 * Decides between a light and a dark look and sets the application's style and palettes to match.
 * apply() turns the choice into a yes or no, asking systemSigns() only for Choice::System, then
 * either puts Fusion with darkPalette() in place or brings back what start() remembered. That
 * record is taken once and must be read before the style or palette is first changed, so apply()
 * fetches it before anything else. appliedDark keeps the last outcome for isDarkApplied(), and
 * PaletteWatch tells a single widget when its palette has changed.
 */
#include "app/Theme.h"

#include "app/Contrast.h"
#include "app/ThemeColours.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

#ifdef DRILL_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#endif

#include <array>
#include <utility>

namespace Theme {

namespace {

const QString FusionName = QStringLiteral("Fusion");

// The style and the palettes the application started with, read at the
// first application of a theme.
struct Start
{
    // Becomes null by itself when the style is deleted; apply() then creates one anew from
    // styleName.
    QPointer<QStyle> style;
    QString styleName;
    QPalette palette;
    QPalette toolTipPalette;
    // Holds the start style while Fusion is the application's: a style whose
    // parent is the application is deleted when another one is set.
    QObject* keeper = nullptr;
};

Start& start()
{
    // The initialiser runs at the first call only; later calls return the same record, whatever
    // palette has been set meanwhile.
    static Start remembered = [] {
        Start read;
        read.style = QApplication::style();
        read.styleName = read.style ? read.style->name() : QString();
        read.palette = QApplication::palette();
        read.toolTipPalette = QToolTip::palette();
        // A child of the application, so the keeper and a style parked under it are deleted with
        // the application at the latest.
        read.keeper = new QObject(qApp);
        return read;
    }();
    return remembered;
}

// Empty until apply() has run once; until then isDarkApplied() judges by the application's current
// palette.
std::optional<bool> appliedDark;

#ifdef DRILL_WITH_DBUS
// The portal's answer comes at once or not at all: a desktop whose portal
// must first be started is read as saying nothing rather than delay the start.
constexpr int PortalTimeoutMs = 250;

// Whether a session bus is named where D-Bus looks for it; without one,
// connecting could try to launch a bus, which is slow.
bool hasSessionBus()
{
    // An address in the environment settles it; otherwise an entry named "bus" in the runtime
    // folder counts, and without that folder the answer is no.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// org.freedesktop.portal.Settings.Read("org.freedesktop.appearance", "color-scheme").
std::optional<uint> portalColorScheme()
{
    if (!hasSessionBus())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Blocks the caller until the reply or the timeout; a timeout or a refusal gives a message of
    // another type than ReplyMessage, which counts as no answer.
    const QDBusMessage reply = bus.call(call, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes in a variant; older portals wrap it in a second one.
    QVariant value = reply.arguments().constFirst();
    // A plain value ends the loop at once, a doubly wrapped one after two rounds; the bound keeps
    // a deeper nesting from being followed further, and the conversion below then fails.
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool number = false;
    const uint scheme = value.toUInt(&number);
    return number ? std::optional<uint>(scheme) : std::nullopt;
}
#endif

} // namespace

QString keyOf(Choice choice)
{
    switch (choice) {
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration.
    case Choice::System:
        break;
    case Choice::Light:
        return QStringLiteral("light");
    case Choice::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

Choice choiceOf(const QString& key)
{
    if (key == u"light")
        return Choice::Light;
    if (key == u"dark")
        return Choice::Dark;
    return Choice::System;
}

Preference portalPreference(std::optional<uint> colorScheme)
{
    // An empty optional is unequal to every number, so no answer passes both comparisons and ends
    // as None.
    if (colorScheme == 1u)
        return Preference::Dark;
    if (colorScheme == 2u)
        return Preference::Light;
    return Preference::None;
}

Preference registryPreference(const QVariant& appsUseLightTheme)
{
    if (!appsUseLightTheme.isValid())
        return Preference::None;
    bool number = false;
    // toInt() gives 0 on failure too, which would read as dark; the flag tells a real 0 from a
    // text that is no number.
    const int light = appsUseLightTheme.toInt(&number);
    if (!number)
        return Preference::None;
    return light == 0 ? Preference::Dark : Preference::Light;
}

bool systemPrefersDark(const SystemSigns& signs)
{
    // The order of this list is the ranking: with the portal at Light and the registry at Dark the
    // first one decides, and the result is false.
    for (const Preference preference : {signs.portal, signs.registry}) {
        if (preference != Preference::None)
            return preference == Preference::Dark;
    }
    return signs.startPaletteDark;
}

bool isDark(Choice choice, const SystemSigns& signs)
{
    switch (choice) {
    case Choice::System:
        break;
    case Choice::Light:
        return false;
    case Choice::Dark:
        return true;
    }
    return systemPrefersDark(signs);
}

QPalette darkPalette()
{
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    const QColor text(240, 240, 240);
    // 3 : 1 and more on the window, the base and Fusion's page of a tab.
    const QColor disabledText(150, 150, 150);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(62, 62, 62));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(45, 45, 45));
    palette.setColor(QPalette::Dark, QColor(35, 35, 35));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // White on it stands out 5 : 1.
    palette.setColor(QPalette::Highlight, QColor(38, 110, 190));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(110, 170, 250));
    palette.setColor(QPalette::LinkVisited, QColor(206, 147, 216));

    // The calls above that name no group set the colour for all groups, the disabled one included,
    // so the disabled colours must be set after them.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Light, window);
    return palette;
}

// Mixes each disabled colour with its enabled one in twentieths and takes the first mix that
// reaches Contrast::Large on every background collected, those of the disabled and of the active
// group alike.
QPalette withReadableDisabledText(QPalette palette)
{
    constexpr std::array TextRoles{QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
    constexpr std::array Backgrounds{QPalette::Window, QPalette::Base, QPalette::Button};
    QList<QColor> behind = ThemeColours::backgrounds(palette);
    for (const QPalette::ColorGroup group : {QPalette::Disabled, QPalette::Active}) {
        for (const QPalette::ColorRole background : Backgrounds)
            behind.append(palette.color(group, background));
    }
    const auto standsOut = [&behind](const QColor& colour) {
        for (const QColor& background : behind) {
            if (Contrast::ratio(colour, background) < Contrast::Large)
                return false;
        }
        return true;
    };
    for (const QPalette::ColorRole role : TextRoles) {
        const QColor disabled = palette.color(QPalette::Disabled, role);
        const QColor enabled = palette.color(QPalette::Active, role);
        // Step 0 is the disabled colour itself, so one that already reads is left unchanged; step
        // 5 is a quarter of the way to the enabled colour. Step 20 is taken even where it falls
        // short, as there is nothing further to move to.
        for (int step = 0; step <= 20; ++step) {
            const QColor drawn = Contrast::mixed(disabled, enabled, step / 20.0);
            if (standsOut(drawn) || step == 20) {
                if (drawn != disabled)
                    palette.setColor(QPalette::Disabled, role, drawn);
                break;
            }
        }
    }
    return palette;
}

SystemSigns systemSigns()
{
    SystemSigns signs;
    // Judged by the remembered palette, not the current one: after a dark theme was applied, the
    // current one would make the system itself seem dark.
    signs.startPaletteDark = ThemeColours::isDark(start().palette);
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral(R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)"),
        QSettings::NativeFormat);
    signs.registry = registryPreference(personalize.value(QStringLiteral("AppsUseLightTheme")));
#endif
#ifdef DRILL_WITH_DBUS
    signs.portal = portalPreference(portalColorScheme());
#endif
    return signs;
}

QPalette lightPalette()
{
    return withReadableDisabledText(start().palette);
}

void apply(Choice choice)
{
    Start& started = start();
    // For Light and Dark isDark() does not look at the signs, so empty ones will do and the
    // registry and the portal are not asked.
    const bool dark = isDark(choice, choice == Choice::System ? systemSigns() : SystemSigns{});
    QStyle* current = QApplication::style();
    if (dark) {
        if (current->name().compare(FusionName, Qt::CaseInsensitive) != 0) {
            // Has to happen before setStyle(), or there would be no start style left to go back
            // to.
            if (current == started.style)
                current->setParent(started.keeper);
            QApplication::setStyle(QStyleFactory::create(FusionName));
        }
        // The palette follows the style, because setting a style can put the application's palette
        // back to default colours.
        const QPalette palette = darkPalette();
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    } else {
        if (current != started.style) {
            // setStyle() makes the application the style's parent again, so the next change to
            // dark parks it anew. If the start style is gone and its name yields none, the current
            // style stays and only the palettes change.
            QStyle* back = started.style ? started.style.data() : QStyleFactory::create(started.styleName);
            if (back)
                QApplication::setStyle(back);
        }
        QApplication::setPalette(lightPalette());
        // Tooltips have a palette of their own, which setting the application's does not restore.
        QToolTip::setPalette(started.toolTipPalette);
    }
    // Qt posts the change to the windows; every widget has the new palette
    // when this returns, also a window being built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    appliedDark = dark;
}

bool isDarkApplied()
{
    return appliedDark.value_or(ThemeColours::isDark(QApplication::palette()));
}

namespace {

// An event filter that is a child of the widget it watches: whenPaletteChanges() can drop the
// pointer, and the callback ends with the widget.
class PaletteWatch : public QObject
{
public:
    PaletteWatch(QWidget* widget, std::function<void()> react)
        : QObject(widget)
        , m_react(std::move(react))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::PaletteChange)
            m_react();
        // False lets the event go on to the widget, which still has to handle its new palette.
        return false;
    }

private:
    std::function<void()> m_react;
};

} // namespace

void whenPaletteChanges(QWidget* widget, std::function<void()> react)
{
    new PaletteWatch(widget, std::move(react));
}

} // namespace Theme
