/*
 * Runs the main window against a temporary data folder and checks what a user would see: texts,
 * colours, enabled states, focus, dialogs and the bytes of saved files. Each test first puts the
 * folder into the state it needs, with makeDataFolder or by leaving it absent, and only then
 * builds a WindowUnderTest, because construction already loads the files and shows the window.
 * From there it clicks controls by name and compares the result, reading reported boxes from the
 * dialogs member. The folder is the state tests share, and init replaces it before each run.
 * Answers are looked up by their text, since the slot an answer lands in is not fixed.
 */
#include "SampleQuestion.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "app/OpenFileDialog.h"
#include "app/ThemeColours.h"
#include "app/widgets/CoverageGrid.h"
#include "app/widgets/ReadinessCharts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

// The colours of a right and a wrong answer in the application's palette.
QColor rightColour()
{
    // The palette is read at each call, so the colour belongs to the theme in force at that
    // moment. A caller that stores the result, as a data row does, relies on the application
    // palette staying the same until the comparison.
    return ThemeColours::forPalette(QApplication::palette()).right;
}

QColor wrongColour()
{
    return ThemeColours::forPalette(QApplication::palette()).wrong;
}

// Reads the colour from the control's palette, not from painted pixels. A control without a colour
// of its own inherits one, which is why the tests expect an uncoloured answer to equal the
// window's own WindowText colour.
QColor textColour(const QWidget* control)
{
    return control->palette().color(QPalette::WindowText);
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data runs once
// to fill the table for the slot of the same name, which then runs once for each row. A test and
// its table must therefore keep matching names and matching column names and types, or QFETCH
// fails at run time.
class WindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test recognises this name and the next by spelling: initTestCase runs once before the
    // first test, init before every test and before every data row.
    void initTestCase();
    void init();

    void controlsCarryTheirNames();
    void controlsStandWhereTheyBelong_data();
    void controlsStandWhereTheyBelong();
    void windowTitleAndIcon();
    void windowFrameAndResize();
    void windowFont();
    void readOnlyBoxesAndMemos();
    void startWithoutDataFolderShowsTheSampleQuestion();
    void startWithBankAndHardList();
    void stepping_data();
    void stepping();
    void submitColoursTheSelectedSlot_data();
    void submitColoursTheSelectedSlot();
    void submitWithoutSelectionResetsColours();
    void newQuestionClearsSelection();
    void toggleKeepsHardListAndRemoveDropsCurrentEntry();
    void practiseEmptiesHardList();
    void saveWritesEveryEntryWithCrLf();
    void saveOfEmptyListWritesNothing();
    void saveIntoMissingFolderShowsError();
    void unreadableFileAtStart_data();
    void unreadableFileAtStart();
    void hints();
    void typedQuestionTextStaysUntilAnotherQuestion();
    void erasedQuestionTextComesBack_data();
    void erasedQuestionTextComesBack();
    void bankWithoutQuestionsSaysSo_data();
    void bankWithoutQuestionsSaysSo();
    void brokenLinesNamedOnce();
    void keyThatIsNoKey();
    void hardListEntryNotInTheBank();
    void longQuestionShowsItsBeginning();
    void answerWithAmpersand();
    void hiddenPageAndPageSwitchingKeys();
    void tabOrder();

private:
    // The path is only put together here and nothing is created. Until makeDataFolder has run, it
    // names a folder that does not exist, which is the state several tests start from. It needs
    // m_dir, so it must not be called from a _data slot: those run before the init of their own
    // rows.
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    // The hard list is a pointer so that a missing file and an empty file stay different cases:
    // null writes no hald.txt, while a pointer to an empty array writes one without content.
    void makeDataFolder(const QByteArray& bank, const QByteArray* hardList = nullptr);

    // Owns the folder of the current run. It is null until the first init, and QTemporaryDir
    // deletes the folder from disk when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTEST_MAIN creates the QApplication but runs none of the application's own start-up, so the
// identity is applied here. windowTitleAndIcon reads the application-wide display name and icon
// and sets neither itself.
void WindowTest::initTestCase()
{
    applyAppIdentity();
}

// Assigning the new object destroys the previous QTemporaryDir and with it the files of the
// previous run, so no row can see what an earlier one saved. The data subfolder is left out on
// purpose, as its absence is a case of its own.
void WindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Call this once at most in a test and before the window is built: mkdir fails for a folder that
// is already there, and a window built earlier has already done its first load. A failed QVERIFY
// marks the test as failed but returns only from this helper.
void WindowTest::makeDataFolder(const QByteArray& bank, const QByteArray* hardList)
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
    if (hardList)
        TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), *hardList);
}

