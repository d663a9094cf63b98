/*
 * Types keys into the main window and the mock exam window and checks what they change. The table
 * tests bring a window into a known state, set the focus, send the keys and compare one line of
 * text, made by drillState() or examState(), with the line expected. Keys go to the widget that
 * has the focus, so a window has to be made active and its focus settled before anything is typed.
 * Two longer tests go through a whole drill and a whole exam by keyboard alone. Answers sit in
 * slots that the tests look up in the session, not in fixed places.
 */
#include "ExamTestBanks.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "app/ThemeColours.h"
#include "app/uExam.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <utility>

namespace {

// What a key may change on the practice page.
enum class Effect { Nothing, Next, Previous, Commit, Restart, FileDialog, OtherPage };

// The drill as the user sees it, in one line so that a difference reads well.
QString drillState(WindowUnderTest& w)
{
    const MainWindow& form = w.window();
    // With several answers ticked only the last slot would be named, so this line suits questions
    // with a single answer. Slots count from 0 in the session and from 1 in the text.
    QString selected = QStringLiteral("none");
    for (int slot = 0; slot < 4; ++slot) {
        if (form.session().answerSlots()[slot].selected)
            selected = QString::number(slot + 1);
    }
    // Unexpected file dialogs are added to the count, so one that opens without a queued answer
    // changes the text too. Messages and errors are joined for the same reason: a box of either
    // kind shows up as a difference.
    return QStringLiteral("number %1, selected %2, hard list [%3], page %4, file dialogs %5, boxes [%6]")
        .arg(findControl<QLineEdit>(&form, "edCurNo")->text(), selected, w.lines("mmHardList").join(u' '),
             findControl<QTabWidget>(&form, "PageControl1")->currentWidget()->objectName())
        .arg(w.dialogs.fileDialogStarts.size() + w.dialogs.unexpectedFileDialogs)
        .arg((w.dialogs.messages + w.dialogs.errors).join(u' '));
}

// The slot, 0 to 3, that holds a wrong answer of the question on show.
int wrongSlot(const MainWindow& form)
{
    for (int slot = 0; slot < 4; ++slot) {
        if (!form.session().answerSlots()[slot].holdsRightAnswer)
            return slot;
    }
    // No slot holds a wrong answer. The result must not be used as an index before it is checked.
    return -1;
}

// The slot must be 0 to 3, since the array's index is not checked. Slot 2, for example, is rbC.
QRadioButton* answerButton(MainWindow& form, int slot)
{
    return std::array<QRadioButton*, 4>{
        findControl<WrappingRadioButton>(&form, "rbA"), findControl<WrappingRadioButton>(&form, "rbB"),
        findControl<WrappingRadioButton>(&form, "rbC"), findControl<WrappingRadioButton>(&form, "rbD")}[slot];
}

// The check boxes stand in for the radio buttons on questions with several answers, slot for slot:
// slot 2 is cbC.
QCheckBox* tickBox(MainWindow& form, int slot)
{
    return std::array<QCheckBox*, 4>{
        findControl<WrappingCheckBox>(&form, "cbA"), findControl<WrappingCheckBox>(&form, "cbB"),
        findControl<WrappingCheckBox>(&form, "cbC"), findControl<WrappingCheckBox>(&form, "cbD")}[slot];
}

// The widget that shows the answer of the slot, 0 to 3, on the question on show.
QAbstractButton* answerWidget(MainWindow& form, int slot)
{
    // The session decides which of the two sets is in use, so the widget has to be looked up again
    // after a step to another question.
    if (form.session().isMultipleAnswer())
        return tickBox(form, slot);
    return answerButton(form, slot);
}

// A key typed where the focus is, as the keyboard sends it.
void type(MainWindow& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up in the whole application, not just in the given window, which only
    // serves as the target when nothing has the focus. A key can therefore reach another window
    // than the one passed in.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &form, key, modifiers);
}

// A mock exam window on its own, on a clock that stands still.
struct ExamOnScreen
{
    // The clock always returns 5000, so no exam time passes however long a test takes. The last
    // argument is a callback that takes a list of entries and returns their number.
    explicit ExamOnScreen(const QString& dataFolder)
        : window(TestFiles::bankIn(dataFolder), dataFolder, dialogs, ExamSources{[] { return qint64(5000); }, 42},
                 [](const QList<Entry>& entries) { return entries.size(); })
    {
        window.resize(900, 640);
        window.show();
        // Without an active window QApplication::focusWidget() stays null, and setting the focus
        // on a control would have no effect that the tests can see.
        QApplication::setActiveWindow(&window);
    }

    // Declared before the window because members are built in this order and the window's
    // constructor is given the dialogs. It is also destroyed after the window.
    FakeDialogs dialogs;
    TfrmExam window;
};

// The exam as the candidate sees it; "chosen" gives each question's letters.
QString examState(const ExamOnScreen& exam)
{
    const TfrmExam& window = exam.window;
    const ExamSession* session = window.session();
    QString number = QStringLiteral("-");
    QStringList chosen;
    // There is no session before the exam starts. The number is then "-" and the list of choices
    // empty, which gives "question -, chosen , asked 0".
    if (session) {
        number = session->numberText();
        // Each question gives its letters or "-", joined by "|". Five questions with only the
        // second answered by A read "-|A|-|-|-".
        for (qsizetype i = 0; i < session->count(); ++i)
            chosen.append(session->isAnswered(i) ? session->chosen(i).letters() : QStringLiteral("-"));
    }
    return QStringLiteral("page %1, question %2, chosen %3, asked %4, %5")
        .arg(findControl<QStackedWidget>(&window, "pgExamPages")->currentWidget()->objectName(), number,
             chosen.join(u'|'))
        .arg(exam.dialogs.questions.size())
        .arg(window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
}

} // namespace

// Makes the enum usable as a column of a data table. It stands outside the unnamed namespace
// because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(Effect)

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Functions ending in _data fill the table for the test of the same name, which then runs once
    // for each row, with init() before each.
    void keysOnThePracticePage_data();
    void keysOnThePracticePage();
    void answerKeys_data();
    void answerKeys();
    void typingBoxesTakeTheKeys();
    void upAndDownMoveAmongTheAnswers();
    void multipleAnswerQuestionTickedByKeys();
    void hintsNameTheKeys();
    void wholeDrillWithoutTheMouse();
    void keysInTheExamWindow_data();
    void keysInTheExamWindow();
    void examHintsNameTheKeys();
    void wholeExamWithoutTheMouse();

private:
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    void makeDataFolder(const QByteArray& bank);
    // A window on a bank of three questions, active, showing the second.
    std::unique_ptr<WindowUnderTest> openOnSecondQuestion();

