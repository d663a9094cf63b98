#include "AppIdentity.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

namespace {

// What a key may change on the practice page.
enum class Effect { Nothing, Next, Previous, Commit, Restart, FileDialog, OtherPage };

// The drill as the user sees it, in one line so that a difference reads well.
QString drillState(WindowUnderTest& w)
{
    const TfrmMain& form = w.window();
    QString selected = QStringLiteral("none");
    for (int slot = 0; slot < 4; ++slot) {
        if (form.session().answerSlots()[slot].selected)
            selected = QString::number(slot + 1);
    }
    return QStringLiteral("number %1, selected %2, hard list [%3], page %4, file dialogs %5, boxes [%6]")
        .arg(form.edCurNo->text(), selected, w.lines("mmHardList").join(u' '),
             form.PageControl1->currentWidget()->objectName())
        .arg(w.dialogs.fileDialogStarts.size() + w.dialogs.unexpectedFileDialogs)
        .arg((w.dialogs.messages + w.dialogs.errors).join(u' '));
}

// The slot, 0 to 3, that holds a wrong answer of the question on show.
int wrongSlot(const TfrmMain& form)
{
    for (int slot = 0; slot < 4; ++slot) {
        if (!form.session().answerSlots()[slot].holdsRightAnswer)
            return slot;
    }
    return -1;
}

QRadioButton* answerButton(TfrmMain& form, int slot)
{
    return std::array<QRadioButton*, 4>{form.rbA, form.rbB, form.rbC, form.rbD}[slot];
}

// A key typed where the focus is, as the keyboard sends it.
void type(TfrmMain& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &form, key, modifiers);
}

} // namespace

Q_DECLARE_METATYPE(Effect)

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keysOnThePracticePage_data();
    void keysOnThePracticePage();
    void answerKeys_data();
    void answerKeys();
    void typingBoxesTakeTheKeys();
    void upAndDownMoveAmongTheAnswers();
    void hintsNameTheKeys();
    void wholeDrillWithoutTheMouse();

private:
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    void makeDataFolder(const QByteArray& bank);
    // A window on a bank of three questions, active, showing the second.
    std::unique_ptr<WindowUnderTest> openOnSecondQuestion();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void KeyboardTest::initTestCase()
{
    applyAppIdentity();
}

void KeyboardTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void KeyboardTest::makeDataFolder(const QByteArray& bank)
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
}