// Guards the object names, by which the other tests find their controls. The template argument of
// each lookup also fixes the control's type, so replacing a class fails here as well as renaming
// an object.
void WindowTest::controlsCarryTheirNames()
{
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    QCOMPARE(form.objectName(), QStringLiteral("frmMain"));
    const QList<QPair<QObject*, const char*>> fields = {
        {findControl<QFrame>(&form, "Panel1"), "Panel1"},
        {findControl<QPushButton>(&form, "btLoad"), "btLoad"},
        {findControl<QTabWidget>(&form, "PageControl1"), "PageControl1"},
        {findControl<QWidget>(&form, "TabSheet1"), "TabSheet1"},
        {findControl<QWidget>(&form, "TabSheet2"), "TabSheet2"},
        {findControl<QWidget>(&form, "TabSheet3"), "TabSheet3"},
        {findControl<QPushButton>(&form, "btPractice"), "btPractice"},
        {findControl<WrappingRadioButton>(&form, "rbA"), "rbA"},
        {findControl<WrappingRadioButton>(&form, "rbB"), "rbB"},
        {findControl<WrappingRadioButton>(&form, "rbC"), "rbC"},
        {findControl<WrappingRadioButton>(&form, "rbD"), "rbD"},
        {findControl<QPushButton>(&form, "btLast"), "btLast"},
        {findControl<QPushButton>(&form, "btNext"), "btNext"},
        {findControl<QPushButton>(&form, "btCommit"), "btCommit"},
        {findControl<QLineEdit>(&form, "edLable"), "edLable"},
        {findControl<QLabel>(&form, "Label1"), "Label1"},
        {findControl<QPlainTextEdit>(&form, "mmRemark"), "mmRemark"},
        {findControl<FigureView>(&form, "Image1"), "Image1"},
        {findControl<QPushButton>(&form, "btSaveHardList"), "btSaveHardList"},
        {findControl<ListMemo>(&form, "mmAllList"), "mmAllList"},
        {findControl<OpenFileDialog>(&form, "OpenDialog1"), "OpenDialog1"},
        {findControl<QCheckBox>(&form, "cbCalAll"), "cbCalAll"},
        {findControl<QPushButton>(&form, "btLoadImg"), "btLoadImg"},
        {findControl<QLabel>(&form, "Label2"), "Label2"},
        {findControl<QLineEdit>(&form, "edCurNo"), "edCurNo"},
        {findControl<QPushButton>(&form, "btCoutList"), "btCoutList"},
        {findControl<ListMemo>(&form, "mmHardList"), "mmHardList"},
        {findControl<QPlainTextEdit>(&form, "Memo1"), "Memo1"},
        {findControl<QLabel>(&form, "lbFontSize"), "lbFontSize"},
        {findControl<QComboBox>(&form, "cbFontSize"), "cbFontSize"},
        {findControl<QLabel>(&form, "lbTheme"), "lbTheme"},
        {findControl<QComboBox>(&form, "cbTheme"), "cbTheme"},
        {findControl<QLabel>(&form, "lbDataFolder"), "lbDataFolder"},
        {findControl<QPushButton>(&form, "btExam"), "btExam"},
        {findControl<WrappingCheckBox>(&form, "cbA"), "cbA"},
        {findControl<WrappingCheckBox>(&form, "cbB"), "cbB"},
        {findControl<WrappingCheckBox>(&form, "cbC"), "cbC"},
        {findControl<WrappingCheckBox>(&form, "cbD"), "cbD"},
        {findControl<QLabel>(&form, "lbMultiple"), "lbMultiple"},
        {findControl<QLabel>(&form, "lbFeedback"), "lbFeedback"},
        {findControl<QComboBox>(&form, "cbMode"), "cbMode"},
        {findControl<QComboBox>(&form, "cbChapter"), "cbChapter"},
        {findControl<QCheckBox>(&form, "cbMemorise"), "cbMemorise"},
        {findControl<QPushButton>(&form, "btFavorite"), "btFavorite"},
        {findControl<QLineEdit>(&form, "edSearch"), "edSearch"},
        {findControl<QCheckBox>(&form, "cbShowRight"), "cbShowRight"},
        {findControl<QWidget>(&form, "lvSearch"), "lvSearch"},
        {findControl<QLabel>(&form, "lbProgress"), "lbProgress"},
        {findControl<QWidget>(&form, "tsProgress"), "tsProgress"},
        {findControl<QLabel>(&form, "lbRetention"), "lbRetention"},
        {findControl<QWidget>(&form, "sbRetention"), "sbRetention"},
        {findControl<QLabel>(&form, "lbNewPerDay"), "lbNewPerDay"},
        {findControl<QWidget>(&form, "sbNewPerDay"), "sbNewPerDay"},
        {findControl<QPushButton>(&form, "btExportProgress"), "btExportProgress"},
        {findControl<QPushButton>(&form, "btImportProgress"), "btImportProgress"},
        {findControl<QPushButton>(&form, "btRecordExam"), "btRecordExam"},
        {findControl<QLabel>(&form, "lbNoAnswers"), "lbNoAnswers"},
        {findControl<QLabel>(&form, "lbPassA"), "lbPassA"},
        {findControl<QLabel>(&form, "lbPassB"), "lbPassB"},
        {findControl<QLabel>(&form, "lbPassC"), "lbPassC"},
        {findControl<QLabel>(&form, "lbWeak"), "lbWeak"},
        {findControl<QListWidget>(&form, "lvWeak"), "lvWeak"},
        {findControl<QPushButton>(&form, "btDrillWeak"), "btDrillWeak"},
        {findControl<QScrollArea>(&form, "saCoverage"), "saCoverage"},
        {findControl<CoverageGrid>(&form, "wgCoverage"), "wgCoverage"},
        {findControl<ChapterBarsView>(&form, "chChapters"), "chChapters"},
        {findControl<MockHistoryView>(&form, "chHistory"), "chHistory"},
        {findControl<QScrollArea>(&form, "saPractice"), "saPractice"},
        {findControl<QWidget>(&form, "wgPractice"), "wgPractice"},
        {findControl<QScrollArea>(&form, "saProgress"), "saProgress"},
        {findControl<QWidget>(&form, "wgProgress"), "wgProgress"},
        {findControl<QScrollArea>(&form, "saAbout"), "saAbout"},
        {findControl<QWidget>(&form, "wgAbout"), "wgAbout"},
        {findControl<QLabel>(&form, "lbFontSize"), "lbFontSize"},
        {findControl<QComboBox>(&form, "cbFontSize"), "cbFontSize"},
        {findControl<QLabel>(&form, "lbTheme"), "lbTheme"},
        {findControl<QComboBox>(&form, "cbTheme"), "cbTheme"},
    };
    // The pointer is checked before it is used, with the name as the failure text. The count of 1
    // then rules out a second object of the same name anywhere below the window, since a lookup by
    // name would otherwise return whichever comes first.
    for (const auto& [field, name] : fields) {
        QVERIFY2(field, name);
        QCOMPARE(field->objectName(), QLatin1String(name));
        QCOMPARE(form.findChildren<QObject*>(QLatin1String(name)).size(), 1);
    }

    // The controls the window is made of, found without its fields: the
    // widgets on the window, on the panel, on the pages and on the pages'
    // scrolling parts, the pages, and the open-file dialog. Each has a name;
    // a new one need not be in the list above, which names those that must be.
    QSet<QString> controls;
    // Only direct children are taken, because deeper levels hold helper widgets that Qt creates
    // inside its own controls and that need no name. The casts give the first elements the common
    // type QWidget*, which the braced list needs for its type to be deduced.
    for (QWidget* parent : {static_cast<QWidget*>(&form), static_cast<QWidget*>(findControl<QFrame>(&form, "Panel1")),
                            findControl<QWidget>(&form, "TabSheet1"), findControl<QWidget>(&form, "TabSheet2"),
                            findControl<QWidget>(&form, "tsProgress"), findControl<QWidget>(&form, "TabSheet3"),
                            findControl<QWidget>(&form, "wgPractice"), findControl<QWidget>(&form, "wgProgress"),
                            findControl<QWidget>(&form, "wgAbout")}) {
        for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            controls.insert(child->objectName());
    }
    // QTabWidget keeps its pages inside an internal stacked widget, so they are nobody's direct
    // child in the loop above and have to be asked for by index.
    for (int page = 0; page < findControl<QTabWidget>(&form, "PageControl1")->count(); ++page)
        controls.insert(findControl<QTabWidget>(&form, "PageControl1")->widget(page)->objectName());
    for (const OpenFileDialog* dialog : form.findChildren<OpenFileDialog*>())
        controls.insert(dialog->objectName());
    // A scroll area puts its content under its viewport, one level below what the direct-child
    // search reaches, so the content widget is fetched explicitly.
    for (const char* area : {"saCoverage", "saPractice", "saProgress", "saAbout"})
        controls.insert(findControl<QScrollArea>(&form, area)->widget()->objectName());
    // The set merges equal names, so it can answer just one question: whether some control had
    // none. An unset object name is an empty string, which compares equal to QString().
    QVERIFY2(!controls.contains(QString()), "a control without a name");
}