    // Renewed by init(), so each row starts without a data folder and builds its own.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void KeyboardTest::initTestCase()
{
    applyAppIdentity();
}

void KeyboardTest::init()
{
    // The data folder is not made here: the tests write different banks, and the window has to
    // find the bank when it is built.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void KeyboardTest::makeDataFolder(const QByteArray& bank)
{
    // mkdir() fails on a folder that already exists, so this can be called once per test. A failed
    // check returns from this helper only, not from the test.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
}

std::unique_ptr<WindowUnderTest> KeyboardTest::openOnSecondQuestion()
{
    // From the second of three questions there is a step in both directions, so neither "next" nor
    // "previous" is stopped by an end of the list.
    makeDataFolder(testBank({"Q1", "Q2", "Q3"}));
    auto w = std::make_unique<WindowUnderTest>(dataFolder());
    QApplication::setActiveWindow(&w->window());
    w->click("btNext");
    // QVERIFY returns without a value and so cannot be used in a function that returns one. A null
    // pointer reports the failure, and the callers check it.
    if (w->text("edCurNo") != QStringLiteral("2"))
        return nullptr;
    return w;
}

void KeyboardTest::keysOnThePracticePage_data()
{
    QTest::addColumn<QString>("focus"); // "" for none, "answer" for the selected answer
    QTest::addColumn<bool>("onAboutPage");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Effect>("effect");

    // Fills the place of the modifiers in the rows that have to reach the last argument,
    // onAboutPage.
    const int none = Qt::NoModifier;
    // The defaults stand for the common case: nothing disabled, no modifier, practice page on
    // show. A row names only what differs.
    auto row = [](const char* name, const char* focus, int key, Effect effect, const char* disabled = "",
                  int modifiers = Qt::NoModifier, bool onAboutPage = false) {
        QTest::newRow(name) << QString::fromLatin1(focus) << onAboutPage << QString::fromLatin1(disabled) << key
                            << modifiers << effect;
    };

    row("right", "", Qt::Key_Right, Effect::Next);
    row("page down", "", Qt::Key_PageDown, Effect::Next);
    row("left", "", Qt::Key_Left, Effect::Previous);
    row("page up", "", Qt::Key_PageUp, Effect::Previous);
    row("enter", "", Qt::Key_Return, Effect::Commit);
    // The Enter key of the number pad has a key code of its own and arrives with the keypad
    // modifier, which must not count as a shortcut modifier such as Ctrl.
    row("keypad enter", "", Qt::Key_Enter, Effect::Commit, "", Qt::KeypadModifier);
    // A key must do no more than its button could: where the button is disabled, the key has no
    // effect either.
    row("right, next disabled", "", Qt::Key_Right, Effect::Nothing, "btNext");
    row("page down, next disabled", "", Qt::Key_PageDown, Effect::Nothing, "btNext");
    row("left, previous disabled", "", Qt::Key_Left, Effect::Nothing, "btLast");
    row("page up, previous disabled", "", Qt::Key_PageUp, Effect::Nothing, "btLast");
    row("enter, submit disabled", "", Qt::Key_Return, Effect::Nothing, "btCommit");
    // Together with Ctrl or Alt these are other shortcuts and must not step through the questions.
    row("ctrl+right", "", Qt::Key_Right, Effect::Nothing, "", Qt::ControlModifier);
    row("alt+page down", "", Qt::Key_PageDown, Effect::Nothing, "", Qt::AltModifier);

    // Enter presses the push button that has the focus.
    row("enter on previous", "btLast", Qt::Key_Return, Effect::Previous);
    row("enter on next", "btNext", Qt::Key_Return, Effect::Next);
    row("enter on submit", "btCommit", Qt::Key_Return, Effect::Commit);
    row("enter on practise", "btPractice", Qt::Key_Return, Effect::Restart);
    row("enter on import", "btLoad", Qt::Key_Enter, Effect::FileDialog, "", Qt::KeypadModifier);
    // Left to itself, a Qt button uses the arrow keys to move the focus to a neighbour. Here they
    // have to step through the questions instead.
    row("right on previous", "btLast", Qt::Key_Right, Effect::Next);
    row("left on submit", "btCommit", Qt::Key_Left, Effect::Previous);

    // Where the focus is on no push button, Enter submits.
    row("enter on an answer", "answer", Qt::Key_Return, Effect::Commit);
    row("right on an answer", "answer", Qt::Key_Right, Effect::Next);
    row("page up on an answer", "answer", Qt::Key_PageUp, Effect::Previous);
    row("enter on the check box", "cbCalAll", Qt::Key_Return, Effect::Commit);
    row("enter on the number", "edCurNo", Qt::Key_Return, Effect::Commit);
    row("left on the number", "edCurNo", Qt::Key_Left, Effect::Previous);

    // The question memo takes typing; the tab bar moves among its pages.
    row("right in the question", "mmRemark", Qt::Key_Right, Effect::Nothing);
    row("page down in the question", "mmRemark", Qt::Key_PageDown, Effect::Nothing);
    row("enter in the question", "mmRemark", Qt::Key_Return, Effect::Nothing);
    row("right on the tab bar", "tabBar", Qt::Key_Right, Effect::OtherPage);
    // The tab bar uses the left and right arrows but not Page Down, which therefore still steps to
    // the next question.
    row("page down on the tab bar", "tabBar", Qt::Key_PageDown, Effect::Next);

    // Away from the practice page only Enter on a focused push button acts.
    row("right on 关于", "", Qt::Key_Right, Effect::Nothing, "", none, true);
    row("enter on 关于", "", Qt::Key_Return, Effect::Nothing, "", none, true);
    row("enter on practise on 关于", "btPractice", Qt::Key_Return, Effect::Restart, "", none, true);
    row("right on practise on 关于", "btPractice", Qt::Key_Right, Effect::Nothing, "", none, true);
}

// Each key on the second question of three, with a wrong answer selected.
void KeyboardTest::keysOnThePracticePage()
{
    QFETCH(QString, focus);
    QFETCH(bool, onAboutPage);
    QFETCH(QString, disabled);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Effect, effect);

    std::unique_ptr<WindowUnderTest> w = openOnSecondQuestion();
    QVERIFY(w);
    MainWindow& form = w->window();
    // Looked up because the answers do not stand in a fixed order.
    const int wrong = wrongSlot(form);
    QVERIFY(wrong >= 0);
    // Gives Enter something to judge, and lets a step to another question show in the text as
    // "selected none".
    answerButton(form, wrong)->click();
    // Queued for the row that opens the import dialog; the others leave it unused. As it is a
    // cancel, the bank stays as it is and only the count of dialogs changes.
    w->dialogs.answerFileDialog(std::nullopt);
    // The page is changed before the focus is set, since a widget on a page that gets hidden
    // cannot keep the focus.
    if (onAboutPage)
        findControl<QTabWidget>(&form, "PageControl1")->setCurrentWidget(findControl<QWidget>(&form, "TabSheet3"));
    if (!disabled.isEmpty())
        form.findChild<QWidget*>(disabled)->setEnabled(false);

    // An empty name means that the key goes to the window itself, so a focus left over from
    // opening the window has to be removed.
    if (focus.isEmpty()) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
    } else {
        QWidget* target = focus == QStringLiteral("answer") ? answerButton(form, wrong)
            : focus == QStringLiteral("tabBar")             ? findControl<QTabWidget>(&form, "PageControl1")->tabBar()
                                                            : form.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // A hidden or disabled widget does not take the focus. Without this check the key would go
        // elsewhere and the row would test something other than its name says.
        QCOMPARE(QApplication::focusWidget(), target);
    }

