/*
 * Opens the real dialogs behind QtUserDialogs, acts on them as a user would, and checks what they
 * show and what the calls return. Most tests queue a callback with whenBoxOpens and then make a
 * dialog call that blocks. The callback runs in the dialog's own event loop, copies what it sees
 * into locals captured by reference, and closes the dialog so that the call returns. The
 * comparisons stand after the call because a failed check inside a callback would leave only the
 * callback. The progress test differs: its box does not block, so the test itself plays the work
 * that advances it.
 */
#include "app/AppIdentity.h"
#include "app/QtUserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// What the user does in the exam result dialog.
enum class ExamAct { ScoreOfAnotherClass, ClassCutsTheScore, NoScoreFailed, Tomorrow, Cancel, Esc };

} // namespace

// Lets both types travel in a QVariant, which the data columns and QFETCH of the exam test need.
// The macro has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(ExamAct)
Q_DECLARE_METATYPE(ExamResultEntry)

// The real boxes: each test acts on the modal box from inside its own event
// loop, so nothing waits.
class WindowDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots by name: initTestCase runs once before the others, and a slot
    // ending in _data fills the table whose rows its namesake is then run with, one by one.
    void initTestCase();
    void messageBox_data();
    void messageBox();
    void longMessageWrapsAtHalfTheScreen();
    void errorBox();
    void questionBox_data();
    void questionBox();
    void openDialog_data();
    void openDialog();
    void folderDialog_data();
    void folderDialog();
    void progressBox_data();
    void progressBox();
    void examResultDialog_data();
    void examResultDialog();

private:
    // Runs `act` on the modal box once the box is open.
    static void whenBoxOpens(std::function<void(QWidget*)> act);
};

void WindowDialogsTest::initTestCase()
{
    applyAppIdentity();
}

