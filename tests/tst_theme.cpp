// The theme: the choice the system's signs give, the colours of the light and
// the dark palette as applied, and "外观" in the main window. The palette and
// the style of the application are global: every test ends in the light
// theme (cleanup()).
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "app/Contrast.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/widgets/CoverageGrid.h"
#include "app/widgets/ReadinessCharts.h"
#include "app/widgets/SectionChart.h"
#include "practice/ProgressStore.h"
#include "practice/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using Theme::Choice;
using Theme::Preference;

// Makes the enums known to QVariant, so that they can be columns of the test tables. The macro
// must stand outside every namespace.
Q_DECLARE_METATYPE(Preference)
Q_DECLARE_METATYPE(Choice)

namespace {

QColor textColour(const QWidget* control)
{
    return control->palette().color(QPalette::WindowText);
}

// The colours of a palette's marks and charts, named, that must stand out as text does.
QList<QPair<QString, QColor>> markColours(const ThemeColours& colours)
{
    // gridLine and readOnlyBase are left out, as a chart's line and a background. A new mark
    // colour goes unchecked until it is added here.
    return {
        {QStringLiteral("right"), colours.right},
        {QStringLiteral("wrong"), colours.wrong},
        {QStringLiteral("unseen"), colours.unseen},
        {QStringLiteral("learning"), colours.learning},
        {QStringLiteral("known"), colours.known},
        {QStringLiteral("slipping"), colours.slipping},
        {QStringLiteral("class A"), colours.of(ExamClass::A)},
        {QStringLiteral("class B"), colours.of(ExamClass::B)},
        {QStringLiteral("class C"), colours.of(ExamClass::C)},
    };
}

QSet<QRgb> coloursIn(const QImage& image)
{
    // Exact colours, without alpha. Blended pixels at smoothed edges are collected too, so a
    // colour counts as painted only if some pixel has it unblended.
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixelColor(x, y).rgb());
    }
    return found;
}

QString describe(const QString& name, const QColor& colour, const QColor& background, double ratio)
{
    return QStringLiteral("%1 %2 on %3: %4").arg(name, colour.name(), background.name()).arg(ratio, 0, 'f', 2);
}

// The colour the window shows behind an answer: at the right end of its row,
// where its text does not reach.
QColor pageBehind(WindowUnderTest& w, const QWidget* answer)
{
    const QImage shown = w.window().grab().toImage();
    // The image is that of the window, so the spot within the answer is mapped to the window's
    // coordinates. They match the image's pixels at a device pixel ratio of 1.
    const QPoint spot = answer->mapTo(&w.window(), QPoint(answer->width() - 3, answer->height() / 2));
    return shown.pixelColor(spot);
}

} // namespace

// initTestCase() runs once, init() and cleanup() around every test and every data row. Each run
// thus gets an empty folder of its own, while the style and palette pass from one run to the next
// and are set back in cleanup(). Tests that open a window call makeDataFolder() first.
class ThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void choiceKeys();
    void portalAndRegistryValues();
    void systemDecides_data();
    void systemDecides();
    void appliedPaletteStandsOut_data();
    void appliedPaletteStandsOut();
    void lightIsTheStartStyleAndDarkIsFusion();
    void darkChoiceInTheWindowIsKept();
    void marksOnShowFollowTheTheme();
    void paintedWidgetsFollowTheTheme();
    void readinessChartsFollowTheTheme();

private:
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    void makeDataFolder(const QByteArray& bank);
    // Chooses the item `index` of "外观" as the user does, with the keyboard.
    static void chooseTheme(WindowUnderTest& w, int index);

    // Replaced in init(), which removes the folder of the run before with its files. Windows and
    // stores on it are locals of the tests and are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The name as read back from the style in initTestCase(); the light theme must bring back
    // exactly this one.
    QString m_startStyle;
};

// The application starts in the Windows style, so that "深色" (Fusion) is a
// change of style as it is on Windows, and "浅色" goes back to it.
void ThemeTest::initTestCase()
{
    applyAppIdentity();
    // QApplication takes ownership of the style. It is set before the first Theme::apply(), as the
    // light theme is expected to return to the style of the start.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    m_startStyle = QApplication::style()->name();
    // Were the start style Fusion, both themes would share a style, and the tests could not see
    // whether it is changed back.
    QVERIFY(m_startStyle.compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0);
}

void ThemeTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ThemeTest::cleanup()
{
    // Runs after a failed test too, so a dark theme left halfway does not reach the next one.
    Theme::apply(Choice::Light);
}

// Once per test: mkdir() fails for a folder that is there already. A failed QVERIFY marks the test
// as failed but returns only from this helper, so the caller goes on.
void ThemeTest::makeDataFolder(const QByteArray& bank)
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
}

// The combo box must be on the current tab to take the focus. Home goes to the first item and each
// Down one further, so the item it starts from does not matter, and choosing 2 passes through 1 on
// the way. TabSheet3 stays current afterwards, so a test that goes on to click answers switches
// back first.
void ThemeTest::chooseTheme(WindowUnderTest& w, int index)
{
    w.control<QTabWidget>("PageControl1")->setCurrentWidget(w.control("TabSheet3"));
    auto* combo = w.control<QComboBox>("cbTheme");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

void ThemeTest::choiceKeys()
{
    // The round trip alone would hold for any spelling. The keys are also fixed one by one because
    // the settings store them, and a changed key would lose a choice kept earlier.
    for (const Choice choice : {Choice::System, Choice::Light, Choice::Dark})
        QCOMPARE(Theme::choiceOf(Theme::keyOf(choice)), choice);
    QCOMPARE(Theme::keyOf(Choice::System), QStringLiteral("system"));
    QCOMPARE(Theme::keyOf(Choice::Light), QStringLiteral("light"));
    QCOMPARE(Theme::keyOf(Choice::Dark), QStringLiteral("dark"));
    QCOMPARE(Theme::choiceOf(QString()), Choice::System);
    QCOMPARE(Theme::choiceOf(QStringLiteral("purple")), Choice::System);
}

void ThemeTest::portalAndRegistryValues()
{
    // No answer, an answer of 0 and an unknown number all count as no preference, which leaves the
    // decision to the next sign.
    QCOMPARE(Theme::portalPreference(std::nullopt), Preference::None);
    QCOMPARE(Theme::portalPreference(0u), Preference::None);
    QCOMPARE(Theme::portalPreference(1u), Preference::Dark);
    QCOMPARE(Theme::portalPreference(2u), Preference::Light);
    QCOMPARE(Theme::portalPreference(7u), Preference::None);

    // The registry's numbers run the other way: 1 is light here and dark for the portal.
    QCOMPARE(Theme::registryPreference(QVariant()), Preference::None);
    QCOMPARE(Theme::registryPreference(QVariant(0)), Preference::Dark);
    QCOMPARE(Theme::registryPreference(QVariant(1)), Preference::Light);
    // A text that is no number converts to 0, which would read as dark, so the failed conversion
    // has to be noticed.
    QCOMPARE(Theme::registryPreference(QVariant(QStringLiteral("kein"))), Preference::None);
}

void ThemeTest::systemDecides_data()
{
    QTest::addColumn<Preference>("portal");
    QTest::addColumn<Preference>("registry");
    QTest::addColumn<bool>("startPaletteDark");
    QTest::addColumn<bool>("dark"); // of "跟随系统"

    const auto None = Preference::None;
    const auto Light = Preference::Light;
    const auto Dark = Preference::Dark;
    // The portal is asked first, then the registry, then the start palette. Where a row has a
    // preference, its start palette says the opposite, so a palette that wins too early shows.
    QTest::newRow("portal dark, light palette") << Dark << None << false << true;
    QTest::newRow("portal light, dark palette") << Light << None << true << false;
    QTest::newRow("portal no answer, light palette") << None << None << false << false;
    QTest::newRow("portal no answer, dark palette") << None << None << true << true;
    QTest::newRow("registry 0, light palette") << None << Dark << false << true;
    QTest::newRow("registry 1, dark palette") << None << Light << true << false;
    QTest::newRow("registry absent, dark palette") << None << None << true << true;
    QTest::newRow("registry absent, light palette") << None << None << false << false;
    // The registry and the start palette both say dark here, and the portal's light still wins.
    QTest::newRow("portal before registry") << Light << Dark << true << false;
}

void ThemeTest::systemDecides()
{
    QFETCH(Preference, portal);
    QFETCH(Preference, registry);
    QFETCH(bool, startPaletteDark);
    QFETCH(bool, dark);
    const Theme::SystemSigns signs{portal, registry, startPaletteDark};
    QCOMPARE(Theme::systemPrefersDark(signs), dark);
    QCOMPARE(Theme::isDark(Choice::System, signs), dark);
    // A fixed choice holds whatever signs the row gives.
    QCOMPARE(Theme::isDark(Choice::Light, signs), false);
    QCOMPARE(Theme::isDark(Choice::Dark, signs), true);
}

void ThemeTest::appliedPaletteStandsOut_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::newRow("浅色") << Choice::Light;
    QTest::newRow("深色") << Choice::Dark;
}