    const QString before = drillState(*w);
    // The whole starting line is pinned down because replace() below silently does nothing when
    // its text is not found. "file dialogs 0" and "boxes []" also show that opening the window
    // raised no dialog.
    QCOMPARE(before,
             QStringLiteral("number 2, selected %1, hard list [], page %2, file dialogs 0, boxes []")
                 .arg(wrong + 1)
                 .arg(onAboutPage ? QStringLiteral("TabSheet3") : QStringLiteral("TabSheet1")));
    type(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Starts from the old line and changes only the part that the effect allows, so a side effect
    // anywhere else in the line fails the row.
    QString expected = before;
    switch (effect) {
    case Effect::Nothing:
        break;
    case Effect::Next:
        // With the wrong answer in slot 2, "number 2, selected 3" becomes "number 3, selected
        // none": the next question comes up unanswered.
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1),
                         QStringLiteral("number 3, selected none"));
        break;
    case Effect::Previous:
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1),
                         QStringLiteral("number 1, selected none"));
        break;
    case Effect::Restart:
        // Seen from question 2 a restart gives the same line as a step back, since both end on
        // question 1 with nothing selected.
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1),
                         QStringLiteral("number 1, selected none"));
        break;
    case Effect::Commit:
        // The wrong answer puts the question into the hard list. The outer brackets come from
        // drillState(), the inner ones from the entry "[I]Q2". The number and the selection stay:
        // submitting does not step on.
        expected.replace(QStringLiteral("hard list []"), QStringLiteral("hard list [[I]Q2]"));
        break;
    case Effect::OtherPage:
        // The tab next to the practice page is the progress page.
        expected.replace(QStringLiteral("page TabSheet1"), QStringLiteral("page tsProgress"));
        break;
    case Effect::FileDialog:
        expected.replace(QStringLiteral("file dialogs 0"), QStringLiteral("file dialogs 1"));
        break;
    }
    QCOMPARE(drillState(*w), expected);
    // Colours are not part of the line, so the mark on the wrong answer is checked here. The
    // expected colour is taken from the window's own palette and so fits a light or a dark theme.
    if (effect == Effect::Commit)
        QCOMPARE(answerButton(form, wrong)->palette().color(QPalette::WindowText),
                 ThemeColours::forPalette(form.palette()).wrong);
}