// Each row holds a control, its text and whether it can be used when there is no data folder.
// btCoutList is the one disabled row, since removing hard-list entries needs cbCalAll to be
// ticked. A control added here must also be visible on the first page at start.
void WindowTest::controlsStandWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("btLoad") << "btLoad"
                            << "导入习题" << true;
    QTest::newRow("btLoadImg") << "btLoadImg"
                               << "导入图库" << true;
    QTest::newRow("btExam") << "btExam"
                            << "模拟考试" << true;
    QTest::newRow("btPractice") << "btPractice"
                                << "练习" << true;
    QTest::newRow("cbCalAll") << "cbCalAll"
                              << "练习易错题目" << true;
    QTest::newRow("btSaveHardList") << "btSaveHardList"
                                    << "保存易错列表" << true;
    QTest::newRow("Label1") << "Label1"
                            << "试题代码：" << true;
    QTest::newRow("edLable") << "edLable" << SampleQuestion::Code << true;
    QTest::newRow("Label2") << "Label2"
                            << "当前序号：" << true;
    QTest::newRow("edCurNo") << "edCurNo"
                             << "0" << true;
    QTest::newRow("btCoutList") << "btCoutList"
                                << "从易错题目中剔除" << false;
    QTest::newRow("btLast") << "btLast"
                            << "上一题" << true;
    QTest::newRow("btNext") << "btNext"
                            << "下一题" << true;
    QTest::newRow("btCommit") << "btCommit"
                              << "提交" << true;
    QTest::newRow("mmRemark") << "mmRemark" << SampleQuestion::Text << true;
    QTest::newRow("Image1") << "Image1"
                            << "" << true;
    QTest::newRow("rbA") << "rbA" << SampleQuestion::Answers[0] << true;
    QTest::newRow("rbB") << "rbB" << SampleQuestion::Answers[1] << true;
    QTest::newRow("rbC") << "rbC" << SampleQuestion::Answers[2] << true;
    QTest::newRow("rbD") << "rbD" << SampleQuestion::Answers[3] << true;
}

// The start without a data folder: the enabled states are those after the
// first show, the texts are the sample question's.
void WindowTest::controlsStandWhereTheyBelong()
{
    // Despite the name, no position is compared. A control passes when it exists, is visible and
    // has the expected enabled state and text.
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    WindowUnderTest w(dataFolder());
    auto* control = w.window().findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->isEnabled(), enabled);
    // Labels are read directly, so that the test can also make sure no picture has taken the place
    // of the text. Other kinds of control go through the text helper of WindowUnderTest.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->pixmap().isNull());
    } else {
        QCOMPARE(w.text(name.toLatin1().constData()), caption);
    }
}

