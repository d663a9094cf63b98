/*
 * Checks what a screen reader is told and whether states can be told apart without colour.
 * SceneUnderTest brings a real window into one state, on a bank that init() writes afresh, and
 * helper functions then walk its widgets and collect the names of those that fall short. The
 * coverage squares are compared as pixels, with colour taken out of the comparison, and the
 * descriptions of the charts are compared as exact text, without a window.
 */
#include "ExamTestBanks.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/FigureWindow.h"
#include "app/uExam.h"
#include "app/widgets/CoverageGrid.h"
#include "readiness/ReadinessText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

namespace {

// The roles of the controls a user works; a scroll bar belongs to its scroll
// area, which is named instead, and a widget that hands its focus to another
// (the viewport of a view) is never where the focus lands.
bool takesInput(QAccessibleInterface* control)
{
    // Null for a part that is no widget of its own, such as a tab; the focus proxy is then not
    // asked for.
    const auto* widget = qobject_cast<const QWidget*>(control->object());
    switch (control->role()) {
    // Must be refused by role here, before the default case could accept a focusable one.
    case QAccessible::ScrollBar:
        return false;
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::Slider:
        return true;
    default:
        // Any other role counts once it can take the focus itself.
        return control->state().focusable && !(widget && widget->focusProxy());
    }
}

// A name to find the widget by in a failure message. One without an object name is given by its
// class behind the name of its nearest named ancestor: a nameless QLabel in a nameless QWidget on
// "tsProgress" gives "tsProgress/QWidget/QLabel". A nameless window ends the recursion with its
// class alone.
QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    return widget->parentWidget() ? nameOf(widget->parentWidget()) + u'/' + kind : kind;
}

// Every control on show in `window` that takes input and has no accessible
// name, by object name; the parts of a control that are no widget of their
// own (the tabs of a tab bar) by the control and their place in it.
QStringList unnamedControls(QWidget* window)
{
    QStringList unnamed;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() leaves out the window itself, which may take input too.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // Widgets on a tab page that is not in front are not visible either, so a scene checks
        // just the page it shows; the other pages need scenes of their own.
        if (!widget->isVisible())
            continue;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        if (!control)
            continue;
        if (takesInput(control) && control->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << nameOf(widget);
        for (int i = 0; i < control->childCount(); ++i) {
            QAccessibleInterface* part = control->child(i);
            // A child that is a widget is skipped because the outer loop reaches it through
            // findChildren(); taking it here too would report it twice.
            if (!part || (part->object() && part->object()->isWidgetType()) || part->state().invisible)
                continue;
            if (takesInput(part) && part->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1, part %2").arg(nameOf(widget)).arg(i);
        }
    }
    return unnamed;
}

// The fields, lists and combo boxes on show whose name would come from a
// label's buddy at best, which not every screen reader reads.
QStringList fieldsNamedByNoProperty(QWidget* window)
{
    // Reads the accessibleName property of the widget, where unnamedControls() asks the accessible
    // interface, which can also take a name from a buddy label. A field can therefore pass there
    // and still be listed here.
    QStringList unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget)
            || qobject_cast<QPlainTextEdit*>(widget);
        // The line edit inside a spin box or a combo box is the box's, the
        // header of a list is the list's.
        const bool part = qobject_cast<QAbstractSpinBox*>(widget->parentWidget())
            || qobject_cast<QComboBox*>(widget->parentWidget())
            || qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (field && !part && widget->isVisible() && widget->accessibleName().trimmed().isEmpty())
            unnamed << nameOf(widget);
    }
    return unnamed;
}

// The states a window is checked in. The three exam values are stages of one path, each going on
// from the one before; see openExam().
enum class Scene {
    Questions,
    Searching,
    MultipleAnswers,
    Progress,
    About,
    ExamStart,
    ExamPaper,
    ExamResult,
    Figure,
};