void KeyboardTest::answerKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("chosen"); // slot 1 to 4, 0 for none

    const int keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D};
    for (int i = 0; i < 8; ++i) {
        // Digits and letters share the slots: index 1 is the key 2 and index 5 is the key B, and
        // both give slot 2.
        const int slot = i % 4 + 1;
        QTest::addRow("%s", qPrintable(QKeySequence(keys[i]).toString()))
            << QString() << QString() << keys[i] << int(Qt::NoModifier) << slot;
    }
    // The digits of the number pad count as digits although they carry a modifier.
    QTest::newRow("keypad 3") << QString() << QString() << int(Qt::Key_3) << int(Qt::KeypadModifier) << 3;
    QTest::newRow("2 on next") << "btNext" << QString() << int(Qt::Key_2) << int(Qt::NoModifier) << 2;
    // The key chooses its own answer, not the one that has the focus.
    QTest::newRow("d on answer 1") << "rbA" << QString() << int(Qt::Key_D) << int(Qt::NoModifier) << 4;
    QTest::newRow("3, answer 3 disabled") << QString() << "rbC" << int(Qt::Key_3) << int(Qt::NoModifier) << 0;
    QTest::newRow("alt+1") << QString() << QString() << int(Qt::Key_1) << int(Qt::AltModifier) << 0;
    QTest::newRow("ctrl+a") << QString() << QString() << int(Qt::Key_A) << int(Qt::ControlModifier) << 0;
    // In a text box digits and letters are typing and choose nothing.
    QTest::newRow("1 in the question") << "mmRemark" << QString() << int(Qt::Key_1) << int(Qt::NoModifier) << 0;
    QTest::newRow("b in the question") << "mmRemark" << QString() << int(Qt::Key_B) << int(Qt::NoModifier) << 0;
    QTest::newRow("1 in 关于") << "Memo1" << QString() << int(Qt::Key_1) << int(Qt::NoModifier) << 0;
}

// The key chooses the answer through the same handler as a click, and the
// focus stays where it was.
void KeyboardTest::answerKeys()
{
    QFETCH(QString, focus);
    QFETCH(QString, disabled);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, chosen);

    std::unique_ptr<WindowUnderTest> w = openOnSecondQuestion();
    QVERIFY(w);
    MainWindow& form = w->window();
    if (!disabled.isEmpty())
        form.findChild<QWidget*>(disabled)->setEnabled(false);
    // Memo1 is on another page, which has to be on show before the memo can take the focus.
    if (focus == QStringLiteral("Memo1"))
        findControl<QTabWidget>(&form, "PageControl1")->setCurrentWidget(findControl<QWidget>(&form, "TabSheet3"));
    // Null stands for no focus, and the comparisons before and after the key accept it as such.
    QWidget* focused = focus.isEmpty() ? nullptr : form.findChild<QWidget*>(focus);
    if (focused)
        focused->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QCOMPARE(QApplication::focusWidget(), focused);

    type(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Here slots run from 1 to 4, so a row with 0 demands that all four stay unselected. Session
    // and button are both checked, because the key has to change the two together.
    for (int slot = 1; slot <= 4; ++slot) {
        QCOMPARE(form.session().answerSlots()[slot - 1].selected, slot == chosen);
        QCOMPARE(answerButton(form, slot - 1)->isChecked(), slot == chosen);
    }
    QCOMPARE(QApplication::focusWidget(), focused);
    // Choosing an answer neither submits it nor moves on.
    QCOMPARE(w->text("edCurNo"), QStringLiteral("2"));
}

void KeyboardTest::typingBoxesTakeTheKeys()
{
    std::unique_ptr<WindowUnderTest> w = openOnSecondQuestion();
    QVERIFY(w);
    MainWindow& form = w->window();
    findControl<QPlainTextEdit>(&form, "mmRemark")->setFocus();
    findControl<QPlainTextEdit>(&form, "mmRemark")->moveCursor(QTextCursor::End);
    const QString before = drillState(*w);
    // The memo starts as "题目2" with the cursor at its end. 1, A, Enter and 4 add "1a", a new line
    // and "4"; Left goes back before the 4, D puts "d" there, and Page Up only moves the cursor.
    // The drill's own meaning of these keys would show in drillState().
    for (Qt::Key key : {Qt::Key_1, Qt::Key_A, Qt::Key_Return, Qt::Key_4, Qt::Key_Left, Qt::Key_D, Qt::Key_PageUp})
        type(form, key);
    QCOMPARE(drillState(*w), before);
    QCOMPARE(w->text("mmRemark"), QStringLiteral("题目21a\nd4"));
}

// ↑ and ↓ stay Qt's own among the answers: they move to the answer above or
// below and, as one was selected, select it; → still steps.
void KeyboardTest::upAndDownMoveAmongTheAnswers()
{
    std::unique_ptr<WindowUnderTest> w = openOnSecondQuestion();
    QVERIFY(w);
    MainWindow& form = w->window();
    // The focus is put on the same answer that the key then selects, so Down and Up start from the
    // selected button.
    findControl<WrappingRadioButton>(&form, "rbB")->setFocus();
    type(form, Qt::Key_2);
    QVERIFY(form.session().answerSlots()[1].selected);

    type(form, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), findControl<WrappingRadioButton>(&form, "rbC"));
    QVERIFY(form.session().answerSlots()[2].selected);
    // Two steps up from the third answer reach the first.
    type(form, Qt::Key_Up);
    type(form, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), findControl<WrappingRadioButton>(&form, "rbA"));
    QVERIFY(form.session().answerSlots()[0].selected);
    QCOMPARE(w->text("edCurNo"), QStringLiteral("2"));

    type(form, Qt::Key_Right);
    QCOMPARE(w->text("edCurNo"), QStringLiteral("3"));
}