// Computed from the palette the application has once the theme is applied.
void ThemeTest::appliedPaletteStandsOut()
{
    QFETCH(Choice, choice);
    Theme::apply(choice);
    const QPalette palette = QApplication::palette();
    // Two ways of telling the theme must agree: from the colours of the palette and from what
    // Theme says it applied.
    QCOMPARE(ThemeColours::isDark(palette), choice == Choice::Dark);
    QCOMPARE(Theme::isDarkApplied(), choice == Choice::Dark);

    const ThemeColours colours = ThemeColours::forPalette(palette);
    QList<QColor> backgrounds = ThemeColours::backgrounds(palette);
    // A window without the focus is painted with the Inactive group, so both groups join the
    // backgrounds that ThemeColours names.
    for (const QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            backgrounds.append(palette.color(group, background));
    }
    // Every mark is held against every background, so a mark may move to another of these surfaces
    // and still stand out.
    for (const auto& [name, colour] : markColours(colours)) {
        for (const QColor& behind : backgrounds) {
            const double ratio = Contrast::ratio(colour, behind);
            QVERIFY2(ratio >= Contrast::Text, qPrintable(describe(name, colour, behind, ratio)));
        }
    }
    // The texts of the page, and that of a read-only field on its background.
    for (const auto& [text, background] :
         {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
          std::pair{QPalette::ButtonText, QPalette::Button}}) {
        const double ratio = Contrast::ratio(palette.color(text), palette.color(background));
        QVERIFY2(ratio >= Contrast::Text,
                 qPrintable(describe(QStringLiteral("text"), palette.color(text), palette.color(background), ratio)));
    }
    // readOnlyBase is no role of the palette, so the loop above cannot reach it.
    const double field = Contrast::ratio(palette.color(QPalette::Text), colours.readOnlyBase);
    QVERIFY2(field >= Contrast::Text,
             qPrintable(describe(QStringLiteral("read-only field"), palette.color(QPalette::Text), colours.readOnlyBase,
                                 field)));

    // Disabled texts on the disabled backgrounds, and on the page of a tab.
    QList<QColor> disabledBackgrounds = ThemeColours::backgrounds(palette);
    // The disabled group has backgrounds of its own. Those of ThemeColours stay in the list, since
    // a disabled control can stand on a page that is not disabled.
    for (const QPalette::ColorRole background : {QPalette::Window, QPalette::Base, QPalette::Button})
        disabledBackgrounds.append(palette.color(QPalette::Disabled, background));
    for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        for (const QColor& behind : disabledBackgrounds) {
            const QColor colour = palette.color(QPalette::Disabled, text);
            const double ratio = Contrast::ratio(colour, behind);
            // Disabled texts are held to Contrast::Large and not to Contrast::Text like the
            // others.
            QVERIFY2(ratio >= Contrast::Large,
                     qPrintable(describe(QStringLiteral("disabled text %1").arg(text), colour, behind, ratio)));
        }
    }
}

void ThemeTest::lightIsTheStartStyleAndDarkIsFusion()
{
    Theme::apply(Choice::Dark);
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::darkPalette().color(QPalette::Window));
    Theme::apply(Choice::Light);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    // The whole palette is compared, so a single role left over from the dark theme fails the
    // test.
    QCOMPARE(QApplication::palette(), Theme::lightPalette());
    // Back and forth again: the start style is kept, not lost to the first change.
    Theme::apply(Choice::Dark);
    Theme::apply(Choice::Light);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    QCOMPARE(QApplication::palette(), Theme::lightPalette());
}