// The window title and the application's display name are two separate texts and are meant to
// differ. The second and the icon belong to the application, not to the window.
void WindowTest::windowTitleAndIcon()
{
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.window().windowTitle(), QStringLiteral("无线电学习软件"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("业余无线电台题库练习软件"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void WindowTest::windowFrameAndResize()
{
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    QVERIFY(form.maximumSize().width() > 903);
    // The height is measured before resizing, so the test depends on no fixed panel height. With a
    // panel of 100, for example, a window of 1000 by 700 must give the page control the rectangle
    // from 0 to 600 and the panel the one from 600 to 700, with no gap or overlap.
    const int panelHeight = findControl<QFrame>(&form, "Panel1")->height();

    // The page control follows the window; the panel keeps its height along
    // the bottom edge.
    form.resize(1000, 700);
    // Layout work is posted to the event queue, so the geometries can still be the old ones until
    // the events have been handled.
    QApplication::processEvents();
    QCOMPARE(findControl<QFrame>(&form, "Panel1")->geometry(), QRect(0, 700 - panelHeight, 1000, panelHeight));
    QCOMPARE(findControl<QTabWidget>(&form, "PageControl1")->geometry(), QRect(0, 0, 1000, 700 - panelHeight));
}

void WindowTest::windowFont()
{
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    // QFont returns -1 as the pixel size of a font that was set in points, so this also fails if
    // the window font is switched to a point size.
    QCOMPARE(form.font().pixelSize(), 12);
    QCOMPARE(findControl<WrappingRadioButton>(&form, "rbA")->font(), form.font());
    // Whatever family stands in for SimSun, it draws Chinese characters.
    const QFontMetrics metrics(form.font());
    // Every character is looked up separately, and a failure names the family that was really
    // chosen, which differs between machines.
    for (const QChar c : QStringLiteral("无线电学习软件试题代码"))
        QVERIFY2(metrics.inFont(c), qPrintable(QFontInfo(form.font()).family()));
}

void WindowTest::readOnlyBoxesAndMemos()
{
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    // The grey is taken from one read-only box and required of the other, so the exact shade may
    // change. It must differ from the editable memo's background and be a true grey: saturation 0
    // means equal red, green and blue. The lightness limit of 150 out of 255 holds for a light
    // theme only.
    const QColor grey = findControl<QLineEdit>(&form, "edLable")->palette().color(QPalette::Base);
    QCOMPARE(findControl<QLineEdit>(&form, "edCurNo")->palette().color(QPalette::Base), grey);
    QVERIFY(grey != findControl<QPlainTextEdit>(&form, "mmRemark")->palette().color(QPalette::Base));
    QVERIFY(grey.lightness() > 150 && grey.saturation() == 0);
    QVERIFY(findControl<QLineEdit>(&form, "edLable")->isReadOnly()
            && findControl<QLineEdit>(&form, "edCurNo")->isReadOnly());
    QVERIFY(!findControl<QPlainTextEdit>(&form, "mmRemark")->isReadOnly()
            && !findControl<QPlainTextEdit>(&form, "Memo1")->isReadOnly());
    // A question longer than its box, at a large text, scrolls.
    QCOMPARE(findControl<QPlainTextEdit>(&form, "mmRemark")->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(findControl<QPlainTextEdit>(&form, "mmRemark")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(findControl<QPlainTextEdit>(&form, "Memo1")->toPlainText(),
             QStringLiteral("这是本人为了考A证，简单编写的一个学习软件，大家先凑合用下啦。等考试完了再完善。"));
}

// Without a data folder the window starts on the built-in sample question at number 0 and reports
// nothing. The stepping and submit buttons are enabled all the same, in contrast to a start with
// an unreadable file.
void WindowTest::startWithoutDataFolderShowsTheSampleQuestion()
{
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.text("edLable"), SampleQuestion::Code);
    QCOMPARE(w.text("edCurNo"), QStringLiteral("0"));
    for (const char* name : {"btLast", "btNext", "btCommit"})
        QVERIFY2(w.isEnabled(name), name);
    QVERIFY(!w.isEnabled("btCoutList"));
    // The sample question comes up with its first answer already in the wrong-answer colour
    // although nothing is selected; the other three have the plain text colour.
    QCOMPARE(textColour(w.control<WrappingRadioButton>("rbA")), wrongColour());
    const QColor windowText = w.window().palette().color(QPalette::WindowText);
    for (QRadioButton* rb : {w.control<WrappingRadioButton>("rbB"), w.control<WrappingRadioButton>("rbC"),
                             w.control<WrappingRadioButton>("rbD")}) {
        QCOMPARE(textColour(rb), windowText);
        QVERIFY(!rb->isChecked());
    }
    QVERIFY(!w.control<WrappingRadioButton>("rbA")->isChecked());
    QVERIFY(w.lines("mmHardList").isEmpty());
    QVERIFY(w.lines("mmAllList").isEmpty());
    QVERIFY(w.dialogs.messages.isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());
    // Starting must not create the folder as a side effect. saveIntoMissingFolderShowsError relies
    // on the same rule.
    QVERIFY(!QFileInfo::exists(dataFolder()));
}

void WindowTest::startWithBankAndHardList()
{
    // The order is the reverse of the bank's, so stepping through Q3 and then Q2 later proves that
    // the hard list's own order is followed.
    const QByteArray hardList = "[I]Q3\r\n[I]Q2\r\n";
    makeDataFolder(testBank({"Q1", "Q2", "Q3"}), &hardList);
    WindowUnderTest w(dataFolder());

    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目1"));
    QStringList answers = w.answerTexts();
    // The answers may stand in any slot, so both sides are sorted. Sorting goes by character code,
    // which puts 对 (U+5BF9) before 错 (U+9519) and the numerals in the order 一 (U+4E00), 三
    // (U+4E09), 二 (U+4E8C), not in counting order.
    answers.sort();
    QCOMPARE(answers, (QStringList{"对1", "错1一", "错1三", "错1二"}));
    const QColor windowText = w.window().palette().color(QPalette::WindowText);
    for (QRadioButton* rb : {w.control<WrappingRadioButton>("rbA"), w.control<WrappingRadioButton>("rbB"),
                             w.control<WrappingRadioButton>("rbC"), w.control<WrappingRadioButton>("rbD")})
        QCOMPARE(textColour(rb), windowText);
    QCOMPARE(w.lines("mmAllList"), (QStringList{"[I]Q1", "[I]Q2", "[I]Q3"}));
    QCOMPARE(w.lines("mmHardList"), (QStringList{"[I]Q3", "[I]Q2"}));
    QVERIFY(w.dialogs.errors.isEmpty());

    // Ticking the box changes the list being stepped through and sets the number to 0, before the
    // first entry. The first btNext therefore gives number 1 and Q3, not the second entry.
    w.click("cbCalAll");
    QVERIFY(w.control<QCheckBox>("cbCalAll")->isChecked());
    QVERIFY(w.isEnabled("btCoutList"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("0"));
    QCOMPARE(w.lines("mmHardList"), (QStringList{"[I]Q3", "[I]Q2"}));
    w.click("btNext");
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    QCOMPARE(w.text("edLable"), QStringLiteral("Q3"));
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目3"));
    w.click("btNext");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q2"));

    // Unticking goes back to the whole bank at number 1, without the intermediate 0, and leaves
    // the hard list as it was.
    w.click("cbCalAll");
    QVERIFY(!w.control<QCheckBox>("cbCalAll")->isChecked());
    QVERIFY(!w.isEnabled("btCoutList"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    QCOMPARE(w.lines("mmHardList"), (QStringList{"[I]Q3", "[I]Q2"}));
    QVERIFY(w.isEnabled("btLoadImg"));
}

// Three questions are loaded and stepping starts at number 1. Four clicks on btNext go 1, 2, 3, 3,
// 3, and btLast, which steps backwards, stays at 1: the number stops at either end and does not
// wrap.
void WindowTest::stepping_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("code");

    QTest::newRow("next") << QStringList{"btNext"} << "2"
                          << "Q2";
    QTest::newRow("next stops at the last") << QStringList{"btNext", "btNext", "btNext", "btNext"} << "3"
                                            << "Q3";
    QTest::newRow("previous stops at the first") << QStringList{"btLast"} << "1"
                                                 << "Q1";
    QTest::newRow("next then previous") << QStringList{"btNext", "btNext", "btLast"} << "2"
                                        << "Q2";
}

void WindowTest::stepping()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, number);
    QFETCH(QString, code);

    makeDataFolder(testBank({"Q1", "Q2", "Q3"}));
    WindowUnderTest w(dataFolder());
    for (const QString& name : clicks)
        w.click(name.toLatin1().constData());
    QCOMPARE(w.text("edCurNo"), number);
    QCOMPARE(w.text("edLable"), code);
    QCOMPARE(w.control<QLineEdit>("edLable")->toolTip(), "[I]" + code);
    // Dropping the first letter of the code leaves the question's number, so Q2 expects the text
    // 题目2. The test bank has to keep its codes and texts in step for this.
    QCOMPARE(w.text("mmRemark"), "题目" + code.mid(1));
    // Which slot holds the right answer is left open. It is enough that one of them shows it,
    // which proves that the answers moved on together with the text.
    QVERIFY(w.answerButton(rightAnswer(code)));
}

// The colours are worked out when the table is filled, before the window of either row exists. The
// last column is the hard list after submitting: only the wrong answer adds an entry.
void WindowTest::submitColoursTheSelectedSlot_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QStringList>("hardList");

    QTest::newRow("right") << true << rightColour() << QStringList();
    QTest::newRow("wrong") << false << wrongColour() << QStringList{"[I]Q2"};
}

void WindowTest::submitColoursTheSelectedSlot()
{
    QFETCH(bool, right);
    QFETCH(QColor, colour);
    QFETCH(QStringList, hardList);

    makeDataFolder(testBank({"Q1", "Q2"}));
    WindowUnderTest w(dataFolder());
    // Moving to Q2 first makes sure that the recorded entry is that of the question on show and
    // not simply the first of the bank.
    w.click("btNext");
    const QString answer = right ? rightAnswer("Q2") : wrongAnswer("Q2");
    QVERIFY(w.clickAnswer(answer));
    QVERIFY(w.answerButton(answer)->isChecked());
    w.click("btCommit");
    QCOMPARE(textColour(w.answerButton(answer)), colour);
    QVERIFY(w.answerButton(answer)->isChecked());
    QCOMPARE(w.lines("mmHardList"), hardList);

    // Submitting again changes nothing; a right answer after a wrong one turns
    // green, the red slot goes back to the window-text colour and the entry stays.
    w.click("btCommit");
    QCOMPARE(w.lines("mmHardList"), hardList);
    QVERIFY(w.clickAnswer(rightAnswer("Q2")));
    w.click("btCommit");
    QCOMPARE(textColour(w.answerButton(rightAnswer("Q2"))), rightColour());
    // In the row for a right answer this is the very button that has just been checked as green,
    // so going back to the plain colour can be asked of the wrong answer only.
    if (!right)
        QCOMPARE(textColour(w.answerButton(answer)), w.window().palette().color(QPalette::WindowText));
    QCOMPARE(w.lines("mmHardList"), hardList);
    QVERIFY(w.dialogs.errors.isEmpty());
}

// A submit with nothing selected still repaints the answers: the mark the sample question starts
// with disappears, and no entry is recorded, since no answer was given.
void WindowTest::submitWithoutSelectionResetsColours()
{
    WindowUnderTest w(dataFolder());
    QCOMPARE(textColour(w.control<WrappingRadioButton>("rbA")), wrongColour());
    w.click("btCommit");
    QCOMPARE(textColour(w.control<WrappingRadioButton>("rbA")), w.window().palette().color(QPalette::WindowText));
    QVERIFY(w.lines("mmHardList").isEmpty());

    // No sample answer is right: a submit of one adds the sample code.
    w.click("rbC");
    w.click("btCommit");
    QCOMPARE(textColour(w.control<WrappingRadioButton>("rbC")), wrongColour());
    QCOMPARE(w.lines("mmHardList"), QStringList{SampleQuestion::Entry});
}

// After a marked wrong answer, the next question must start with no selection and no colour in any
// slot.
void WindowTest::newQuestionClearsSelection()
{
    makeDataFolder(testBank({"Q1", "Q2"}));
    WindowUnderTest w(dataFolder());
    QVERIFY(w.clickAnswer(wrongAnswer("Q1")));
    w.click("btCommit");
    QCOMPARE(textColour(w.answerButton(wrongAnswer("Q1"))), wrongColour());
    w.click("btNext");
    const QColor windowText = w.window().palette().color(QPalette::WindowText);
    for (QRadioButton* rb : {w.control<WrappingRadioButton>("rbA"), w.control<WrappingRadioButton>("rbB"),
                             w.control<WrappingRadioButton>("rbC"), w.control<WrappingRadioButton>("rbD")}) {
        QVERIFY(!rb->isChecked());
        QCOMPARE(textColour(rb), windowText);
    }
    // The cleared buttons still exclude each other.
    QVERIFY(w.clickAnswer(wrongAnswer("Q2")));
    QVERIFY(w.clickAnswer(rightAnswer("Q2")));
    QVERIFY(!w.answerButton(wrongAnswer("Q2"))->isChecked());
    w.click("btCommit");
    QCOMPARE(textColour(w.answerButton(rightAnswer("Q2"))), rightColour());
}

void WindowTest::toggleKeepsHardListAndRemoveDropsCurrentEntry()
{
    // The middle entry is in lower case to show that entries are kept exactly as the file wrote
    // them, since it is still [i]q2 in every later comparison.
    const QByteArray hardList = "[I]Q1\r\n[i]q2\r\n[I]Q3\r\n";
    makeDataFolder(testBank({"Q1", "Q2", "Q3"}), &hardList);
    WindowUnderTest w(dataFolder());
    QVERIFY(!w.isEnabled("btCoutList"));

    w.click("cbCalAll");
    w.click("btNext");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    w.click("btCoutList");
    QCOMPARE(w.lines("mmHardList"), (QStringList{"[i]q2", "[I]Q3"}));
    // The question stays on show and the number is not changed.
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    // Removing it again finds nothing.
    w.click("btCoutList");
    QCOMPARE(w.lines("mmHardList"), (QStringList{"[i]q2", "[I]Q3"}));

    // The number counts within the shortened list. After Q1 is gone, number 1 would be [i]q2, so
    // stepping to number 2 shows Q3 and passes over the entry that moved up.
    w.click("btNext");
    QCOMPARE(w.text("edCurNo"), QStringLiteral("2"));
    QCOMPARE(w.text("edLable"), QStringLiteral("Q3"));
    w.click("btCoutList");
    QCOMPARE(w.lines("mmHardList"), QStringList{"[i]q2"});
    QVERIFY(w.dialogs.errors.isEmpty());
}

// btPractice starts over: it goes back to number 1 and clears the hard list held by the window,
// while the list of all questions stays filled. Entries not saved before the click are gone from
// the window.
void WindowTest::practiseEmptiesHardList()
{
    const QByteArray hardList = "[I]Q2\r\n";
    makeDataFolder(testBank({"Q1", "Q2"}), &hardList);
    WindowUnderTest w(dataFolder());
    w.click("btNext");
    QCOMPARE(w.text("edCurNo"), QStringLiteral("2"));
    w.click("btPractice");
    QCOMPARE(w.text("edCurNo"), QStringLiteral("1"));
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    QVERIFY(w.lines("mmHardList").isEmpty());
    QCOMPARE(w.lines("mmAllList"), (QStringList{"[I]Q1", "[I]Q2"}));
}

void WindowTest::saveWritesEveryEntryWithCrLf()
{
    makeDataFolder(testBank({"Q1", "Q2", "Q3"}));
    // The file exists but is empty, so the window starts with an empty hard list and the save has
    // to replace an existing file.
    TestFiles::write(dataFolder() + "/hald.txt", "");
    WindowUnderTest w(dataFolder());
    w.click("btNext");
    w.click("btNext");
    // Q3 is answered wrongly before Q1, so the expected file shows that entries are saved in the
    // order they were made, not in bank order. Two clicks on btLast lead from number 3 back to 1.
    QVERIFY(w.clickAnswer(wrongAnswer("Q3")));
    w.click("btCommit");
    w.click("btLast");
    w.click("btLast");
    QVERIFY(w.clickAnswer(wrongAnswer("Q1")));
    w.click("btCommit");
    w.click("btSaveHardList");

    // The whole content is compared byte for byte, so the last line must end in CR LF too and
    // nothing may follow it.
    QCOMPARE(TestFiles::read(dataFolder() + "/hald.txt"), QByteArray("[I]Q3\r\n[I]Q1\r\n"));
    QCOMPARE(w.dialogs.messages, QStringList{"保存完毕!"});
    QVERIFY(w.dialogs.errors.isEmpty());
}

// Saving an empty list is silent: no confirmation and no error. The file is written only after the
// window has started, so the window's list stays empty while the disk has an entry that could be
// lost.
void WindowTest::saveOfEmptyListWritesNothing()
{
    makeDataFolder(testBank({"Q1"}));
    WindowUnderTest w(dataFolder());
    // A file written after the start is not read again, and an empty list never
    // overwrites it.
    TestFiles::write(dataFolder() + "/hald.txt", "[I]Q9\r\n");
    w.click("btSaveHardList");
    QCOMPARE(TestFiles::read(dataFolder() + "/hald.txt"), QByteArray("[I]Q9\r\n"));
    QVERIFY(w.dialogs.messages.isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());
}

void WindowTest::saveIntoMissingFolderShowsError()
{
    WindowUnderTest w(dataFolder());
    // A wrong answer to the sample question provides the entry to save, since an empty list would
    // return without touching the disk and the error would not occur.
    w.click("rbB");
    w.click("btCommit");
    w.click("btSaveHardList");
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(w.dialogs.errors.size(), 1);
    // The error must name the full path in the platform's own separators, so that the user can
    // find the place. The rest of the wording is left free.
    QVERIFY2(w.dialogs.errors.first().contains(QDir::toNativeSeparators(dataFolder() + "/hald.txt")),
             qPrintable(w.dialogs.errors.first()));
    QVERIFY(!QFileInfo::exists(dataFolder()));
    // The window goes on: the list is still there to be saved.
    QCOMPARE(w.lines("mmHardList"), QStringList{SampleQuestion::Entry});
}

// The two files the window reads at start fail in the same way, so one test covers both and the
// row gives only the name.
void WindowTest::unreadableFileAtStart_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::newRow("hald.txt") << "hald.txt";
    QTest::newRow("data.txt") << "data.txt";
}

// A file that opens but fails to read ends the first-show step with the error
// box; the window still appears with the sample question.
void WindowTest::unreadableFileAtStart()
{
    QFETCH(QString, unreadable);

    makeDataFolder(testBank({"Q1"}));
    const QString path = dataFolder() + "/" + unreadable;
    // Whether such a file can be had depends on the system. Where it cannot, the row is skipped
    // and does not count as a failure.
    if (!TestFiles::linkToUnreadableFile(path))
        QSKIP("no file that opens but fails to read here");

    WindowUnderTest w(dataFolder());
    QVERIFY(w.window().isVisible());
    QCOMPARE(w.dialogs.errors.size(), 1);
    QVERIFY2(w.dialogs.errors.first().contains(QDir::toNativeSeparators(path)), qPrintable(w.dialogs.errors.first()));
    QCOMPARE(w.text("edLable"), SampleQuestion::Code);
    QCOMPARE(w.text("edCurNo"), QStringLiteral("0"));
    QCOMPARE(textColour(w.control<WrappingRadioButton>("rbA")), wrongColour());
    // A failed load leaves stepping and submitting disabled. This tells it apart from a start
    // without a data folder, where the same sample question is shown with these buttons enabled.
    for (const char* name : {"btLast", "btNext", "btCommit"})
        QVERIFY2(!w.isEnabled(name), name);
    QVERIFY(w.lines("mmHardList").isEmpty());

    QFile::remove(path);
    // Only the bank has to be written again. In the other row it was readable all along, and a
    // missing hald.txt is no error, so removing the file is enough there.
    if (unreadable == "data.txt")
        TestFiles::write(path, testBank({"Q1"}));
    // Starting practice reads the files again, so the window recovers without a restart. The count
    // of one error below shows that the second load reported nothing.
    w.click("btPractice");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    for (const char* name : {"btLast", "btNext", "btCommit"})
        QVERIFY2(w.isEnabled(name), name);
    QCOMPARE(w.dialogs.errors.size(), 1);
}

void WindowTest::hints()
{
    // Creating the bank and removing it again leaves a data folder without data.txt, a start that
    // shows the sample question. Its code box has no hint, as there is no bank entry to name.
    makeDataFolder(testBank({"Q1"}));
    QDir(dataFolder()).remove("data.txt");
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.control<QLineEdit>("edLable")->toolTip(), QString());
    QCOMPARE(w.control<QCheckBox>("cbCalAll")->toolTip(),
             QStringLiteral("在练习中错误一次的记录到易错题中，选中后会只训练易错题"));

    // The bank appears while the window is open, and btPractice has to pick it up. The hint then
    // gives the entry with its [I] mark, while the box itself shows the bare code.
    TestFiles::write(dataFolder() + "/data.txt", testBank({"Q1"}));
    w.click("btPractice");
    QCOMPARE(w.control<QLineEdit>("edLable")->toolTip(), QStringLiteral("[I]Q1"));
    // The answers' hints name their keys, whatever question is on show.
    const QStringList keys = {"1 / A", "2 / B", "3 / C", "4 / D"};
    const std::array<QRadioButton*, 4> answers
        = {w.control<WrappingRadioButton>("rbA"), w.control<WrappingRadioButton>("rbB"),
           w.control<WrappingRadioButton>("rbC"), w.control<WrappingRadioButton>("rbD")};
    // The hints belong to the slots and not to the answers in them, so they can be compared in a
    // fixed order although the answers themselves cannot.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(answers[i]->toolTip(), keys[i]);
}

void WindowTest::typedQuestionTextStaysUntilAnotherQuestion()
{
    makeDataFolder(testBank({"Q1", "Q2"}));
    WindowUnderTest w(dataFolder());
    w.control<QPlainTextEdit>("mmRemark")->setFocus();
    QTest::keyClicks(w.control<QPlainTextEdit>("mmRemark"), QStringLiteral("note"));
    // The edited text is kept as it came out and compared with later, so the test does not depend
    // on where in the question the typed letters land. Submitting must not put the question back,
    // whereas stepping to another one must.
    const QString typed = w.text("mmRemark");
    QVERIFY(typed.contains(QStringLiteral("note")));
    QVERIFY(w.clickAnswer(rightAnswer("Q1")));
    w.click("btCommit");
    QCOMPARE(w.text("mmRemark"), typed);
    w.click("btNext");
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目2"));
}

// Every show of a question puts its text back into the memo, the same
// question's text included.
void WindowTest::erasedQuestionTextComesBack_data()
{
    // Each row is a different way of showing a question again without leaving it. btLast at number
    // 1 cannot step back but still shows the question, and ticking cbCalAll with an empty hard
    // list keeps the first question on show.
    QTest::addColumn<bool>("withBank");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("text");

    QTest::newRow("上一题 at number 1") << true << QStringList{"btLast"} << QStringLiteral("题目1");
    QTest::newRow("练习") << true << QStringList{"btPractice"} << QStringLiteral("题目1");
    QTest::newRow("check box on and off") << true << QStringList{"cbCalAll", "cbCalAll"} << QStringLiteral("题目1");
    QTest::newRow("check box on, hard list empty") << true << QStringList{"cbCalAll"} << QStringLiteral("题目1");
    QTest::newRow("练习 without a bank") << false << QStringList{"btPractice"} << SampleQuestion::Text;
}

void WindowTest::erasedQuestionTextComesBack()
{
    QFETCH(bool, withBank);
    QFETCH(QStringList, clicks);
    QFETCH(QString, text);

    if (withBank)
        makeDataFolder(testBank({"Q1", "Q2"}));
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.text("mmRemark"), text);
    w.control<QPlainTextEdit>("mmRemark")->setFocus();
    // Ctrl+A and Delete go through the memo's own key handling, as when a user edits. The check
    // for an empty memo afterwards keeps the last comparison from passing on text that was never
    // erased.
    QTest::keyClick(w.control<QPlainTextEdit>("mmRemark"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.control<QPlainTextEdit>("mmRemark"), Qt::Key_Delete);
    QCOMPARE(w.text("mmRemark"), QString());
    for (const QString& name : clicks)
        w.click(name.toLatin1().constData());
    QCOMPARE(w.text("mmRemark"), text);
}

// A bank that exists but gives no question says so in one box at every
// practice start; number 0 and the sample question stay on show.
void WindowTest::bankWithoutQuestionsSaysSo_data()
{
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<QString>("message");

    const QString noQuestion = QStringLiteral("题库中没有试题。");
    const QString utf16
        = noQuestion + QStringLiteral("\n题库文件是 UTF-16 编码，请另存为 UTF-8 或 GBK 编码后重新导入。");
    const QString bank = QString::fromUtf8(testBank({"Q1"}));
    // The arrays begin with the two byte-order marks, and the loop adds each character byte by
    // byte, so the result is the same on any machine. 目 (U+76EE) becomes EE 76 in little endian
    // and 76 EE in big endian. Appending single chars also keeps the zero bytes of ASCII
    // characters, at which a C string would end.
    QByteArray littleEndian("\xFF\xFE");
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : bank) {
        littleEndian += char(c.unicode() & 0xFF);
        littleEndian += char(c.unicode() >> 8);
        bigEndian += char(c.unicode() >> 8);
        bigEndian += char(c.unicode() & 0xFF);
    }
    QTest::newRow("UTF-16 little endian") << littleEndian << utf16;
    QTest::newRow("UTF-16 big endian") << bigEndian << utf16;
    // The mark alone is enough for the longer message with the advice on encoding, even though no
    // text follows it.
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << utf16;
    QTest::newRow("empty file") << QByteArray() << noQuestion;
    // All fields are there except the [I] line, and without that line they make no question.
    QTest::newRow("no [I] line") << QByteArray("[Q]题目\r\n[A]对\r\n[B]错\r\n[C]错\r\n[D]错\r\n[P]\r\n") << noQuestion;
    QTest::newRow("blank lines only") << QByteArray("\r\n \r\n\t\n") << noQuestion;
}