// On a question of several answers each key ticks or unticks its box, and
// Enter submits the ticked set; the focus on an answer stays on the answers
// when radio buttons give way to check boxes.
void KeyboardTest::multipleAnswerQuestionTickedByKeys()
{
    // One question with a single answer, S1, followed by one with several, M1.
    makeDataFolder(layoutBank(1, 1));
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    QApplication::setActiveWindow(&form);
    QVERIFY(!form.session().isMultipleAnswer());
    // The third answer has the focus, so after the step the focus should be on the third check box
    // and not on the first.
    findControl<WrappingRadioButton>(&form, "rbC")->setFocus();
    type(form, Qt::Key_Right);
    QCOMPARE(w.text("edLable"), QStringLiteral("M1"));
    QVERIFY(form.session().isMultipleAnswer());
    QCOMPARE(QApplication::focusWidget(), findControl<WrappingCheckBox>(&form, "cbC"));

    // Read again after the keys are typed, so it has to be a reference to the session's slots and
    // not a copy of their first state.
    const AnswerSlots& answers = form.session().answerSlots();
    QList<int> right;
    for (int slot = 0; slot < 4; ++slot) {
        if (answers[slot].holdsRightAnswer)
            right.append(slot);
    }
    QCOMPARE(right.size(), 2);
    const int wrong = wrongSlot(form);
    // Qt numbers the keys A to D and 1 to 4 in sequence, so adding the slot is enough: slot 2
    // gives C or 3.
    const auto keyOf = [](int slot, bool letter) { return Qt::Key((letter ? Qt::Key_A : Qt::Key_1) + slot); };

    // Tick a wrong one and a right one, untick the wrong one, tick the other right one.
    for (const Qt::Key key : {keyOf(wrong, false), keyOf(right[0], true), keyOf(wrong, true), keyOf(right[1], false)})
        type(form, key);
    // Only the right answers are left ticked, as the wrong one was ticked by its digit and
    // unticked by its letter. Both keys therefore work on the same box.
    for (int slot = 0; slot < 4; ++slot) {
        QCOMPARE(answers[slot].selected, right.contains(slot));
        QCOMPARE(tickBox(form, slot)->isChecked(), right.contains(slot));
        QVERIFY(!answerButton(form, slot)->isVisible());
    }
    QCOMPARE(QApplication::focusWidget(), findControl<WrappingCheckBox>(&form, "cbC"));
    type(form, Qt::Key_Return);
    for (int slot : right)
        QCOMPARE(tickBox(form, slot)->palette().color(QPalette::WindowText),
                 ThemeColours::forPalette(form.palette()).right);
    // The complete set counts as a right answer, so the question does not go into the hard list.
    QVERIFY(w.lines("mmHardList").isEmpty());

    // Back on the single question the focus returns to its radio button.
    type(form, Qt::Key_Left);
    // The step back changes the widgets again, this time from check boxes to radio buttons.
    QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
    QCOMPARE(QApplication::focusWidget(), findControl<WrappingRadioButton>(&form, "rbC"));
}

void KeyboardTest::hintsNameTheKeys()
{
    makeDataFolder(testBank({"Q1"}));
    WindowUnderTest w(dataFolder());
    const MainWindow& form = w.window();
    QCOMPARE(findControl<QPushButton>(&form, "btNext")->toolTip(), QStringLiteral("下一题 (→)"));
    QCOMPARE(findControl<QPushButton>(&form, "btLast")->toolTip(), QStringLiteral("上一题 (←)"));
    QCOMPARE(findControl<QPushButton>(&form, "btCommit")->toolTip(), QStringLiteral("提交 (Enter)"));
    QCOMPARE(findControl<WrappingRadioButton>(&form, "rbA")->toolTip(), QStringLiteral("1 / A"));
    QCOMPARE(findControl<WrappingRadioButton>(&form, "rbB")->toolTip(), QStringLiteral("2 / B"));
    QCOMPARE(findControl<WrappingRadioButton>(&form, "rbC")->toolTip(), QStringLiteral("3 / C"));
    QCOMPARE(findControl<WrappingRadioButton>(&form, "rbD")->toolTip(), QStringLiteral("4 / D"));
    // The check boxes need the hints too, because they take the place of the radio buttons on
    // questions with several answers.
    QCOMPARE(findControl<WrappingCheckBox>(&form, "cbA")->toolTip(), QStringLiteral("1 / A"));
    QCOMPARE(findControl<WrappingCheckBox>(&form, "cbB")->toolTip(), QStringLiteral("2 / B"));
    QCOMPARE(findControl<WrappingCheckBox>(&form, "cbC")->toolTip(), QStringLiteral("3 / C"));
    QCOMPARE(findControl<WrappingCheckBox>(&form, "cbD")->toolTip(), QStringLiteral("4 / D"));
}