// A window in one of its states, as its user gets there: the main window on
// a bank with some answers given, the exam window opened from it.
class SceneUnderTest
{
public:
    // Whatever the scene, practice is started and three questions are answered first, with the
    // first button each time, right or wrong, so that the pages have answers to show. The scene's
    // own steps follow, and `m_shown` ends up at the window to check.
    SceneUnderTest(const QString& dataFolder, Scene scene)
        : m_main(dataFolder)
    {
        m_main.click("btPractice");
        for (int i = 0; i < 3; ++i) {
            m_main.click(m_main.control<QRadioButton>("rbA"));
            m_main.click("btCommit");
            m_main.click("btNext");
        }
        auto* pages = m_main.control<QTabWidget>("PageControl1");
        m_shown = &m_main.window();
        switch (scene) {
        case Scene::Questions:
            break;
        case Scene::Searching:
            // Typed key by key, as a user does, because setText() would not emit textEdited().
            QTest::keyClicks(m_main.control<QLineEdit>("edSearch"), QStringLiteral("S1"));
            break;
        case Scene::MultipleAnswers: {
            auto* modes = m_main.control<QComboBox>("cbMode");
            modes->setCurrentIndex(modes->findText(QStringLiteral("多选题专项")));
            // setCurrentIndex() emits no activated(), which Qt keeps for a choice made by the
            // user, so the signal is sent by hand once the index is set.
            emit modes->activated(modes->currentIndex());
            break;
        }
        case Scene::Progress:
            pages->setCurrentWidget(m_main.control("tsProgress"));
            break;
        case Scene::About:
            pages->setCurrentWidget(m_main.control("TabSheet3"));
            break;
        case Scene::ExamStart:
        case Scene::ExamPaper:
        case Scene::ExamResult:
            openExam(scene);
            break;
        case Scene::Figure: {
            m_figure = std::make_unique<FigureWindow>();
            // Gives nameOf() a name to report for this window, which is built here directly and
            // not opened from the main one.
            m_figure->setObjectName(QStringLiteral("FigureWindow"));
            // Larger than the window both ways: 2000 by 1500 pixels against 400 by 300.
            QImage figure(2000, 1500, QImage::Format_RGB32);
            figure.fill(Qt::white);
            m_figure->showFigure(QStringLiteral("A1.jpg"), figure);
            m_figure->resize(400, 300);
            m_figure->show();
            m_shown = m_figure.get();
            break;
        }
        }
        // Lets pending show, layout and paint events run before the caller looks at the widgets.
        QApplication::processEvents();
    }

    ~SceneUnderTest()
    {
        // Runs before the members are destroyed, so the exam window is closed while the main
        // window, whose child it is, still exists.
        if (m_exam)
            m_exam->close();
    }

    QWidget& shown() const { return *m_shown; }

private:
    // Takes the exam as far as `scene` asks and returns there: the start page once it is open, the
    // paper after btStartExam, the result after btHandIn. Throws when no exam window is found
    // below the main window, as a null `m_exam` could not be driven.
    void openExam(Scene scene)
    {
        m_main.click("btExam");
        m_exam = m_main.window().findChild<TfrmExam*>();
        if (!m_exam)
            throw std::runtime_error("the exam window did not open");
        m_shown = m_exam;
        WindowDriver exam(m_exam);
        if (scene == Scene::ExamStart)
            return;
        exam.click("btStartExam");
        if (scene == Scene::ExamPaper)
            return;
        // The answer has to be ready before the click, since the question is asked while the click
        // is being handled.
        m_main.dialogs.answerQuestion(true);
        exam.click("btHandIn");
    }

    WindowUnderTest m_main;
    // Not owned: the exam window is a child of the main window.
    TfrmExam* m_exam = nullptr;
    std::unique_ptr<FigureWindow> m_figure;
    // Not owned either: points at the main window, at `m_exam` or at what `m_figure` holds.
    QWidget* m_shown = nullptr;
};