// A UTF-8 bank with one stray byte reads as UTF-8; the box names its line
// once, and again only when the file's broken lines change.
void WindowTest::brokenLinesNamedOnce()
{
    QStringList codes;
    for (int i = 1; i <= 40; ++i)
        codes.append(QStringLiteral("Q%1").arg(i));
    QByteArray bank = testBank(codes);
    // The byte 0x92 can only continue a UTF-8 character, so in front of one it is invalid. replace
    // changes every match, so the last question is used: a text such as 对4 would also be found
    // inside 对40.
    bank.replace(rightAnswer(QStringLiteral("Q40")).toUtf8(), "\x92" + rightAnswer(QStringLiteral("Q40")).toUtf8());
    makeDataFolder(bank);
    WindowUnderTest w(dataFolder());
    const QString box = QStringLiteral("题库文件“%1”第 315 行不是有效的 UTF-8 文字，这些行中认不出的字显示为“\uFFFD”。")
                            .arg(QDir::toNativeSeparators(dataFolder() + QStringLiteral("/data.txt")));
    QCOMPARE(w.dialogs.messages, QStringList{box});
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题目1"));

    // Practice reads the same file again with the same broken line, and the count stays at 1.
    w.click("btPractice");
    QCOMPARE(w.dialogs.messages.size(), 1);

    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank + "[Q]\xff\r\n");
    w.click("btPractice");
    QCOMPARE(w.dialogs.messages.size(), 2);
    QVERIFY2(w.dialogs.messages.last().contains(QStringLiteral("第 315、321 行")),
             qPrintable(w.dialogs.messages.last()));
}