// The sample bank from the first question to the last and back through the
// hard list, with Tab and Space to reach the controls that have no key.
void KeyboardTest::wholeDrillWithoutTheMouse()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), TestFiles::read(TestFiles::sampleBankPath()));
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    QApplication::setActiveWindow(&form);
    // Stops after 20 steps, so a control that Tab cannot reach fails the test instead of keeping
    // it in the loop. A control that already has the focus needs no key.
    const auto tabTo = [&form](QWidget* control, Qt::Key key = Qt::Key_Tab) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
            type(form, key);
        return QApplication::focusWidget() == control;
    };
    const qsizetype questions = form.session().allList().size();
    // Questions 1, 4, 7 and so on are answered wrongly. At least four questions give at least two
    // entries in the hard list: one to remove and one to save.
    QVERIFY(questions >= 4);

    // The window opens with the focus on "提交": the keys drill at once.
    QCOMPARE(QApplication::focusWidget(), findControl<QPushButton>(&form, "btCommit"));
    QStringList wronglyAnswered;
    for (qsizetype number = 1; number <= questions; ++number) {
        QCOMPARE(w.text("edCurNo"), QString::number(number));
        // Wrongly: one wrong answer. Rightly: every right answer.
        const bool answerWrongly = number % 3 == 1;
        QList<int> chosen;
        // The comparison picks the wrong slots when the answer is to be wrong and the right slots
        // otherwise.
        for (int slot = 0; slot < 4; ++slot) {
            if (form.session().answerSlots()[slot].holdsRightAnswer != answerWrongly)
                chosen.append(slot);
        }
        // One wrong answer is enough, and where only one can be chosen a second key would just
        // replace the first.
        if (answerWrongly)
            chosen.resize(1);
        for (int slot : chosen)
            type(form, Qt::Key(Qt::Key_1 + slot));
        type(form, Qt::Key_Return);
        const ThemeColours colours = ThemeColours::forPalette(form.palette());
        const QColor expected = answerWrongly ? colours.wrong : colours.right;
        for (int slot : chosen)
            QCOMPARE(answerWidget(form, slot)->palette().color(QPalette::WindowText), expected);
        // The code is noted in the order of answering, which is also the order expected of the
        // hard list and of its file.
        if (answerWrongly)
            wronglyAnswered.append(w.text("edLable"));
        type(form, Qt::Key_Right);
    }
    // After the last question Right has nowhere to go, so the number stays.
    QCOMPARE(w.text("edCurNo"), QString::number(questions));
    type(form, Qt::Key_Left);
    QCOMPARE(w.text("edCurNo"), QString::number(questions - 1));
    QCOMPARE(w.lines("mmHardList").size(), wronglyAnswered.size());

    // Practise the hard list, drop its first question, save the rest.
    QVERIFY(tabTo(findControl<QCheckBox>(&form, "cbCalAll"), Qt::Key_Backtab));
    type(form, Qt::Key_Space);
    QVERIFY(findControl<QCheckBox>(&form, "cbCalAll")->isChecked());
    type(form, Qt::Key_PageDown);
    // Now that the hard list is practised, a step leads to its first entry and not to the question
    // that follows in the bank.
    QCOMPARE(w.text("edLable"), wronglyAnswered.first());
    QVERIFY(tabTo(findControl<QPushButton>(&form, "btCoutList")));
    type(form, Qt::Key_Return);
    QCOMPARE(w.lines("mmHardList").size(), wronglyAnswered.size() - 1);
    QVERIFY(tabTo(findControl<QPushButton>(&form, "btSaveHardList")));
    type(form, Qt::Key_Return);
    QCOMPARE(w.dialogs.messages, QStringList{QStringLiteral("保存完毕!")});
    QByteArray saved;
    // Starts at 1 because the first entry was removed above. With questions 1 and 4 answered
    // wrongly, the file holds only the code of question 4.
    for (qsizetype i = 1; i < wronglyAnswered.size(); ++i)
        saved += "[I]" + wronglyAnswered.at(i).toUtf8() + "\r\n";
    QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/hald.txt")), saved);

    // Ctrl+Tab from the drill opens "学习进度", which shows the answers given.
    QVERIFY(tabTo(findControl<QPushButton>(&form, "btCommit")));
    type(form, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(findControl<QTabWidget>(&form, "PageControl1")->currentWidget()->objectName(), QStringLiteral("tsProgress"));
    QVERIFY(!findControl<QLabel>(&form, "lbNoAnswers")->isVisible());
    // The page has figures to show, since the drill above has given answers.
    QVERIFY(!w.text("lbPassA").isEmpty());
    QVERIFY(w.dialogs.errors.isEmpty());
}