void ThemeTest::darkChoiceInTheWindowIsKept()
{
    makeDataFolder(testBank({"Q1", "Q2"}));
    {
        // The block ends the window's life, so what the store reads below can only come from the
        // data folder.
        WindowUnderTest w(dataFolder());
        // A new folder holds no choice yet, and the first item is the one choiceOf() gives for an
        // empty key.
        QCOMPARE(w.control<QComboBox>("cbTheme")->currentIndex(), 0);
        QCOMPARE(w.control<QComboBox>("cbTheme")->currentText(), QStringLiteral("跟随系统"));
        const QPalette before = QApplication::palette();
        chooseTheme(w, 2);
        QCOMPARE(w.control<QComboBox>("cbTheme")->currentText(), QStringLiteral("深色"));
        QVERIFY(QApplication::palette() != before);
        QVERIFY(ThemeColours::isDark(QApplication::palette()));
        QVERIFY(ThemeColours::isDark(w.window().palette()));
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QVERIFY(w.dialogs.errors.isEmpty());
    }
    {
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        QCOMPARE(Settings::read(store.settings(), Settings::Theme), QStringLiteral("dark"));
    }

    // As at a new start: the application in its light theme, then a window on
    // the same data folder, which is dark as it first shows (the settings are
    // read once the record is open, before the window is put on the screen).
    Theme::apply(Choice::Light);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    FakeDialogs dialogs;
    // Built directly, to look at the palette between the constructor and show(): the kept choice
    // must take effect on show() and not before. `dialogs` is declared first and so outlives the
    // window it is handed to.
    MainWindow again(dataFolder(), dialogs, AnswerShuffler(7));
    QVERIFY(!ThemeColours::isDark(QApplication::palette()));
    again.show();
    QVERIFY(ThemeColours::isDark(QApplication::palette()));
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    QCOMPARE(findControl<QComboBox>(&again, "cbTheme")->currentText(), QStringLiteral("深色"));

    // "浅色" is kept likewise, and is the start style again.
    WindowUnderTest w(dataFolder());
    // `again` is still open, and both windows share the one application palette, which follows the
    // latest choice.
    chooseTheme(w, 1);
    QCOMPARE(QApplication::style()->name(), m_startStyle);
    QCOMPARE(QApplication::palette(), Theme::lightPalette());
    QVERIFY(w.dialogs.errors.isEmpty());
    // The window is still open, so the choice must have been written when it was made and not on
    // closing.
    ProgressStore store(dataFolder());
    QCOMPARE(store.open(), StoreOpening::Opened);
    QCOMPARE(Settings::read(store.settings(), Settings::Theme), QStringLiteral("light"));

    // "跟随系统" is what this system's signs give (here: no portal, no
    // registry, the light start palette).
    chooseTheme(w, 0);
    // The expected value is worked out from the system's signs at run time, so the check also
    // holds on a desktop that prefers dark.
    QCOMPARE(Theme::isDarkApplied(), Theme::systemPrefersDark(Theme::systemSigns()));
    QCOMPARE(ThemeColours::isDark(QApplication::palette()), Theme::isDarkApplied());
    // Read through the store opened before this choice, so a read must find what the window has
    // written since.
    QCOMPARE(Settings::read(store.settings(), Settings::Theme), QStringLiteral("system"));
    QVERIFY(w.dialogs.errors.isEmpty());
}

