/*
 * Builds the application's windows over a temporary folder holding a generated question bank, then
 * measures the controls and the text they draw at several text sizes, window sizes and themes. The
 * layout tests gather the findings of layoutFaults from page after page, so one failure lists them
 * together. Text size and theme belong to the application and not to a window, so they are put
 * back after each test. What a window should remember is written through LearningMemory before it
 * is built, or read from a second window on the same folder. Text sizes and window places are also
 * tested as plain functions from tables of rows.
 */
#include "ExamTestBanks.h"
#include "LayoutCheck.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/TextSize.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/WindowPlace.h"
#include "app/uExam.h"
#include "app/widgets/ReadinessCharts.h"
#include "app/widgets/WrappingAnswer.h"
#include "practice/LearningMemory.h"
#include "practice/ProgressStore.h"
#include "practice/Settings.h"
#include "practice/StudyDay.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The width limit in the layout tests is the larger of this and the asked width. Asked for 903 or
// 900, a window may still grow to 1024; asked for 1024, it may not grow at all.
constexpr int SmallScreenWidth = 1024;

// Shows each page of the main window in turn and collects what is wrong on it.
QStringList mainWindowFaults(MainWindow& window)
{
    QStringList faults;
    // The page control is looked up once and the three pages by their object names, so a renamed
    // page has to be renamed in the list below as well.
    auto* pages = findControl<QTabWidget>(&window, "PageControl1");
    for (const char* name : {"TabSheet1", "tsProgress", "TabSheet3"}) {
        pages->setCurrentWidget(findControl<QWidget>(&window, name));
        // Changing the page posts layout requests; they have to be handled before the controls are
        // measured, or the geometry would be that from before the change.
        QApplication::processEvents();
        // The whole window is measured and not just the page, so a fault outside the pages can
        // turn up once under each page name.
        for (const QString& fault : layoutFaults(&window))
            faults << QStringLiteral("%1: %2").arg(QLatin1String(name), fault);
    }
    // Leaves the first page in front, so the caller goes on from a known page.
    pages->setCurrentIndex(0);
    return faults;
}

} // namespace

// The windows as they are laid out at each text size and on a small screen,
// where they open, and how the text size is chosen and kept.
class WindowLayoutTest : public QObject
{
    Q_OBJECT

private:
    // Replaced in init(), which Qt Test runs before each data row too. Replacing it deletes the
    // previous folder, so no record passes from one row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->path(); }

    // A mock of each class on days apart, so that the history chart has its
    // lines and its whole legend, over a new year, so that its axis has its
    // widest labels; and the theme kept for the window.
    void keepMocksAndTheme(const QString& theme)
    {
        // Lives only inside this method, so the store has been let go when the test builds its
        // window on the same folder. Call this before the window is built, since a window takes
        // its theme as it starts.
        LearningMemory memory(dataFolder(), LearningMemory::systemClock());
        memory.open();
        const QDate lastYear = QDate::currentDate().addYears(-1);
        // Noon leaves room for a change of clocks: adding whole days of 24 hours may shift the
        // time by an hour, but the date stays the intended one.
        const qint64 first = QDateTime(QDate(lastYear.year(), 12, 26), QTime(12, 0)).toMSecsSinceEpoch();
        for (const ExamRules& rules : ExamClasses) {
            MockRecord mock;
            mock.examClass = QString(QLatin1Char(rules.letter));
            // The class's numeric value sets the distance, three days for each step. A value of 0
            // gives 26 December, 1 gives 29 December and 2 gives 1 January, which carries the axis
            // over the new year.
            mock.startedAtMs = first + 3 * int(rules.examClass) * StudyDay::DayMs;
            mock.total = rules.questions;
            // The score lies exactly on the pass mark, which agrees with the passed flag set
            // below.
            mock.score = rules.passMark;
            mock.passed = true;
            memory.recordMock(mock);
        }
        memory.setSetting(Settings::Theme, theme);
    }

    // A bank whose first question has a long text and a figure, with a few
    // answers given so that the progress page shows its pictures.
    void answerSomeQuestions(WindowUnderTest& w)
    {
        // Starts a practice pass, so that a question is shown before the first answer is picked.
        w.click("btPractice");
        // Picks the first radio button whether or not it is right, since the pictures need answers
        // and not good ones. The questions met here must be ones answered by radio buttons.
        for (int i = 0; i < 3; ++i) {
            w.click(w.control<QRadioButton>("rbA"));
            w.click("btCommit");
            w.click("btNext");
        }
    }

private Q_SLOTS:
    void init()
    {
        // The bank has to be in the folder before a window is built on it, so it is written here
        // and not in the tests.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), layoutBank(40, 10));
    }
    void cleanup()
    {
        // Runs after a failed test as well. Without it a row at 200% or in the dark theme would
        // decide how the next test's window starts.
        applyTextSize(100);
        Theme::apply(Theme::Choice::Light);
    }