void KeyboardTest::keysInTheExamWindow_data()
{
    // The paper holds the bank's five questions: 1 to 3 single, 4 and 5 multiple.
    QTest::addColumn<QString>("stage"); // "plan", "question N" or "result"
    // "card N" is the button of question N on the answer card, which is found through the card and
    // not by an object name.
    QTest::addColumn<QString>("focus"); // "" for none, an object name, or "card N"
    QTest::addColumn<QList<int>>("keys");
    // Queued in each row, but used only where a key makes the window ask.
    QTest::addColumn<bool>("leave"); // the answer to a question asked
    QTest::addColumn<QString>("expected");

    const QString second = QStringLiteral("question 2");
    // Builds the line in the form of examState(). paper("3", "-|C|A|-|-") means question 3 on
    // show, C chosen in question 2 and A in question 3, nothing asked and the window open.
    auto paper = [](const char* number, const char* chosen, int asked = 0, bool open = true) {
        return QStringLiteral("page pgPaper, question %1/5, chosen %2, asked %3, %4")
            .arg(QLatin1String(number), QLatin1String(chosen))
            .arg(asked)
            .arg(open ? QStringLiteral("open") : QStringLiteral("closed"));
    };
    auto row = [](const char* name, const QString& stage, const char* focus, QList<int> keys, const QString& expected,
                  bool leave = false) {
        QTest::newRow(name) << stage << QString::fromLatin1(focus) << keys << leave << expected;
    };

    row("right", second, "", {Qt::Key_Right}, paper("3", "-|-|-|-|-"));
    row("page down", second, "", {Qt::Key_PageDown}, paper("3", "-|-|-|-|-"));
    row("left", second, "", {Qt::Key_Left}, paper("1", "-|-|-|-|-"));
    row("page up", second, "", {Qt::Key_PageUp}, paper("1", "-|-|-|-|-"));
    // Unlike in the drill, Enter steps on, and it does so for an unanswered question too: two
    // presses lead from 2 to 4.
    row("enter goes on unjudged", second, "", {Qt::Key_Return, Qt::Key_Return}, paper("4", "-|-|-|-|-"));
    row("1", second, "", {Qt::Key_1}, paper("2", "-|A|-|-|-"));
    row("2", second, "", {Qt::Key_2}, paper("2", "-|B|-|-|-"));
    row("3", second, "", {Qt::Key_3}, paper("2", "-|C|-|-|-"));
    row("4", second, "", {Qt::Key_4}, paper("2", "-|D|-|-|-"));
    row("a", second, "", {Qt::Key_A}, paper("2", "-|A|-|-|-"));
    // On a question with a single answer the later key replaces the earlier choice.
    row("d then b", second, "", {Qt::Key_D, Qt::Key_B}, paper("2", "-|B|-|-|-"));
    // The choice made in question 2 stays with it, and the last key answers question 3.
    row("c, enter, 1", second, "", {Qt::Key_C, Qt::Key_Return, Qt::Key_1}, paper("3", "-|C|A|-|-"));
    row("enter on previous", second, "btExamLast", {Qt::Key_Return}, paper("1", "-|-|-|-|-"));
    row("enter on an answer", second, "rbExamC", {Qt::Key_Return}, paper("3", "-|-|-|-|-"));
    row("right on an answer", second, "rbExamA", {Qt::Key_Right}, paper("3", "-|-|-|-|-"));
    row("enter on the question", second, "mmExamQuestion", {Qt::Key_Enter}, paper("3", "-|-|-|-|-"));
    // Where the answers turn into check boxes the focus stays on them.
    row("enter, enter from an answer onto a multiple", QStringLiteral("question 3"), "rbExamB",
        {Qt::Key_Return, Qt::Key_Return}, paper("5", "-|-|-|-|-"));
    row("enter on card 5", second, "card 5", {Qt::Key_Return}, paper("5", "-|-|-|-|-"));
    // With questions still open the hand-in asks first. The answer here is to stay, so the paper
    // remains on show with one question counted.
    row("enter on hand in, stay", second, "btHandIn", {Qt::Key_Return}, paper("2", "-|-|-|-|-", 1));
    row("esc, stay", second, "", {Qt::Key_Escape}, paper("2", "-|-|-|-|-", 1));
    // The same key and the same question as in the row above, but answered with yes, which closes
    // the window.
    row("esc, leave", second, "rbExamB", {Qt::Key_Escape}, paper("2", "-|-|-|-|-", 1, false), true);

    // The buttons at the ends of the paper are disabled.
    row("left on the first", QStringLiteral("question 1"), "", {Qt::Key_Left}, paper("1", "-|-|-|-|-"));
    row("page up on the first", QStringLiteral("question 1"), "", {Qt::Key_PageUp}, paper("1", "-|-|-|-|-"));
    row("right on the last", QStringLiteral("question 5"), "", {Qt::Key_Right}, paper("5", "-|-|-|-|-"));
    row("enter on the last", QStringLiteral("question 5"), "", {Qt::Key_Return}, paper("5", "-|-|-|-|-"));

    // A multiple-answer question: each key ticks or unticks its box.
    row("1, 3 on a multiple", QStringLiteral("question 4"), "", {Qt::Key_1, Qt::Key_3}, paper("4", "-|-|-|AC|-"));
    row("a, c, a on a multiple", QStringLiteral("question 4"), "", {Qt::Key_A, Qt::Key_C, Qt::Key_A},
        paper("4", "-|-|-|C|-"));
    // Unticking the only box leaves the question unanswered, shown as "-" like one never touched.
    row("4, 4 on a multiple", QStringLiteral("question 5"), "cbExamB", {Qt::Key_4, Qt::Key_4}, paper("5", "-|-|-|-|-"));

    // Before the start and after the hand-in only Esc and Enter on a button act.
    const QString plan = QStringLiteral("page pgStart, question -, chosen , asked 0, open");
    row("keys before the start", QStringLiteral("plan"), "", {Qt::Key_Right, Qt::Key_1, Qt::Key_Return}, plan);
    row("esc before the start", QStringLiteral("plan"), "", {Qt::Key_Escape},
        QStringLiteral("page pgStart, question -, chosen , asked 0, closed"));
    // The hand-in that leads to this stage has already asked once, so "asked 1" means that the
    // tested keys asked nothing more. The %1 is filled in by each row.
    const QString result = QStringLiteral("page pgResult, question 1/5, chosen -|-|-|-|-, asked 1, %1");
    row("keys after the hand-in", QStringLiteral("result"), "", {Qt::Key_Left, Qt::Key_2, Qt::Key_Return},
        result.arg(QStringLiteral("open")));
    row("esc after the hand-in", QStringLiteral("result"), "", {Qt::Key_Escape}, result.arg(QStringLiteral("closed")));
    row("enter on close", QStringLiteral("result"), "btCloseExam", {Qt::Key_Return},
        result.arg(QStringLiteral("closed")));
}

void KeyboardTest::keysInTheExamWindow()
{
    QFETCH(QString, stage);
    QFETCH(QString, focus);
    QFETCH(QList<int>, keys);
    QFETCH(bool, leave);
    QFETCH(QString, expected);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    // Three questions with a single answer and two with several, in this order, on which the
    // question numbers in the rows rely.
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), layoutBank(3, 2));
    ExamOnScreen exam(dataFolder());
    TfrmExam& window = exam.window;
    if (stage != QStringLiteral("plan"))
        findControl<QPushButton>(&window, "btStartExam")->click();
    if (stage.startsWith(QStringLiteral("question "))) {
        // "question " has nine characters, so mid(9) is the number. For question 4 the button is
        // clicked three times, as the exam opens on question 1.
        for (int number = stage.mid(9).toInt(); number > 1; --number)
            findControl<QPushButton>(&window, "btExamNext")->click();
    }
    if (stage == QStringLiteral("result")) {
        // Agrees to the hand-in, which asks because nothing has been answered.
        exam.dialogs.answerQuestion(true);
        findControl<QPushButton>(&window, "btHandIn")->click();
    }

    QWidget* target = nullptr;
    if (focus.startsWith(QStringLiteral("card ")))
        target = findControl<AnswerCard>(&window, "answerCard")->button(focus.mid(5).toInt() - 1);
    else if (!focus.isEmpty())
        target = window.findChild<QWidget*>(focus);
    if (target)
        target->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    // Queued after the stage is set up, so that it cannot be used up by the question of the
    // hand-in above.
    exam.dialogs.answerQuestion(leave);
    for (int key : keys) {
        // Looked up again for each key, because a key can move the focus, as when radio buttons
        // give way to check boxes.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &window, Qt::Key(key));
    }
    QCOMPARE(examState(exam), expected);
    // A question without a queued answer would mean that the window asked more often than the row
    // provides for.
    QCOMPARE(exam.dialogs.unexpectedQuestions, 0);
}