// A "[T]" value that is no key says so, and "提交" then colours and records nothing.
void WindowTest::keyThatIsNoKey()
{
    makeDataFolder("[I]K1\r\n[Q]q\r\n[T]Bad\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n");
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.text("lbFeedback"), QStringLiteral("答案标记“Bad”无法识别"));
    // An answer is selected on purpose: with no selection, a submit would record nothing anyway,
    // and the test would say nothing about the unusable key.
    QVERIFY(w.clickAnswer(QStringLiteral("b")));
    w.click("btCommit");
    for (const char* name : {"rbA", "rbB", "rbC", "rbD"})
        QCOMPARE(w.control<QRadioButton>(name)->palette().color(QPalette::WindowText),
                 w.window().palette().color(QPalette::WindowText));
    QVERIFY(w.lines("mmHardList").isEmpty());
    QCOMPARE(w.text("lbFeedback"), QStringLiteral("答案标记“Bad”无法识别"));
}

// A hard-list entry the bank does not hold: its code, the memo says so, no
// answers, "提交" disabled, and "从易错题目中剔除" removes that very entry.
void WindowTest::hardListEntryNotInTheBank()
{
    // The known entry comes first, so stepping has to get from an ordinary question to the missing
    // one. The later removal then has to hit number 2 and leave number 1 in place.
    const QByteArray hardList("[I]Q1\r\n[I]MC3-9999\r\n");
    makeDataFolder(testBank({"Q1", "Q2"}), &hardList);
    WindowUnderTest w(dataFolder());
    w.click("cbCalAll");
    w.click("btNext");
    QCOMPARE(w.text("edLable"), QStringLiteral("Q1"));
    w.click("btNext");
    QCOMPARE(w.text("edCurNo"), QStringLiteral("2"));
    QCOMPARE(w.text("edLable"), QStringLiteral("MC3-9999"));
    QCOMPARE(w.text("mmRemark"), QStringLiteral("题库中没有这道题：[I]MC3-9999"));
    QCOMPARE(w.answerTexts(), (QStringList{"", "", "", ""}));
    QVERIFY(!w.isEnabled("btCommit"));
    w.click("btCoutList");
    QCOMPARE(w.lines("mmHardList"), QStringList{"[I]Q1"});
}