std::unique_ptr<WindowUnderTest> KeyboardTest::openOnSecondQuestion()
{
    makeDataFolder(testBank({"Q1", "Q2", "Q3"}));
    auto w = std::make_unique<WindowUnderTest>(dataFolder());
    QApplication::setActiveWindow(&w->window());
    w->click("btNext");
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

    const int none = Qt::NoModifier;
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
    row("keypad enter", "", Qt::Key_Enter, Effect::Commit, "", Qt::KeypadModifier);
    row("right, next disabled", "", Qt::Key_Right, Effect::Nothing, "btNext");
    row("page down, next disabled", "", Qt::Key_PageDown, Effect::Nothing, "btNext");
    row("left, previous disabled", "", Qt::Key_Left, Effect::Nothing, "btLast");
    row("page up, previous disabled", "", Qt::Key_PageUp, Effect::Nothing, "btLast");
    row("enter, submit disabled", "", Qt::Key_Return, Effect::Nothing, "btCommit");
    row("ctrl+right", "", Qt::Key_Right, Effect::Nothing, "", Qt::ControlModifier);
    row("alt+page down", "", Qt::Key_PageDown, Effect::Nothing, "", Qt::AltModifier);

    // Enter presses the push button that has the focus.
    row("enter on previous", "btLast", Qt::Key_Return, Effect::Previous);
    row("enter on next", "btNext", Qt::Key_Return, Effect::Next);
    row("enter on submit", "btCommit", Qt::Key_Return, Effect::Commit);
    row("enter on practise", "btPractice", Qt::Key_Return, Effect::Restart);
    row("enter on import", "btLoad", Qt::Key_Enter, Effect::FileDialog, "", Qt::KeypadModifier);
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
    TfrmMain& form = w->window();
    const int wrong = wrongSlot(form);
    QVERIFY(wrong >= 0);
    answerButton(form, wrong)->click();
    w->dialogs.answerFileDialog(std::nullopt);
    if (onAboutPage)
        form.PageControl1->setCurrentWidget(form.TabSheet3);
    if (!disabled.isEmpty())
        form.findChild<QWidget*>(disabled)->setEnabled(false);

    if (focus.isEmpty()) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QCOMPARE(QApplication::focusWidget(), nullptr);
    } else {
        QWidget* target = focus == QStringLiteral("answer")   ? answerButton(form, wrong)
                          : focus == QStringLiteral("tabBar") ? form.PageControl1->tabBar()
                                                              : form.findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
    }

    const QString before = drillState(*w);
    QCOMPARE(before, QStringLiteral("number 2, selected %1, hard list [], page %2, file dialogs 0, boxes []")
                         .arg(wrong + 1)
                         .arg(onAboutPage ? QStringLiteral("TabSheet3") : QStringLiteral("TabSheet1")));
    type(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QString expected = before;
    switch (effect) {
    case Effect::Nothing:
        break;
    case Effect::Next:
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1), QStringLiteral("number 3, selected none"));
        break;
    case Effect::Previous:
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1), QStringLiteral("number 1, selected none"));
        break;
    case Effect::Restart:
        expected.replace(QStringLiteral("number 2, selected %1").arg(wrong + 1), QStringLiteral("number 1, selected none"));
        break;
    case Effect::Commit:
        expected.replace(QStringLiteral("hard list []"), QStringLiteral("hard list [[I]Q2]"));
        break;
    case Effect::OtherPage:
        expected.replace(QStringLiteral("page TabSheet1"), QStringLiteral("page TabSheet3"));
        break;
    case Effect::FileDialog:
        expected.replace(QStringLiteral("file dialogs 0"), QStringLiteral("file dialogs 1"));
        break;
    }
    QCOMPARE(drillState(*w), expected);
    if (effect == Effect::Commit)
        QCOMPARE(answerButton(form, wrong)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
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
        const int slot = i % 4 + 1;
        QTest::addRow("%s", qPrintable(QKeySequence(keys[i]).toString()))
            << QString() << QString() << keys[i] << int(Qt::NoModifier) << slot;
    }
    QTest::newRow("keypad 3") << QString() << QString() << int(Qt::Key_3) << int(Qt::KeypadModifier) << 3;
    QTest::newRow("2 on next") << "btNext" << QString() << int(Qt::Key_2) << int(Qt::NoModifier) << 2;
    QTest::newRow("d on answer 1") << "rbA" << QString() << int(Qt::Key_D) << int(Qt::NoModifier) << 4;
    QTest::newRow("3, answer 3 disabled") << QString() << "rbC" << int(Qt::Key_3) << int(Qt::NoModifier) << 0;
    QTest::newRow("alt+1") << QString() << QString() << int(Qt::Key_1) << int(Qt::AltModifier) << 0;
    QTest::newRow("ctrl+a") << QString() << QString() << int(Qt::Key_A) << int(Qt::ControlModifier) << 0;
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
    TfrmMain& form = w->window();
    if (!disabled.isEmpty())
        form.findChild<QWidget*>(disabled)->setEnabled(false);
    if (focus == QStringLiteral("Memo1"))
        form.PageControl1->setCurrentWidget(form.TabSheet3);
    QWidget* focused = focus.isEmpty() ? nullptr : form.findChild<QWidget*>(focus);
    if (focused)
        focused->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QCOMPARE(QApplication::focusWidget(), focused);

    type(form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    for (int slot = 1; slot <= 4; ++slot) {
        QCOMPARE(form.session().answerSlots()[slot - 1].selected, slot == chosen);
        QCOMPARE(answerButton(form, slot - 1)->isChecked(), slot == chosen);
    }
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(w->text("edCurNo"), QStringLiteral("2"));
}