void ThemeTest::marksOnShowFollowTheTheme()
{
    makeDataFolder(testBank({"Q1", "Q2"}));
    WindowUnderTest w(dataFolder());
    w.click("btNext");
    QVERIFY(w.clickAnswer(wrongAnswer("Q2")));
    w.click("btCommit");
    // The same two buttons are followed through both changes of theme and the second answer.
    QRadioButton* wrong = w.answerButton(wrongAnswer("Q2"));
    QRadioButton* right = w.answerButton(rightAnswer("Q2"));
    QCOMPARE(answerMark(*wrong), AnswerMark::Wrong);
    QRadioButton* unmarked = nullptr;
    // The place of an answer among the four buttons is not fixed, so they are searched for one
    // without a mark; the last one found is kept.
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"}) {
        auto* button = w.control<QRadioButton>(name);
        if (answerMark(*button) == AnswerMark::None)
            unmarked = button;
    }
    QVERIFY(unmarked);
    // Kept to the end of the test, where the light theme must give these very colours again.
    const ThemeColours light = ThemeColours::forPalette(QApplication::palette());
    QCOMPARE(textColour(wrong), light.wrong);

    // A wrong answer on show takes the dark theme's colour; the texts without
    // a mark take the dark palette's.
    chooseTheme(w, 2);
    const QPalette palette = w.window().palette();
    QVERIFY(ThemeColours::isDark(palette));
    const ThemeColours dark = ThemeColours::forPalette(palette);
    // Were a colour the same in both themes, the comparisons below could not show that it had
    // followed.
    QVERIFY(dark.wrong != light.wrong);
    QVERIFY(dark.right != light.right);
    QCOMPARE(textColour(wrong), dark.wrong);
    QCOMPARE(textColour(unmarked), palette.color(QPalette::WindowText));
    QCOMPARE(textColour(w.control<QLabel>("lbFeedback")), dark.wrong);
    // Against what is drawn behind the answers: the page of the tab.
    const QColor page = pageBehind(w, wrong);
    // Ties the drawn window to appliedPaletteStandsOut(), which computes its ratios against this
    // same list of backgrounds.
    QVERIFY2(ThemeColours::backgrounds(palette).contains(page), qPrintable(page.name()));
    // The casts give the braced list one element type.
    for (const QWidget* shown : {static_cast<QWidget*>(wrong), static_cast<QWidget*>(unmarked),
                                 static_cast<QWidget*>(w.control("lbFeedback"))}) {
        const double ratio = Contrast::ratio(textColour(shown), page);
        QVERIFY2(ratio >= Contrast::Text, qPrintable(describe(shown->objectName(), textColour(shown), page, ratio)));
    }
    // A field has a background of its own, so its text is measured against the Base of its own
    // palette and not against the page.
    for (const char* name : {"edLable", "edCurNo"}) {
        const QPalette field = w.control<QLineEdit>(name)->palette();
        const double ratio = Contrast::ratio(field.color(QPalette::Text), field.color(QPalette::Base));
        QVERIFY2(ratio >= Contrast::Text, qPrintable(QStringLiteral("%1: %2").arg(name).arg(ratio)));
    }

    // A right answer marked in the dark theme, then on show in the light one.
    w.control<QTabWidget>("PageControl1")->setCurrentWidget(w.control("TabSheet1"));
    // The same question is answered a second time, and the mark moves: the button that was wrong
    // must go back to the plain text colour.
    QVERIFY(w.clickAnswer(rightAnswer("Q2")));
    w.click("btCommit");
    QCOMPARE(answerMark(*right), AnswerMark::Right);
    QCOMPARE(textColour(right), dark.right);
    QCOMPARE(textColour(wrong), palette.color(QPalette::WindowText));
    // `page` was read in the dark theme, which is still on, so it serves here as well.
    const double rightOnPage = Contrast::ratio(textColour(right), page);
    QVERIFY2(rightOnPage >= Contrast::Text,
             qPrintable(describe(QStringLiteral("right"), textColour(right), page, rightOnPage)));
    chooseTheme(w, 1);
    QCOMPARE(textColour(right), light.right);
    const QColor lightPage = pageBehind(w, right);
    // No answer carries the wrong mark now, so its colour is held against the page by calculation
    // alone.
    for (const QColor& mark : {light.right, light.wrong}) {
        const double ratio = Contrast::ratio(mark, lightPage);
        QVERIFY2(ratio >= Contrast::Text, qPrintable(describe(QStringLiteral("mark"), mark, lightPage, ratio)));
    }
    QCOMPARE(textColour(wrong), w.window().palette().color(QPalette::WindowText));
    QCOMPARE(textColour(w.control<QLabel>("lbFeedback")), light.wrong);
    QVERIFY(w.dialogs.errors.isEmpty());
}