// One state's square drawn alone on a plain ground, by the same paintSquare() that takes any
// state, so that two results with equal colours and sides can differ by their shape only.
QImage squareImage(Coverage coverage, int side, const QColor& ink, const QColor& ground)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    CoverageGrid::paintSquare(painter, image.rect(), coverage, ink, ground);
    return image;
}

// Which pixels of `area` show `ink`, row by row: the shape drawn in it.
QList<bool> shapeIn(const QImage& image, const QRect& area, const QColor& ink)
{
    // A pixel counts only when its colour is exactly `ink`; a blend of ink and ground gives false.
    // The list has width times height entries, 36 for a square of side 6, so the shapes of areas
    // with different numbers of pixels are unequal. As it holds no colours, shapes drawn in
    // different inks can be compared.
    QList<bool> shape;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            shape << (image.pixelColor(x, y).rgb() == ink.rgb());
    return shape;
}

// The order matters: the tests below use a position in this array as the number of an image, a
// shape or a question.
constexpr std::array<Coverage, 4> AllCoverage{Coverage::Unseen, Coverage::Learning, Coverage::Known,
                                              Coverage::Slipping};

} // namespace

// Lets test data columns carry these types in a QVariant. The macro has to stand outside any
// namespace, so it comes after the unnamed one that holds Scene.
Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(ChapterState)
Q_DECLARE_METATYPE(MockPoint)