void KeyboardTest::typingBoxesTakeTheKeys()
{
    std::unique_ptr<WindowUnderTest> w = openOnSecondQuestion();
    QVERIFY(w);
    TfrmMain& form = w->window();
    form.mmRemark->setFocus();
    form.mmRemark->moveCursor(QTextCursor::End);
    const QString before = drillState(*w);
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
    TfrmMain& form = w->window();
    form.rbB->setFocus();
    type(form, Qt::Key_2);
    QVERIFY(form.session().answerSlots()[1].selected);

    type(form, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form.rbC);
    QVERIFY(form.session().answerSlots()[2].selected);
    type(form, Qt::Key_Up);
    type(form, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), form.rbA);
    QVERIFY(form.session().answerSlots()[0].selected);
    QCOMPARE(w->text("edCurNo"), QStringLiteral("2"));

    type(form, Qt::Key_Right);
    QCOMPARE(w->text("edCurNo"), QStringLiteral("3"));
}

void KeyboardTest::hintsNameTheKeys()
{
    makeDataFolder(testBank({"Q1"}));
    WindowUnderTest w(dataFolder());
    const TfrmMain& form = w.window();
    QCOMPARE(form.btNext->toolTip(), QStringLiteral("下一题 (→)"));
    QCOMPARE(form.btLast->toolTip(), QStringLiteral("上一题 (←)"));
    QCOMPARE(form.btCommit->toolTip(), QStringLiteral("提交 (Enter)"));
    QCOMPARE(form.rbA->toolTip(), QStringLiteral("1 / A"));
    QCOMPARE(form.rbB->toolTip(), QStringLiteral("2 / B"));
    QCOMPARE(form.rbC->toolTip(), QStringLiteral("3 / C"));
    QCOMPARE(form.rbD->toolTip(), QStringLiteral("4 / D"));
}

// The sample bank from the first question to the last and back through the
// hard list, with Tab and Space to reach the controls that have no key.
void KeyboardTest::wholeDrillWithoutTheMouse()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), TestFiles::read(TestFiles::sampleBankPath()));
    WindowUnderTest w(dataFolder());
    TfrmMain& form = w.window();
    QApplication::setActiveWindow(&form);
    const auto tabTo = [&form](QWidget* control, Qt::Key key = Qt::Key_Tab) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != control; ++i)
            type(form, key);
        return QApplication::focusWidget() == control;
    };
    const qsizetype questions = form.session().allList().size();
    QVERIFY(questions >= 4);

    // Submit from the button, so that Enter is "提交" whatever the focus.
    QVERIFY(tabTo(form.btCommit));
    QStringList wronglyAnswered;
    for (qsizetype number = 1; number <= questions; ++number) {
        QCOMPARE(w.text("edCurNo"), QString::number(number));
        const bool answerWrongly = number % 3 == 1;
        int slot = 0;
        while (form.session().answerSlots()[slot].holdsRightAnswer == answerWrongly)
            ++slot;
        type(form, Qt::Key(Qt::Key_1 + slot));
        type(form, Qt::Key_Return);
        const QColor expected = answerWrongly ? QColor(255, 0, 0) : QColor(0, 128, 0);
        QCOMPARE(answerButton(form, slot)->palette().color(QPalette::WindowText), expected);
        if (answerWrongly)
            wronglyAnswered.append(w.text("edLable"));
        type(form, Qt::Key_Right);
    }
    QCOMPARE(w.text("edCurNo"), QString::number(questions));
    type(form, Qt::Key_Left);
    QCOMPARE(w.text("edCurNo"), QString::number(questions - 1));
    QCOMPARE(w.lines("mmHardList").size(), wronglyAnswered.size());

    // Practise the hard list, drop its first question, save the rest.
    QVERIFY(tabTo(form.cbCalAll, Qt::Key_Backtab));
    type(form, Qt::Key_Space);
    QVERIFY(form.cbCalAll->isChecked());
    type(form, Qt::Key_PageDown);
    QCOMPARE(w.text("edLable"), wronglyAnswered.first());
    QVERIFY(tabTo(form.btCoutList));
    type(form, Qt::Key_Return);
    QCOMPARE(w.lines("mmHardList").size(), wronglyAnswered.size() - 1);
    QVERIFY(tabTo(form.btSaveHardList));
    type(form, Qt::Key_Return);
    QCOMPARE(w.dialogs.messages, QStringList{QStringLiteral("保存完毕!")});
    QByteArray saved;
    for (qsizetype i = 1; i < wronglyAnswered.size(); ++i)
        saved += "[I]" + wronglyAnswered.at(i).toUtf8() + "\r\n";
    QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/hald.txt")), saved);
    QVERIFY(w.dialogs.errors.isEmpty());
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