void KeyboardTest::examHintsNameTheKeys()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), layoutBank(3, 2));
    ExamOnScreen exam(dataFolder());
    const TfrmExam& window = exam.window;
    QCOMPARE(findControl<QPushButton>(&window, "btExamNext")->toolTip(), QStringLiteral("下一题 (→)"));
    QCOMPARE(findControl<QPushButton>(&window, "btExamLast")->toolTip(), QStringLiteral("上一题 (←)"));
    QCOMPARE(findControl<QPushButton>(&window, "btCloseExam")->toolTip(), QStringLiteral("关闭 (Esc)"));
    const QStringList keys = {"1 / A", "2 / B", "3 / C", "4 / D"};
    // Held as their common base class, so that one loop can compare both sets with the same four
    // texts.
    const std::array<QAbstractButton*, 4> radios
        = {findControl<WrappingRadioButton>(&window, "rbExamA"), findControl<WrappingRadioButton>(&window, "rbExamB"),
           findControl<WrappingRadioButton>(&window, "rbExamC"), findControl<WrappingRadioButton>(&window, "rbExamD")};
    const std::array<QAbstractButton*, 4> checks
        = {findControl<WrappingCheckBox>(&window, "cbExamA"), findControl<WrappingCheckBox>(&window, "cbExamB"),
           findControl<WrappingCheckBox>(&window, "cbExamC"), findControl<WrappingCheckBox>(&window, "cbExamD")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(radios[i]->toolTip(), keys[i]);
        QCOMPARE(checks[i]->toolTip(), keys[i]);
    }
}

// From "模拟考试" in the main window to the closed result, with Tab to reach
// the buttons that have no key of their own.
void KeyboardTest::wholeExamWithoutTheMouse()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), layoutBank(6, 3));
    WindowUnderTest main(dataFolder());
    // Has to be set before the exam is opened. The clock stands still here as well, so the exam
    // cannot run out of time during the test.
    main.window().setExamSources({[] { return qint64(5000); }, 7});
    QApplication::setActiveWindow(&main.window());
    const auto tabTo = [](QWidget* control) {
        // The key is sent to the widget with the focus, so some widget of the active window must
        // already have it. The limit of 30 ends the search for a control that Tab does not reach.
        for (int i = 0; i < 30 && QApplication::focusWidget() != control; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == control;
    };

    QVERIFY(tabTo(main.control<QPushButton>("btExam")));
    QTest::keyClick(main.control<QPushButton>("btExam"), Qt::Key_Return);
    auto* exam = main.window().findChild<TfrmExam*>(QStringLiteral("frmExam"));
    QVERIFY(exam);
    // Moves the keyboard to the exam window. Without this the keys below would still go to the
    // main window.
    QApplication::setActiveWindow(exam);
    QVERIFY(tabTo(findControl<QPushButton>(exam, "btStartExam")));
    QTest::keyClick(findControl<QPushButton>(exam, "btStartExam"), Qt::Key_Return);
    QVERIFY(exam->isSitting());
    QCOMPARE(exam->session()->count(), 9);

    // Every question right but the third, which is answered wrongly.
    for (int number = 1; number <= 9; ++number) {
        QCOMPARE(findControl<QLineEdit>(exam, "edExamNo")->text(), QStringLiteral("%1/9").arg(number));
        const PaperQuestion& question = exam->session()->current();
        const AnswerSet right = question.rightPositions();
        for (int position = 0; position < 4; ++position) {
            // For eight of the questions this skips the positions that are not right, and all the
            // right ones are typed. For the third it skips the right ones instead, and the break
            // below stops after the first wrong answer.
            if (right.contains(position) == (number == 3))
                continue;
            // The main window is only the fallback for the case of no focus. The key goes to the
            // control in the exam window that has it.
            type(main.window(), Qt::Key(Qt::Key_A + position));
            if (number == 3)
                break;
        }
        type(main.window(), Qt::Key_Return);
    }
    // The ninth Enter came on the last question and changed nothing.
    QCOMPARE(findControl<QLineEdit>(exam, "edExamNo")->text(), QStringLiteral("9/9"));
    QVERIFY(tabTo(findControl<QPushButton>(exam, "btHandIn")));
    QTest::keyClick(findControl<QPushButton>(exam, "btHandIn"), Qt::Key_Return);
    QCOMPARE(findControl<QLabel>(exam, "lbScore")->text(), QStringLiteral("8 / 9"));

    QVERIFY(tabTo(findControl<QPushButton>(exam, "btAddWrongToHardList")));
    QTest::keyClick(findControl<QPushButton>(exam, "btAddWrongToHardList"), Qt::Key_Return);
    // Only the third question was answered wrongly, so one entry is added to the main window's
    // list.
    QCOMPARE(main.lines("mmHardList").size(), 1);
    type(main.window(), Qt::Key_Escape);
    // The window may be deleted only once events are processed, so the check is repeated until it
    // is gone. The pointer exam must not be used from here on.
    QTRY_VERIFY(!main.window().findChild<TfrmExam*>());
    // With all nine questions answered the hand-in did not ask, and neither did Esc on the result.
    QVERIFY(main.dialogs.questions.isEmpty());
    QVERIFY(main.dialogs.errors.isEmpty());
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