// What a screen reader can say of each control, and marks that tell their
// states apart without their colours.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it; the old folder is deleted with its object.
    std::unique_ptr<QTemporaryDir> m_dir;

    static void addScenes()
    {
        // The column name must be the variable name used in QFETCH, here `scene`.
        QTest::addColumn<Scene>("scene");
        QTest::newRow("questions page") << Scene::Questions;
        QTest::newRow("questions page, searching") << Scene::Searching;
        QTest::newRow("questions page, a question of several answers") << Scene::MultipleAnswers;
        QTest::newRow("progress page") << Scene::Progress;
        QTest::newRow("about page") << Scene::About;
        QTest::newRow("exam, start page") << Scene::ExamStart;
        QTest::newRow("exam, paper") << Scene::ExamPaper;
        QTest::newRow("exam, result") << Scene::ExamResult;
        QTest::newRow("figure window") << Scene::Figure;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for each of its data rows, so
    // answers saved by one scene are not there for the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), layoutBank(40, 10));
    }

    void everyControlHasAName_data() { addScenes(); }

    // Two checks in turn: every input control has some name, then every field has one set as its
    // own property. The offenders are gathered first, so one failure lists them all.
    void everyControlHasAName()
    {
        QFETCH(Scene, scene);
        SceneUnderTest under(m_dir->path(), scene);
        const QStringList unnamed = unnamedControls(&under.shown());
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("no accessible name: ") + unnamed.join(u' ')));
        const QStringList byBuddy = fieldsNamedByNoProperty(&under.shown());
        QVERIFY2(byBuddy.isEmpty(), qPrintable(QStringLiteral("no accessibleName of its own: ") + byBuddy.join(u' ')));
    }

    // Each row names controls by object name within the window its scene shows, so the exam rows
    // are looked up in the exam window and not in the main one.
    void controlsAreDescribed_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("questions page") << Scene::Questions
                                        << QStringList{"edLable",   "edCurNo",    "edSearch",   "cbMode",
                                                       "cbChapter", "cbMemorise", "btFavorite", "mmRemark",
                                                       "Image1",    "rbA",        "rbB"};
        QTest::newRow("questions page, searching") << Scene::Searching << QStringList{"lvSearch"};
        QTest::newRow("progress page") << Scene::Progress
                                       << QStringList{"lvWeak",           "sbRetention",      "sbNewPerDay",
                                                      "wgCoverage",       "chChapters",       "chHistory",
                                                      "btExportProgress", "btImportProgress", "btRecordExam"};
        QTest::newRow("about page") << Scene::About << QStringList{"cbFontSize", "cbTheme"};
        QTest::newRow("exam, start page") << Scene::ExamStart << QStringList{"lvLastResults"};
        QTest::newRow("exam, paper") << Scene::ExamPaper << QStringList{"edExamNo", "edExamCode", "mmExamQuestion",
                                                                        "rbExamA",  "answerCard", "btHandIn"};
        QTest::newRow("exam, result") << Scene::ExamResult << QStringList{"lstReview", "btAddWrongToHardList"};
        QTest::newRow("figure window") << Scene::Figure << QStringList{"figureArea"};
    }

    // The controls whose visible text does not say what they do, or says
    // nothing: the fields, the combo boxes, the pictures.
    void controlsAreDescribed()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, controls);
        SceneUnderTest under(m_dir->path(), scene);
        QStringList missing;
        for (const QString& name : controls) {
            // Finds hidden widgets as well, so a control listed for a scene need not be visible in
            // it. A name that matches nothing ends the test at once, while missing texts are
            // collected below.
            auto* widget = under.shown().findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(control, qPrintable(name));
            if (control->text(QAccessible::Name).trimmed().isEmpty())
                missing << name + QStringLiteral(" (name)");
            // Tested apart from the name, so a control lacking both is listed twice, once for
            // each.
            if (control->text(QAccessible::Description).trimmed().isEmpty())
                missing << name + QStringLiteral(" (description)");
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not described: ") + missing.join(u' ')));
    }

    // A question's answers are named by their text, whatever the form gave them.
    void answersAreNamedByTheirText()
    {
        SceneUnderTest under(m_dir->path(), Scene::Questions);
        for (const char* name : {"rbA", "rbB", "rbC", "rbD"}) {
            auto* answer = findControl<QRadioButton>(&under.shown(), name);
            QCOMPARE(QAccessible::queryAccessibleInterface(answer)->text(QAccessible::Name), answer->text());
            QVERIFY(!answer->text().contains(QStringLiteral(" / ")));
        }
    }

    void squaresDifferWithoutColour_data()
    {
        QTest::addColumn<int>("side");
        QTest::newRow("the smallest square") << 6;
        QTest::newRow("at a large text") << 12;
    }

    // Each state drawn in one and the same colour still shows a shape of
    // its own.
    void squaresDifferWithoutColour()
    {
        QFETCH(int, side);
        QList<QImage> images;
        // Black on white for each state, which leaves the shape as the only thing that can differ.
        for (const Coverage coverage : AllCoverage)
            images << squareImage(coverage, side, Qt::black, Qt::white);
        // Starting at a + 1 compares each pair once and no image with itself: six pairs for four
        // states.
        for (qsizetype a = 0; a < images.size(); ++a)
            for (qsizetype b = a + 1; b < images.size(); ++b)
                QVERIFY2(images.at(a) != images.at(b),
                         qPrintable(QStringLiteral("%1 and %2 look alike")
                                        .arg(coverageName(AllCoverage[a]), coverageName(AllCoverage[b]))));
    }

    void gridShowsTheLegendsSigns_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::newRow("light") << QColor(240, 240, 240);
        QTest::newRow("dark") << QColor(45, 45, 45);
    }

    // In the grid, a question's square has the shape of its state's square
    // in the legend, and the four shapes differ.
    void gridShowsTheLegendsSigns()
    {
        QFETCH(QColor, window);
        CoverageGrid grid;
        // Qt works out the other colours, text included, from this one, so the dark row also gets
        // a light text. It is set before colourOf() is asked, so the inks belong to the palette
        // that is drawn.
        grid.setPalette(QPalette(window, window));
        // Makes the grid paint its window colour itself, so the grabbed image has the ground of
        // this palette around the squares.
        grid.setAutoFillBackground(true);
        // One group of four questions with one state each: question i has the state
        // AllCoverage[i], which the loop below relies on when it asks for squareOf(i).
        grid.setGroups({CoverageGrid::Group{
            QStringLiteral("第 1 章（4 题）"), {0, 1, 2, 3}, {AllCoverage.begin(), AllCoverage.end()}}});
        // The height follows from the width, so that the grid has the room it asks for at 400
        // pixels.
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QApplication::processEvents();
        const QImage image = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QList<bool>> shapes;
        for (qsizetype i = 0; i < qsizetype(AllCoverage.size()); ++i) {
            const Coverage coverage = AllCoverage[std::size_t(i)];
            const QColor ink = grid.colourOf(coverage);
            const QList<bool> inGrid = shapeIn(image, grid.squareOf(int(i)), ink);
            QCOMPARE(inGrid, shapeIn(image, grid.legendSquare(coverage), ink));
            // Without this, a wrong ink or a wrong place would pass unnoticed: two areas with no
            // pixel of the ink are equal too.
            QVERIFY2(inGrid.contains(true), qPrintable(coverageName(coverage)));
            shapes << inGrid;
        }
        // Each shape was read with its own state's ink, yet only true and false are compared, so a
        // difference in colour alone does not count.
        for (qsizetype a = 0; a < shapes.size(); ++a)
            for (qsizetype b = a + 1; b < shapes.size(); ++b)
                QVERIFY(shapes.at(a) != shapes.at(b));
    }

    void chartsAreDescribed_data()
    {
        QTest::addColumn<QList<ChapterState>>("chapters");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << QList<ChapterState>() << QStringLiteral("各章已掌握的比例：还没有章节");
        // 4 of 10 gives the 40% and 0 of 8 the 0%. The last numbers, 0.5 and 0.3, must not appear
        // in the text, and the chapter with an empty name is called 无章节.
        QTest::newRow("two chapters") << QList<ChapterState>{{QStringLiteral("1"), 10, 4, 0.5}, {QString(), 8, 0, 0.3}}
                                      << QStringLiteral("各章已掌握的比例：第 1 章 40%，无章节 0%");
    }

    void chartsAreDescribed()
    {
        QFETCH(QList<ChapterState>, chapters);
        QFETCH(QString, description);
        QCOMPARE(chapterBarsDescription(chapters), description);
    }

    void mockHistoryIsDescribed_data()
    {
        // Classes are counted apart, and a class without a mock is not mentioned at all.
        QTest::addColumn<QList<MockPoint>>("history");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << QList<MockPoint>() << QStringLiteral("模拟考试成绩：还没有模拟考试");
        // The last mock is the latest in time, whatever the order given.
        QTest::newRow("two classes")
            << QList<MockPoint>{{ExamClass::A, 3000, 0.6, false, std::nullopt},
                                {ExamClass::B, 2000, 0.9, true, std::nullopt},
                                {ExamClass::A, 1000, 0.85, true, std::nullopt}}
            << QStringLiteral("模拟考试成绩：A类 2 次，最近一次答对 60%，不合格；B类 1 次，最近一次答对 90%，合格");
        // The latest mock comes last this time. Its own prediction, 0.62, is shown as 62%, and the
        // 0.4 of the earlier one is left out. Where the latest has no prediction, as in the row
        // above, the bracket is absent.
        QTest::newRow("with the chance predicted")
            << QList<MockPoint>{{ExamClass::A, 1000, 0.85, true, 0.4}, {ExamClass::A, 3000, 0.7, false, 0.62}}
            << QStringLiteral("模拟考试成绩：A类 2 次，最近一次答对 70%，不合格（考前预测通过概率 62%）");
    }

    void mockHistoryIsDescribed()
    {
        QFETCH(QList<MockPoint>, history);
        QFETCH(QString, description);
        QCOMPARE(mockHistoryDescription(history), description);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