// Has to be called before the dialog call, since that call blocks. The zero timer cannot fire
// until an event loop runs, and the next one to run is the dialog's. `act` receives null when no
// modal widget is active, so each callback checks its argument or the result of a cast before
// using it.
void WindowDialogsTest::whenBoxOpens(std::function<void(QWidget*)> act)
{
    // The lambda takes over `act` because this function has returned by the time the timer fires.
    // What `act` itself captures by reference stays valid, as the test is still inside the
    // blocking call.
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        QWidget* box = QApplication::activeModalWidget();
        act(box);
        // Never leave a box open behind a failed check.
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

void WindowDialogsTest::messageBox_data()
{
    // The key is stored as a plain int and turned back into Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void WindowDialogsTest::messageBox()
{
    QFETCH(int, key);

    QString title;
    QStringList texts;
    QStringList buttons;
    // These two start at the failing value, so a callback that found no box cannot let the test
    // pass.
    bool closedByKey = false;
    bool hasIcon = true;
    whenBoxOpens([&](QWidget* box) {
        if (!box)
            return;
        title = box->windowTitle();
        hasIcon = false;
        // Labels without text are left out of `texts`, so the later comparison demands exactly one
        // label with text. A label that holds a pixmap counts as an icon.
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            buttons.append(button->text());
        // keyClick delivers the event before it returns, so the visibility read on the next line
        // already shows whether the key closed the box.
        QTest::keyClick(box, Qt::Key(key));
        closedByKey = !box->isVisible();
    });
    QtUserDialogs dialogs;
    dialogs.showMessage(QStringLiteral("保存完毕!"));

    QCOMPARE(title, QStringLiteral("业余无线电台题库练习软件"));
    QCOMPARE(texts, QStringList{"保存完毕!"});
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(!hasIcon);
    QVERIFY(closedByKey);
}

void WindowDialogsTest::longMessageWrapsAtHalfTheScreen()
{
    // 14 characters repeated 40 times make 560 characters without a space, far too wide for one
    // line in half a screen.
    const QString text = QString(QStringLiteral("导入完毕，点击练习开始训练!")).repeated(40);
    int labelWidth = 0;
    int lines = 0;
    whenBoxOpens([&](QWidget* box) {
        if (!box)
            return;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == text) {
                labelWidth = label->width();
                // Whole lines that fit in the label's height: a height of 50 with a line spacing
                // of 20 gives 2.
                lines = label->height() / label->fontMetrics().lineSpacing();
            }
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    QtUserDialogs dialogs;
    dialogs.showMessage(text);

    const int halfScreen = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    // A width of 0 means that no label carried the exact text, so it has to fail as well. The
    // measured number is printed on failure.
    QVERIFY2(labelWidth > 0 && labelWidth <= halfScreen, qPrintable(QString::number(labelWidth)));
    QVERIFY2(lines > 1, qPrintable(QString::number(lines)));
}

void WindowDialogsTest::errorBox()
{
    QString title;
    QString text;
    // Starts as an icon the test does not expect, so the comparison with Critical fails if the
    // callback never met a message box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool closedByEsc = false;
    whenBoxOpens([&](QWidget* box) {
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        if (!messageBox)
            return;
        title = messageBox->windowTitle();
        text = messageBox->text();
        icon = messageBox->icon();
        for (const QAbstractButton* button : messageBox->buttons())
            buttons.append(button->text());
        // QMessageBox lets Esc stand for its button when there is just one, which is why the test
        // also counts the buttons.
        QTest::keyClick(messageBox, Qt::Key_Escape);
        closedByEsc = !messageBox->isVisible();
    });
    QtUserDialogs dialogs;
    dialogs.showError(QStringLiteral("Cannot create file \"/x/data/hald.txt\": No such file or directory"));

    QCOMPARE(title, QStringLiteral("业余无线电台题库练习软件"));
    QCOMPARE(text, QStringLiteral("Cannot create file \"/x/data/hald.txt\": No such file or directory"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
    QVERIFY(closedByEsc);
}

void WindowDialogsTest::questionBox_data()
{
    // The answer column holds what ask() must return; Esc has to count as a no.
    QTest::addColumn<QString>("press"); // a button's text, or "Esc"
    QTest::addColumn<bool>("answer");

    QTest::newRow("yes") << "是" << true;
    QTest::newRow("no") << "否" << false;
    QTest::newRow("Esc") << "Esc" << false;
}

void WindowDialogsTest::questionBox()
{
    QFETCH(QString, press);
    QFETCH(bool, answer);

    QString title;
    QString text;
    QStringList buttons;
    whenBoxOpens([&](QWidget* box) {
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        if (!messageBox)
            return;
        title = messageBox->windowTitle();
        text = messageBox->text();
        for (QAbstractButton* button : messageBox->buttons())
            buttons.append(button->text());
        if (press == QStringLiteral("Esc")) {
            QTest::keyClick(messageBox, Qt::Key_Escape);
            return;
        }
        // The button is found by its exact text. If none matches, the box stays open until
        // whenBoxOpens closes it, so the test goes on to its comparisons instead of hanging.
        for (QAbstractButton* button : messageBox->buttons()) {
            if (button->text() == press)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QtUserDialogs dialogs;
    const bool given = dialogs.ask(QStringLiteral("还有 3 道题没有作答，确定交卷吗？"));

    QCOMPARE(title, QStringLiteral("业余无线电台题库练习软件"));
    QCOMPARE(text, QStringLiteral("还有 3 道题没有作答，确定交卷吗？"));
    // The order of buttons in a message box depends on the platform, so both sides are compared
    // sorted. By code point "否" comes before "是".
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"否", "是"}));
    QCOMPARE(given, answer);
}

void WindowDialogsTest::openDialog_data()
{
    QTest::addColumn<QString>("startFile");
    QTest::addColumn<bool>("accept");

    QTest::newRow("first use, typed name of a missing file") << "" << true;
    QTest::newRow("starts at the previous choice") << "previous.txt" << true;
    QTest::newRow("cancel") << "previous.txt" << false;
}

void WindowDialogsTest::openDialog()
{
    QFETCH(QString, startFile);
    QFETCH(bool, accept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The first-use row passes a null string; the other rows pass a full path inside the temporary
    // folder.
    const QString start = startFile.isEmpty() ? QString() : dir.filePath(startFile);
    // Creates the previous choice as an empty file, so that the dialog has a real file to start
    // at.
    if (!start.isEmpty())
        QFile(start).open(QIODevice::WriteOnly);
    // This file is never created. Accepting its name works only in AnyFile mode, because
    // ExistingFile would refuse a missing file and keep the dialog open.
    const QString typed = dir.filePath(QStringLiteral("missing bank.txt"));

    QStringList offered;
    // Both modes start at values other than the expected ones, so they show whether the callback
    // reached the dialog.
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptSave;
    QStringList filters;
    whenBoxOpens([&](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        if (!dialog)
            return;
        // Has to be read before selectFile below replaces the selection with the typed name.
        offered = dialog->selectedFiles();
        mode = dialog->fileMode();
        acceptMode = dialog->acceptMode();
        filters = dialog->nameFilters();
        if (accept) {
            dialog->selectFile(typed);
            // accept() is protected in QFileDialog but public in QDialog. The cast only opens the
            // access: the call is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    QtUserDialogs dialogs;
    const std::optional<QString> chosen = dialogs.chooseFileToOpen(start);

    QCOMPARE(mode, QFileDialog::AnyFile);
    QCOMPARE(acceptMode, QFileDialog::AcceptOpen);
    QVERIFY2(filters.isEmpty() || filters == QStringList{"All Files (*)"}, qPrintable(filters.join(u';')));
    // Without a start file the test makes no demand on what is offered.
    if (!start.isEmpty())
        QCOMPARE(offered, QStringList{start});
    // Cancelling must give an empty optional, not an optional that holds an empty string.
    if (accept)
        QCOMPARE(chosen, std::optional<QString>(typed));
    else
        QVERIFY(!chosen);
}

void WindowDialogsTest::folderDialog_data()
{
    QTest::addColumn<bool>("withStart");
    QTest::addColumn<bool>("accept");

    QTest::newRow("first use") << false << true;
    QTest::newRow("starts in the folder chosen last") << true << true;
    QTest::newRow("cancel") << true << false;
}

void WindowDialogsTest::folderDialog()
{
    QFETCH(bool, withStart);
    QFETCH(bool, accept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // mkpath creates both levels, "last" to start in and "pictures" inside it to choose.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("last/pictures")));
    const QString start = withStart ? dir.filePath(QStringLiteral("last")) : QString();
    const QString chosenFolder = dir.filePath(QStringLiteral("last/pictures"));

    QString startedIn;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    whenBoxOpens([&](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        if (!dialog)
            return;
        // Read before setDirectory moves the dialog away from the folder it opened in.
        startedIn = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        if (accept) {
            dialog->setDirectory(chosenFolder);
            dialog->selectFile(chosenFolder);
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    QtUserDialogs dialogs;
    const std::optional<QString> chosen = dialogs.chooseFolder(start);

    QCOMPARE(mode, QFileDialog::Directory);
    // The first-use row leaves the starting folder open and checks just the mode and the result.
    if (withStart)
        QCOMPARE(startedIn, start);
    if (accept)
        QCOMPARE(chosen, std::optional<QString>(chosenFolder));
    else
        QVERIFY(!chosen);
}

void WindowDialogsTest::progressBox_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("shownAtOnce");
    QTest::addColumn<QString>("press"); // "取消", "Esc" or nothing

    // 150 and 5 lie on either side of the limit for showing the box at once; the rows do not pin
    // down where that limit is.
    QTest::newRow("many steps, 取消") << 150 << true << "取消";
    QTest::newRow("many steps, Esc") << 150 << true << "Esc";
    QTest::newRow("many steps to the end") << 150 << true << "";
    QTest::newRow("few steps") << 5 << false << "";
}

// Work of many steps shows its box at once; work of few only when it takes
// more than a moment. "取消" or Esc tells the work to stop.
void WindowDialogsTest::progressBox()
{
    QFETCH(int, total);
    QFETCH(bool, shownAtOnce);
    QFETCH(QString, press);

    QtUserDialogs dialogs;
    // showProgress returns while the work is still to be done, so whenBoxOpens is not needed here.
    // The box belongs to this test, and advance() returns true as long as the work may go on.
    std::unique_ptr<ProgressBox> box = dialogs.showProgress(QStringLiteral("正在导入图片……"), total);
    QVERIFY(box->advance(0));
    QVERIFY(box->advance(1));
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    QCOMPARE(dialog != nullptr, shownAtOnce);
    // Only the row with 5 steps gets here, as the comparison above has already failed a missing
    // box for 150. It needs one more advance() after the wait, and so its value below is 2 instead
    // of 1.
    if (!dialog) {
        // A moment later the box is there.
        QTest::qWait(600);
        QVERIFY(box->advance(2));
        dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
    }
    QCOMPARE(dialog->windowTitle(), QStringLiteral("业余无线电台题库练习软件"));
    QCOMPARE(dialog->labelText(), QStringLiteral("正在导入图片……"));
    QCOMPARE(dialog->maximum(), total);
    QCOMPARE(dialog->value(), shownAtOnce ? 1 : 2);
    QStringList buttons;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        buttons.append(button->text());
    QCOMPARE(buttons, QStringList{"取消"});

    // The press waits in the event queue, as the user's does while the work
    // runs: the next step lets it through.
    QTimer::singleShot(0, dialog, [dialog, press] {
        // The timer is tied to the dialog and is dropped if the dialog goes first. With an empty
        // `press` it does nothing, which is the row where the work carries on.
        if (press == QStringLiteral("Esc")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (!press.isEmpty()) {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    // Must be false after "取消" or Esc and true when nothing was pressed.
    QCOMPARE(box->advance(3), press.isEmpty());
    // Step 3 is below either total, so the box does not vanish by reaching its maximum: destroying
    // the ProgressBox has to take the dialog down. `dialog` must not be used from here on.
    box.reset();
    QVERIFY(!QApplication::activeModalWidget());
}

void WindowDialogsTest::examResultDialog_data()
{
    QTest::addColumn<ExamResultEntry>("suggested");
    QTest::addColumn<ExamAct>("act");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<ExamResultEntry>("expected");
    const QDate today = QDate::currentDate();
    // Two days back leaves room to test the upper limit of the date: the Tomorrow act adds 3 days,
    // which would be one day after today, and the expected entry is cut to today.
    const ExamResultEntry suggested{today.addDays(-2), ExamClass::A, 0, true};
    QTest::newRow("a score of another class") << suggested << ExamAct::ScoreOfAnotherClass << true
                                              << ExamResultEntry{today.addDays(-2), ExamClass::B, 52, true};
    // 80 is suggested for class C. Switching to class A lowers the maximum to 40, so 40 must come
    // back without anyone typing it, with the flag still false as suggested.
    QTest::newRow("a class of fewer questions cuts the score")
        << ExamResultEntry{today, ExamClass::C, 80, false} << ExamAct::ClassCutsTheScore << true
        << ExamResultEntry{today, ExamClass::A, 40, false};
    QTest::newRow("no score, failed") << suggested << ExamAct::NoScoreFailed << true
                                      << ExamResultEntry{today.addDays(-2), ExamClass::A, std::nullopt, false};
    QTest::newRow("no later than today") << suggested << ExamAct::Tomorrow << true
                                         << ExamResultEntry{today, ExamClass::A, 0, true};
    // No entry comes back from a cancelled dialog, so the expected column is a filler that is not
    // compared.
    QTest::newRow("取消") << suggested << ExamAct::Cancel << false << ExamResultEntry();
    QTest::newRow("Esc") << suggested << ExamAct::Esc << false << ExamResultEntry();
}

// The date (today at the latest, with a calendar), the class, the score up
// to the class's questions or "不知道分数" with 通过 / 未通过.
void WindowDialogsTest::examResultDialog()
{
    QFETCH(ExamResultEntry, suggested);
    QFETCH(ExamAct, act);
    QFETCH(bool, accepted);
    QFETCH(ExamResultEntry, expected);

    QString title;
    QString scoreRange;
    bool opened = false;
    bool calendar = false;
    QDate latest;
    QStringList classes;
    int classMaximum = 0;
    bool scoreEnabledWithoutIt = true;
    QStringList unnamed;
    whenBoxOpens([&](QWidget* box) {
        // The dialog is recognised by its object name. Anything else is left alone here and closed
        // by whenBoxOpens, and `opened` then fails the test.
        if (!box || box->objectName() != u"ExamResultDialog")
            return;
        opened = true;
        title = box->windowTitle();
        // The test relies on these object names. If one is changed in the dialog, the callback
        // gives up before reading the calendar setting, and the test fails at that check.
        auto* date = box->findChild<QDateEdit*>(QStringLiteral("deExamDate"));
        auto* examClass = box->findChild<QComboBox*>(QStringLiteral("cbExamClass"));
        auto* score = box->findChild<QSpinBox*>(QStringLiteral("sbExamScore"));
        auto* unknown = box->findChild<QCheckBox*>(QStringLiteral("cbScoreUnknown"));
        auto* failed = box->findChild<QRadioButton*>(QStringLiteral("rbExamFailed"));
        if (!date || !examClass || !score || !unknown || !failed)
            return;
        // Collects the controls that have no name for screen readers, so that a failure lists
        // them. The list type is spelled out because the three pointers have different types.
        for (QWidget* control : std::initializer_list<QWidget*>{date, examClass, score}) {
            if (control->accessibleName().isEmpty())
                unnamed << control->objectName();
        }
        calendar = date->calendarPopup();
        latest = date->maximumDate();
        for (int i = 0; i < examClass->count(); ++i)
            classes << examClass->itemText(i);
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == u"确定")
                ok = button;
            if (button->text() == u"取消")
                cancel = button;
        }
        if (!ok || !cancel)
            return;
        // The first four acts change the inputs and go on to the click on "确定" at the end. Cancel
        // and Esc close the dialog themselves and return.
        switch (act) {
        case ExamAct::ScoreOfAnotherClass:
            // The class has to change before the score is set. Under class A, whose maximum is 40,
            // a value of 52 would be cut to 40; class B allows 60.
            examClass->setCurrentIndex(1);
            classMaximum = score->maximum();
            score->setValue(52);
            break;
        case ExamAct::ClassCutsTheScore:
            // No score is set here, as the lowered maximum alone must bring it down.
            examClass->setCurrentIndex(0);
            classMaximum = score->maximum();
            break;
        case ExamAct::NoScoreFailed:
            QTest::mouseClick(unknown, Qt::LeftButton);
            // Read straight after the tick, while the dialog is still open, to see that the score
            // field was switched off.
            scoreEnabledWithoutIt = score->isEnabled();
            QTest::mouseClick(failed, Qt::LeftButton);
            break;
        case ExamAct::Tomorrow:
            date->setDate(date->date().addDays(3));
            break;
        case ExamAct::Cancel:
            QTest::mouseClick(cancel, Qt::LeftButton);
            return;
        case ExamAct::Esc:
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Read after the act, so the text belongs to the newly chosen class, and before the click
        // that closes the dialog.
        scoreRange = box->findChild<QLabel*>(QStringLiteral("lbExamScoreRange"))->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QtUserDialogs dialogs;
    const std::optional<ExamResultEntry> given = dialogs.askExamResult(suggested);

    QVERIFY(opened);
    QCOMPARE(title, QStringLiteral("业余无线电台题库练习软件"));
    QVERIFY(calendar);
    QCOMPARE(latest, QDate::currentDate());
    QCOMPARE(classes, (QStringList{"A类", "B类", "C类"}));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    // Guards the dereference below: when this comparison fails, the test returns before `*given`
    // is read.
    QCOMPARE(given.has_value(), accepted);
    if (accepted)
        QCOMPARE(*given, expected);
    // These values are filled by single acts, so each is checked only in the row that sets it.
    if (act == ExamAct::ScoreOfAnotherClass) {
        QCOMPARE(classMaximum, 60);
        QCOMPARE(scoreRange, QStringLiteral("满分 60 分，及格 45 分"));
    }
    if (act == ExamAct::ClassCutsTheScore)
        QCOMPARE(classMaximum, 40);
    if (act == ExamAct::NoScoreFailed)
        QVERIFY(!scoreEnabledWithoutIt);
}

// Creates the QApplication that the widgets need and then runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowDialogsTest)
#include "tst_window_dialogs.moc"