void WindowTest::bankWithoutQuestionsSaysSo()
{
    QFETCH(QByteArray, bank);
    QFETCH(QString, message);

    makeDataFolder(bank);
    WindowUnderTest w(dataFolder());
    QCOMPARE(w.dialogs.messages, QStringList{message});
    QCOMPARE(w.text("edCurNo"), QStringLiteral("0"));
    QCOMPARE(w.text("edLable"), SampleQuestion::Code);
    QCOMPARE(w.text("mmRemark"), SampleQuestion::Text);

    // Both practice starts read the bank again and report it again, which with the box at start
    // makes three equal messages. They are plain messages: the file could be read, so the list of
    // errors stays empty.
    w.click("btPractice");
    w.click("cbCalAll");
    QCOMPARE(w.dialogs.messages, (QStringList{message, message, message}));
    QCOMPARE(w.text("edLable"), SampleQuestion::Code);
    QVERIFY(w.dialogs.errors.isEmpty());
}

// "&" in an answer is shown as it is and makes no keyboard shortcut; each
// slot's text is its answer.
void WindowTest::answerWithAmpersand()
{
    // Qt takes a single & in a button's text as the mark of a shortcut key, so R&D would show as
    // RD with Alt+D, and && would show as one &. The four answers cover the sign in the middle, at
    // the start and doubled, plus one without it.
    makeDataFolder("[I]Q1\r\n[Q]q\r\n[A]R&D\r\n[B]&b\r\n[C]c&&\r\n[D]d\r\n[P]\r\n");
    WindowUnderTest w(dataFolder());
    QStringList shown;
    for (QRadioButton* rb : {w.control<WrappingRadioButton>("rbA"), w.control<WrappingRadioButton>("rbB"),
                             w.control<WrappingRadioButton>("rbC"), w.control<WrappingRadioButton>("rbD")}) {
        QVERIFY2(rb->shortcut().isEmpty(), qPrintable(rb->text()));
        shown.append(rb->text());
    }
    // The slots are filled in no fixed order. Sorted by character code, & comes first, then the
    // capital R, then the small letters.
    shown.sort();
    QCOMPARE(shown, (QStringList{"&b", "R&D", "c&&", "d"}));
}