    void mainWindowHoldsAtEveryTextSize_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("theme");
        // Each text size is tried in both themes and in two window sizes, which makes four rows
        // for each size. The doubled percent sign in the row names prints one, as in "150% on
        // 1024x600, dark".
        for (const char* theme : {"light", "dark"}) {
            for (const int percent : TextSizes) {
                QTest::addRow("%d%% in the form's size, %s", percent, theme)
                    << percent << QSize(903, 613) << QString::fromLatin1(theme);
                QTest::addRow("%d%% on 1024x600, %s", percent, theme)
                    << percent << QSize(1024, 600 - 30) << QString::fromLatin1(theme);
            }
        }
    }

    // No control covers another, none cuts its text, none is cut at the side
    // of its page; what does not fit the height scrolls. The charts' labels
    // and legends are seen as texts of their own.
    void mainWindowHoldsAtEveryTextSize()
    {
        QFETCH(int, percent);
        QFETCH(QSize, size);
        QFETCH(QString, theme);
        // Must come before the window is built: the palette compared just below is the one the
        // window chose at its start.
        keepMocksAndTheme(theme);
        WindowUnderTest w(dataFolder());
        QCOMPARE(ThemeColours::isDark(QApplication::palette()), theme == u"dark");
        answerSomeQuestions(w);
        // The size is chosen through the combo box and not by applyTextSize, so the control's own
        // wiring is tested too.
        auto* sizes = w.control<QComboBox>("cbFontSize");
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("%1%").arg(percent)));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand as if an entry had been picked.
        emit sizes->activated(sizes->currentIndex());
        // The base font is 12 pixels, and adding 50 before the integer division rounds to the
        // nearest pixel. At 125 this is (1500 + 50) / 100 = 15.
        QCOMPARE(QApplication::font().pixelSize(), (12 * percent + 50) / 100);
        // Resized only after the text has grown, since the larger font may raise the minimum size
        // that the resize runs into.
        w.window().resize(size);
        // The window's minimum follows the pages' in posted events.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // Nothing makes the window wider than a small screen.
        QVERIFY2(w.window().width() <= std::max(size.width(), SmallScreenWidth),
                 qPrintable(QString::number(w.window().width())));
        const QStringList faults = mainWindowFaults(w.window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The legend is painted by the chart and has no label of its own to look up, so the texts
        // it reports as drawn are searched. The line for class C depends on the mocks kept before
        // the start.
        QStringList legend;
        for (const DrawnText& text : w.control<MockHistoryView>("chHistory")->drawnTexts())
            legend << text.text;
        QVERIFY2(legend.contains(QStringLiteral("C类及格线")), qPrintable(legend.join(u' ')));
    }

    void examWindowHoldsAtEveryTextSize_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size");
        // Fewer sizes than for the main window: each row walks through three pages of an exam.
        for (const int percent : {100, 150, 200}) {
            QTest::addRow("%d%% in the form's size", percent) << percent << QSize(900, 640);
            QTest::addRow("%d%% on 1024x600", percent) << percent << QSize(1024, 600 - 30);
        }
    }

    // The start page, the paper and the result, opened from the main window.
    void examWindowHoldsAtEveryTextSize()
    {
        QFETCH(int, percent);
        QFETCH(QSize, size);
        WindowUnderTest w(dataFolder());
        // Set before the exam window exists, so that window is created with the size already in
        // force.
        applyTextSize(percent);
        QApplication::processEvents();
        w.click("btExam");
        // The exam window is a child of the main window and is found by its type. The check for
        // null comes first because the lines after it use the pointer.
        auto* exam = w.window().findChild<TfrmExam*>();
        QVERIFY(exam);
        exam->resize(size);
        // A second driver rooted at the exam window, so that its controls are looked up there and
        // not in the main window.
        WindowDriver driver(exam);
        QApplication::processEvents();
        // The test macros return from the lambda only. A page that fails is recorded, and the
        // pages after it are still visited and checked.
        const auto check = [&](const char* page) {
            // A page shown anew asks for its room in posted events: the
            // window's minimum, then its size.
            for (int turn = 0; turn < 3; ++turn)
                QApplication::processEvents();
            // Makes sure the expected page is in front; otherwise the measurements would pass or
            // fail for a page other than the one named.
            QCOMPARE(driver.control<QStackedWidget>("pgExamPages")->currentWidget()->objectName(), QLatin1String(page));
            QVERIFY2(exam->width() <= std::max(size.width(), SmallScreenWidth),
                     qPrintable(QString::number(exam->width())));
            const QStringList faults = layoutFaults(exam);
            QVERIFY2(faults.isEmpty(), qPrintable(QLatin1String(page) + u'\n' + faults.join(u'\n')));
        };
        check("pgStart");
        driver.click("btStartExam");
        QApplication::processEvents();
        check("pgPaper");
        // The answer is laid ready before the click, because handing in asks for confirmation
        // during the click itself.
        w.dialogs.answerQuestion(true);
        driver.click("btHandIn");
        QApplication::processEvents();
        check("pgResult");
        exam->close();
    }

    void controlsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("leftOf"); // else above
        // Names the row after what it claims, for example "btLoad left of btLoadImg", so a failure
        // reads as a sentence.
        const auto row = [](const char* first, const char* second, bool leftOf) {
            QTest::addRow("%s %s %s", first, leftOf ? "left of" : "above", second)
                << QString::fromLatin1(first) << QString::fromLatin1(second) << leftOf;
        };
        // The pairs form chains: when each neighbour holds, the whole row from btLoad to
        // btSaveHardList is in order. A control put between two others needs both of its pairs
        // here.
        row("btLoad", "btLoadImg", true);
        row("btLoadImg", "btExam", true);
        row("btExam", "btPractice", true);
        row("btPractice", "cbCalAll", true);
        row("cbCalAll", "btSaveHardList", true);
        row("Label1", "edLable", true);
        row("edLable", "btCoutList", true);
        row("btCoutList", "btLast", true);
        row("btLast", "btNext", true);
        row("btNext", "edSearch", true);
        // From here on some pairs stand above one another. Label1, Label2, cbMode, mmRemark, the
        // four radio buttons and lbProgress make one chain down the page.
        row("Label1", "Label2", false);
        row("edSearch", "cbShowRight", false);
        row("btLast", "btCommit", false);
        row("cbMode", "cbChapter", true);
        row("cbChapter", "cbMemorise", true);
        row("cbMemorise", "btFavorite", true);
        row("Label2", "cbMode", false);
        row("cbMode", "mmRemark", false);
        row("mmRemark", "Image1", true);
        row("mmRemark", "rbA", false);
        row("rbA", "rbB", false);
        row("rbB", "rbC", false);
        row("rbC", "rbD", false);
        row("rbD", "lbProgress", false);
        row("PageControl1", "Panel1", false);
    }

    // Read left to right, top to bottom, at the smallest and the largest text.
    void controlsKeepTheirOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, leftOf);
        WindowUnderTest w(dataFolder());
        // Both sizes are tried in one window, so the second pass also shows that the order
        // survives a change of size while the window is open.
        for (const int percent : {TextSizes.front(), TextSizes.back()}) {
            applyTextSize(percent);
            QApplication::processEvents();
            w.window().resize(1024, 570);
            QApplication::processEvents();
            const QWidget* a = w.control(first.toLatin1().constData());
            const QWidget* b = w.control(second.toLatin1().constData());
            // The controls may have different parents, and positions within different parents
            // cannot be compared. Mapping both to the window gives them one origin.
            const QRect ra(a->mapTo(&w.window(), QPoint()), a->size());
            const QRect rb(b->mapTo(&w.window(), QPoint()), b->size());
            // QRect's right and bottom are the last pixel inside, so the strict comparison lets
            // two controls touch but not overlap. A control at 10 with a width of 20 ends at 29,
            // and a neighbour starting at 30 passes.
            if (leftOf)
                QVERIFY2(ra.right() < rb.left(), qPrintable(QStringLiteral("at %1%").arg(percent)));
            else
                QVERIFY2(ra.bottom() < rb.top(), qPrintable(QStringLiteral("at %1%").arg(percent)));
        }
    }

    // The answers' radio and check indicators grow with the text, so that
    // they stay as easy to see and to hit as the text beside them.
    void answerIndicatorsGrowWithTheText()
    {
        WindowUnderTest w(dataFolder());
        // Handles the posted font change before measuring, since the rectangles would otherwise be
        // those of the previous text size.
        const auto indicators = [&w] {
            QApplication::processEvents();
            return std::pair(w.control<WrappingRadioButton>("rbA")->indicatorRect().size(),
                             w.control<WrappingCheckBox>("cbA")->indicatorRect().size());
        };
        applyTextSize(100);
        const auto [radio, check] = indicators();
        // An empty size doubled is still empty, so without this check the comparisons below could
        // pass with no indicator at all.
        QVERIFY(!radio.isEmpty() && !check.isEmpty());
        applyTextSize(200);
        const auto [radioLarge, checkLarge] = indicators();
        QCOMPARE(radioLarge, radio * 2);
        QCOMPARE(checkLarge, check * 2);
    }

    void textSizeSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("to");
        QTest::newRow("larger") << 100 << 1 << 125;
        QTest::newRow("larger at the largest") << 200 << 1 << 200;
        QTest::newRow("smaller") << 150 << -1 << 125;
        QTest::newRow("smaller at the smallest") << 100 << -1 << 100;
        // Zero steps does not mean staying put: it goes back to 100 from wherever the size is.
        QTest::newRow("back to 100") << 175 << 0 << 100;
        // 130 is not among the sizes and counts as 100, so one step up gives 125 and not the next
        // size above 130.
        QTest::newRow("from a size that is none") << 130 << 1 << 125;
    }

    void textSizeSteps()
    {
        QFETCH(int, from);
        QFETCH(int, steps);
        QFETCH(int, to);
        QCOMPARE(steppedTextSize(from, steps), to);
    }

    void textSizeKeptInTheSettings_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("percent");
        QTest::newRow("a size") << "175" << 175;
        QTest::newRow("nothing") << "" << 100;
        // A number that is not one of the offered sizes falls back to 100, not to the nearest
        // size.
        QTest::newRow("not a size") << "130" << 100;
        QTest::newRow("not a number") << "large" << 100;
    }

    void textSizeKeptInTheSettings()
    {
        QFETCH(QString, kept);
        QFETCH(int, percent);
        // Goes the way of a kept setting: a map of names to texts is read for the setting, and the
        // result is turned into an offered size.
        QCOMPARE(textSizeFrom(Settings::read({{QLatin1String(Settings::TextSize.name), kept}}, Settings::TextSize)),
                 percent);
    }

    // Ctrl+= / Ctrl+- / Ctrl+0 in the main window and in the exam window
    // step the text of both; the size is there again at the next start.
    void textSizeKeys()
    {
        {
            // The block ends this window's life before the second one is built, so the second is a
            // real new start on the same folder.
            WindowUnderTest w(dataFolder());
            QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
            auto* sizes = w.control<QComboBox>("cbFontSize");
            QTest::keyClick(&w.window(), Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(sizes->currentText(), QStringLiteral("125%"));
            QCOMPARE(QApplication::font().pixelSize(), 15);
            // One step up and one down from 125 come back to 125, so the two keys undo each other.
            QTest::keyClick(&w.window(), Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(&w.window(), Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(sizes->currentText(), QStringLiteral("125%"));
            QTest::keyClick(&w.window(), Qt::Key_0, Qt::ControlModifier);
            QCOMPARE(sizes->currentText(), QStringLiteral("100%"));

            w.click("btExam");
            auto* exam = w.window().findChild<TfrmExam*>();
            QVERIFY(exam);
            QVERIFY(QTest::qWaitForWindowExposed(exam));
            QTest::keyClick(exam, Qt::Key_Equal, Qt::ControlModifier);
            QTest::keyClick(exam, Qt::Key_Equal, Qt::ControlModifier);
            QCOMPARE(sizes->currentText(), QStringLiteral("150%"));
            // The windows take the application's font from its posted event.
            QApplication::processEvents();
            QCOMPARE(w.window().font().pixelSize(), 18);
            QCOMPARE(exam->font().pixelSize(), 18);
            // The remaining time is set at twice the text size: 18 pixels at 150% give 36. It has
            // to follow the keys although its font is its own.
            QCOMPARE(findControl<QLabel>(exam, "lbTimeLeft")->font().pixelSize(), 36);
            exam->close();
            w.window().close();
        }
        // Puts the application back to 100% first. The 150% found afterwards can then only come
        // from the kept setting and not from the font still in force.
        applyTextSize(100);
        WindowUnderTest again(dataFolder());
        QCOMPARE(again.control<QComboBox>("cbFontSize")->currentText(), QStringLiteral("150%"));
        QCOMPARE(QApplication::font().pixelSize(), 18);
    }

    void placeOnTheScreens_data()
    {
        QTest::addColumn<std::optional<QRect>>("left");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("place");
        // The places are those of the window without its frame. With the frame the window is 912 ×
        // 448, centred at 56, 61; adding 4 on the left and 30 on top gives 60, 91.
        QTest::newRow("first start: centred") << std::optional<QRect>() << QSize(904, 414) << QRect(60, 91, 904, 414);
        QTest::newRow("first start, larger than the screen: the screen")
            << std::optional<QRect>() << QSize(1806, 1226) << QRect(4, 30, 1016, 536);
        QTest::newRow("where it was left")
            << std::optional(QRect(100, 80, 600, 400)) << QSize(903, 613) << QRect(100, 80, 600, 400);
        QTest::newRow("left on the second screen")
            << std::optional(QRect(1200, 100, 600, 400)) << QSize(903, 613) << QRect(1200, 100, 600, 400);
        // The kept size stays and only the position moves. The furthest left edge is 1024 − 4 −
        // 600 = 420 and the furthest top edge is 570 − 4 − 400 = 166.
        QTest::newRow("left partly off the screen: pulled in")
            << std::optional(QRect(900, 300, 600, 400)) << QSize(903, 613) << QRect(420, 166, 600, 400);
        QTest::newRow("left on a screen that is gone: centred")
            << std::optional(QRect(3000, 100, 600, 400)) << QSize(600, 400) << QRect(212, 98, 600, 400);
        // The most that fits inside the frame is 1024 − 8 = 1016 by 570 − 34 = 536, starting at 4,
        // 30.
        QTest::newRow("left larger than the screen: made to fit")
            << std::optional(QRect(10, 40, 1500, 900)) << QSize(903, 613) << QRect(4, 30, 1016, 536);
    }

    // On a 1024 × 570 screen beside a 1280 × 1024 one, with a frame of 4
    // pixels and a title bar of 30.
    void placeOnTheScreens()
    {
        QFETCH(std::optional<QRect>, left);
        QFETCH(QSize, wanted);
        QFETCH(QRect, place);
        const QRect home(0, 0, 1024, 570);
        // The second screen begins where the first ends, at 1024, so a left edge of 1200 lies on
        // it and 3000 lies on neither.
        const QList<QRect> screens{home, QRect(1024, 0, 1280, 1024)};
        QCOMPARE(::windowPlace(left, wanted, home, screens, QMargins(4, 30, 4, 4)), place);
    }

    void placeText_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<std::optional<QRect>>("place");
        // A negative position is valid, as a screen may lie left of or above the main one.
        QTest::newRow("a place") << "10,-20,300,200" << std::optional(QRect(10, -20, 300, 200));
        QTest::newRow("nothing") << "" << std::optional<QRect>();
        QTest::newRow("three numbers") << "1,2,3" << std::optional<QRect>();
        // A width of zero makes the whole text count as no place.
        QTest::newRow("no size") << "1,2,0,5" << std::optional<QRect>();
        QTest::newRow("not numbers") << "a,b,c,d" << std::optional<QRect>();
    }

    void placeText()
    {
        QFETCH(QString, kept);
        QFETCH(std::optional<QRect>, place);
        QCOMPARE(placeFrom(kept), place);
        // A valid place must also survive being written and read again. The leading colons are
        // needed because this test has the same name as the function and would hide it.
        if (place)
            QCOMPARE(placeFrom(::placeText(*place)), place);
    }

    // The first start opens inside the screen; the next one where the window
    // was left.
    void windowOpensInsideTheScreenThenWhereLeft()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Declared outside the block, since both windows are given the same dialogs.
        FakeDialogs dialogs;
        {
            MainWindow window(dataFolder(), dialogs);
            window.show();
            QApplication::processEvents();
            QVERIFY2(screen.contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3×%4")
                                    .arg(window.x())
                                    .arg(window.y())
                                    .arg(window.width())
                                    .arg(window.height())));
            QCOMPARE(window.frameGeometry().center(), screen.center());
            // Sets the area without the frame, which is also what geometry() returns below. The
            // numbers differ from the centred first place, so opening centred again would fail the
            // test.
            window.setGeometry(2, 30, 796, 420);
            window.close();
        }
        MainWindow again(dataFolder(), dialogs);
        again.show();
        QCOMPARE(again.geometry(), QRect(2, 30, 796, 420));
    }
};

// Provides main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowLayoutTest)
#include "tst_window_layout.moc"