// Painted in the colours of the palette of now, and again after a change of it.
void ThemeTest::paintedWidgetsFollowTheTheme()
{
    CoverageGrid grid;
    // One square for each of the four states, so every colour looked for below has to be painted.
    grid.setGroups({CoverageGrid::Group{QStringLiteral("第 1 章"),
                                        {0, 1, 2, 3},
                                        {Coverage::Unseen, Coverage::Learning, Coverage::Known, Coverage::Slipping}}});
    grid.resize(400, 200);
    SectionChart chart;
    // A score that is neither empty nor full, so that both the right and the wrong colour are
    // drawn.
    chart.setSections({SectionScore{QByteArray("1"), 2, 5}}, TextEncoding::Utf8);
    chart.resize(400, 60);
    grid.show();
    chart.show();

    // Light a second time shows that the widgets also follow the way back from dark.
    for (const Choice choice : {Choice::Light, Choice::Dark, Choice::Light}) {
        Theme::apply(choice);
        const ThemeColours colours = ThemeColours::forPalette(QApplication::palette());
        const QSet<QRgb> squares = coloursIn(grid.grab().toImage());
        for (const Coverage coverage : {Coverage::Unseen, Coverage::Learning, Coverage::Known, Coverage::Slipping}) {
            // What the widget says and what it paints are checked apart: colourOf() could be right
            // while old colours are still drawn.
            QCOMPARE(grid.colourOf(coverage), colours.of(coverage));
            QVERIFY2(squares.contains(colours.of(coverage).rgb()), qPrintable(colours.of(coverage).name()));
        }
        const QSet<QRgb> bars = coloursIn(chart.grab().toImage());
        QVERIFY2(bars.contains(colours.right.rgb()), qPrintable(colours.right.name()));
        QVERIFY2(bars.contains(colours.wrong.rgb()), qPrintable(colours.wrong.name()));
    }
}

void ThemeTest::readinessChartsFollowTheTheme()
{
    ChapterBarsView chapters;
    chapters.setChapters({ChapterState{QStringLiteral("1"), 10, 4, 0.5}});
    chapters.resize(400, 300);
    MockHistoryView history;
    // The points are of classes A and B, so class C is checked through colourOf() and not in the
    // picture.
    history.setHistory({MockPoint{ExamClass::A, 1'700'000'000'000, 0.8, true, 0.6},
                        MockPoint{ExamClass::B, 1'700'100'000'000, 0.6, false, std::nullopt}});
    history.resize(400, 300);
    chapters.show();
    history.show();

    // Empty in the first round, where there is no earlier theme whose colours could be left over.
    std::optional<ThemeColours> before;
    for (const Choice choice : {Choice::Dark, Choice::Light}) {
        Theme::apply(choice);
        const QPalette palette = QApplication::palette();
        const ThemeColours colours = ThemeColours::forPalette(palette);
        QCOMPARE(history.colourOf(ExamClass::A), colours.of(ExamClass::A));
        QCOMPARE(history.colourOf(ExamClass::C), colours.of(ExamClass::C));
        // The bars of the known share, the lines of the classes and the
        // grid are drawn in the palette's colours.
        const QSet<QRgb> bars = coloursIn(chapters.grab().toImage());
        QVERIFY2(bars.contains(colours.known.rgb()), qPrintable(colours.known.name()));
        QVERIFY2(bars.contains(colours.gridLine.rgb()), qPrintable(colours.gridLine.name()));
        const QSet<QRgb> lines = coloursIn(history.grab().toImage());
        for (const ExamClass examClass : {ExamClass::A, ExamClass::B})
            QVERIFY2(lines.contains(colours.of(examClass).rgb()), qPrintable(colours.of(examClass).name()));
        // Nothing is left in the colours of the theme before.
        if (before) {
            // This relies on the two themes having different colours here; one they shared would
            // be found and fail the test.
            QVERIFY(!bars.contains(before->known.rgb()));
            QVERIFY(!lines.contains(before->of(ExamClass::A).rgb()));
        }
        before = colours;
    }
}

// The tests build widgets, so they need the full QApplication that QTEST_MAIN makes.
QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