// A question longer than the memo shows from its first line.
void WindowTest::longQuestionShowsItsBeginning()
{
    // The six characters repeated 200 times make one paragraph of 1200, which overflows the memo
    // by wrapping alone.
    const QByteArray longQuestion = QString(QStringLiteral("很长的题目。")).repeated(200).toUtf8();
    makeDataFolder("[I]Q1\r\n[Q]" + longQuestion + "\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n[P]\r\n");
    WindowUnderTest w(dataFolder());
    QPlainTextEdit* memo = w.control<QPlainTextEdit>("mmRemark");
    QCOMPARE(memo->toPlainText().toUtf8(), longQuestion);
    // This proves that the text really is longer than the memo; if everything fitted, a scroll
    // position of 0 would mean nothing. The cursor is checked too, because a cursor left at the
    // end would pull the view down once the memo scrolls to it.
    QVERIFY(memo->verticalScrollBar()->maximum() > 0);
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QCOMPARE(memo->textCursor().position(), 0);
}

// TabSheet2 stays in the page control but must be unreachable: its tab is hidden and takes up no
// visible room in the bar, and both ways of switching by keyboard have to pass over it.
void WindowTest::hiddenPageAndPageSwitchingKeys()
{
    WindowUnderTest w(dataFolder());
    QTabWidget* pages = w.control<QTabWidget>("PageControl1");
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("TabSheet1"));
    QCOMPARE(pages->tabText(pages->indexOf(w.control<QWidget>("TabSheet1"))), QStringLiteral("所有习题"));
    QCOMPARE(pages->tabText(pages->indexOf(w.control<QWidget>("TabSheet3"))), QStringLiteral("关于"));
    QVERIFY(!pages->isTabVisible(pages->indexOf(w.control<QWidget>("TabSheet2"))));
    const QRect hiddenTab = pages->tabBar()->tabRect(pages->indexOf(w.control<QWidget>("TabSheet2")));
    QVERIFY(hiddenTab.isEmpty() || !hiddenTab.intersects(pages->tabBar()->rect()));
    QVERIFY(w.control<ListMemo>("mmAllList")->isEnabled() && w.control<ListMemo>("mmHardList")->isEnabled());
    QCOMPARE(w.control<ListMemo>("mmAllList")->width(), 185);
    QCOMPARE(w.control<ListMemo>("mmHardList")->width(), 185);

    // The keys are sent to a control on the page on show, as they would arrive in use, not to the
    // page control. Memo1 matters most here, since a text editor must let Ctrl+Tab through. Going
    // forward, the order is TabSheet1, tsProgress, TabSheet3 and then TabSheet1 again.
    QWidget* focused = w.control<QPushButton>("btNext");
    QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("tsProgress"));
    QTest::keyClick(w.control("sbRetention"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("TabSheet3"));
    QTest::keyClick(w.control<QPlainTextEdit>("Memo1"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("TabSheet1"));
    QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("TabSheet3"));
    // Shift with Tab can reach a widget as Key_Tab or as Key_Backtab, depending on the platform.
    // One step backwards is made with each, and both have to work.
    QTest::keyClick(w.control<QPlainTextEdit>("Memo1"), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentWidget(), w.control<QWidget>("tsProgress"));

    // The arrow keys on the tab bar stop at its ends.
    QTabBar* tabs = pages->tabBar();
    // Each pair is a key and the page expected after it, so the order matters. The loop starts on
    // tsProgress, where the last key above ended. The second Right on TabSheet3 stays there,
    // unlike Ctrl+Tab, which goes round.
    const QList<QPair<Qt::Key, QWidget*>> arrows = {
        {Qt::Key_Left, w.control<QWidget>("TabSheet1")},  {Qt::Key_Right, w.control<QWidget>("tsProgress")},
        {Qt::Key_Right, w.control<QWidget>("TabSheet3")}, {Qt::Key_Right, w.control<QWidget>("TabSheet3")},
        {Qt::Key_Left, w.control<QWidget>("tsProgress")}, {Qt::Key_Left, w.control<QWidget>("TabSheet1")},
    };
    for (const auto& [key, page] : arrows) {
        QTest::keyClick(tabs, key);
        QCOMPARE(pages->currentWidget(), page);
    }
}

void WindowTest::tabOrder()
{
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    // QApplication::focusWidget is null while no window of the application is active, so the
    // window has to be activated before setFocus can be checked.
    QApplication::setActiveWindow(&form);
    findControl<QPushButton>(&form, "btLoad")->setFocus();
    QCOMPARE(QApplication::focusWidget(), findControl<QPushButton>(&form, "btLoad"));
    QList<QWidget*> visited;
    // The focused control is noted before each Tab, so the list begins with btLoad. There are 18
    // stops, and 20 rounds go past the end to show that the order starts again with btLoad and
    // btPractice. If a stop is added, both this count and the expected list must grow.
    for (int i = 0; i < 20; ++i) {
        visited.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The disabled buttons ("收藏" has no question of a bank) and the chapter
    // box outside "章节练习" are passed over, as is the hidden list of search hits; "上一题", "下一题" and "提交"
    // are enabled. Tab enters the four answers once, the arrow keys move among them.
    const QList<QWidget*> expected = {
        findControl<QPushButton>(&form, "btLoad"),
        findControl<QPushButton>(&form, "btPractice"),
        findControl<QPushButton>(&form, "btSaveHardList"),
        findControl<QCheckBox>(&form, "cbCalAll"),
        findControl<QPushButton>(&form, "btLoadImg"),
        findControl<QPushButton>(&form, "btExam"),
        findControl<QTabWidget>(&form, "PageControl1")->tabBar(),
        findControl<WrappingRadioButton>(&form, "rbA"),
        findControl<QPushButton>(&form, "btLast"),
        findControl<QPushButton>(&form, "btNext"),
        findControl<QPushButton>(&form, "btCommit"),
        findControl<QLineEdit>(&form, "edLable"),
        findControl<QPlainTextEdit>(&form, "mmRemark"),
        findControl<QLineEdit>(&form, "edCurNo"),
        findControl<QComboBox>(&form, "cbMode"),
        findControl<QCheckBox>(&form, "cbMemorise"),
        findControl<QLineEdit>(&form, "edSearch"),
        findControl<QCheckBox>(&form, "cbShowRight"),
        findControl<QPushButton>(&form, "btLoad"),
        findControl<QPushButton>(&form, "btPractice"),
    };
    QCOMPARE(visited, expected);

    // "从易错题目中剔除" follows the question number once enabled.
    w.click("cbCalAll");
    findControl<QLineEdit>(&form, "edCurNo")->setFocus();
    QTest::keyClick(findControl<QLineEdit>(&form, "edCurNo"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), findControl<QPushButton>(&form, "btCoutList"));
}

// Supplies main with a QApplication, which widgets need, and runs the slots above. The include
// after it brings in the code moc generates for a Q_OBJECT class defined in a source file, so it
// has to stay below the class and carry this file's name.
QTEST_MAIN(WindowTest)
#include "tst_window.moc"
