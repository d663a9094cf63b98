/*
 * Drives the main window with small banks written for each case and with generated ones, and
 * checks what the user sees: tick boxes or radio buttons, the colours after committing, the list
 * of hard questions, and the figure box before and after an import. A test first fills its
 * temporary folder, then makes the window on it, lays ready the replies of the scripted dialogs,
 * and only then clicks. Answers may stand in any slot, so the tests find them by their text or
 * through the session, not by position. Afterwards the messages, errors and files left on disk are
 * compared with what was expected.
 */
#include "BankGenerator.h"
#include "FigureGenerator.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/AppIdentity.h"
#include "app/FigureWindow.h"
#include "app/ThemeColours.h"
#include "app/widgets/FigureView.h"
#include "app/widgets/WrappingAnswer.h"
#include "bank/AnswerKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The colours of a right and a wrong answer in the application's palette.
QColor rightColour()
{
    // The palette is asked at each call, so the colour fits the theme in force at the moment of
    // the comparison.
    return ThemeColours::forPalette(QApplication::palette()).right;
}

QColor wrongColour()
{
    return ThemeColours::forPalette(QApplication::palette()).wrong;
}

// The letters of the bank's keys, not the slots on the screen; a test goes through them to look at
// each answer wherever it was placed.
const QString AnswerLetters = QStringLiteral("ABCD");
// The note expected after committing when a right answer was left unticked.
const QString MissingRightAnswers = QStringLiteral("还有正确答案没有选出");

// Builds one question of a bank, its lines ended by CR LF. Each answer begins with its own letter
// in lower case, so questionWithKey("S1", "B") has "b S1" as its right answer, and a test can tell
// the answers apart in any order. Without a figure the [F] line is left out altogether, not
// written empty.
QByteArray questionWithKey(const QByteArray& code, const QByteArray& key, const QByteArray& figure = {})
{
    return "[I]" + code + "\r\n[Q]q " + code + "\r\n[T]" + key + "\r\n[A]a " + code + "\r\n[B]b " + code + "\r\n[C]c "
        + code + "\r\n[D]d " + code + "\r\n" + (figure.isEmpty() ? QByteArray() : "[F]" + figure + "\r\n") + "[P]\r\n";
}

// Lines the text takes at `width`, broken as the answer slots break it.
int linesAt(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next line is asked for, as it decides how much text
        // this line takes and where the next begins. Once the text is used up, createLine() gives
        // an invalid line and the loop ends.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

} // namespace

// The window with questions of the 2025 layout: several right answers,
// figures, and answers longer than their slot.
class WindowQuestionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Done once, before the first window is made, as it concerns the application and not a single
    // test.
    void initTestCase() { applyAppIdentity(); }
    void init();

    void multipleAnswerQuestionTakesTicks_data();
    void multipleAnswerQuestionTakesTicks();
    void oneAnswerQuestionKeepsItsRadioButtons();
    void longestAnswerShownWhole();
    void enlargedWindowUsesTheRoom();
    void figureBox_data();
    void figureBox();
    void figureAppearsAfterImport();
    void figureImportReportsFailures();
    void figureImportWithoutAPlaceForFigures();
    void figureImportShowsProgress_data();
    void figureImportShowsProgress();
    void generatedBankByMouse_data();
    void generatedBankByMouse();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString dataFolder() const { return path(QStringLiteral("data")); }
    // Only names the folder and does not make it: some tests need it to be absent, or to be
    // something other than a folder.
    QString figures() const { return dataFolder() + QStringLiteral("/figures"); }
    void makeDataFolder(const QByteArray& bank);

    // A new folder for each test row; replacing the pointer removes the old folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void WindowQuestionsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void WindowQuestionsTest::makeDataFolder(const QByteArray& bank)
{
    // mkdir() fails on a folder that is already there, so a test can call this once. It has to do
    // so before it makes the window.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
}

void WindowQuestionsTest::multipleAnswerQuestionTakesTicks_data()
{
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("missing");

    // The key is "AC".
    QTest::newRow("the key") << "AC" << true << false;
    QTest::newRow("one right answer missing") << "A" << false << true;
    // Both things are wrong here: B does not belong, and C was left out. The note speaks of C
    // only.
    QTest::newRow("a wrong one with a right one") << "AB" << false << true;
    // A and C are both found, so no note appears, but the extra B makes the answer wrong and the
    // question goes into the hard list.
    QTest::newRow("the key and a wrong one") << "ABC" << false << false;
    QTest::newRow("all four") << "ABCD" << false << false;
    QTest::newRow("only wrong ones") << "BD" << false << true;
    // Committing without a tick does not count as a wrong answer: the question is not listed as
    // hard and no note appears.
    QTest::newRow("nothing ticked") << "" << true << false;
}

void WindowQuestionsTest::multipleAnswerQuestionTakesTicks()
{
    QFETCH(QString, ticked);
    QFETCH(bool, right);
    QFETCH(bool, missing);
    // The second question has a single right answer, so that the change back from boxes to radio
    // buttons can be seen at the end.
    makeDataFolder(questionWithKey("M1", "AC") + questionWithKey("S1", "B"));
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();

    QVERIFY(findControl<QLabel>(&form, "lbMultiple")->isVisible());
    QCOMPARE(findControl<QLabel>(&form, "lbMultiple")->text(), QStringLiteral("多选题"));
    const std::array<WrappingCheckBox*, 4> boxes
        = {findControl<WrappingCheckBox>(&form, "cbA"), findControl<WrappingCheckBox>(&form, "cbB"),
           findControl<WrappingCheckBox>(&form, "cbC"), findControl<WrappingCheckBox>(&form, "cbD")};
    for (QRadioButton* radio :
         {findControl<WrappingRadioButton>(&form, "rbA"), findControl<WrappingRadioButton>(&form, "rbB"),
          findControl<WrappingRadioButton>(&form, "rbC"), findControl<WrappingRadioButton>(&form, "rbD")})
        QVERIFY(radio->isHidden());
    for (WrappingCheckBox* box : boxes)
        QVERIFY(box->isVisible() && !box->isChecked());

    // Each letter is the answer whose text starts with it, wherever it was placed.
    const auto boxOf = [&](QChar letter) -> WrappingCheckBox* {
        for (WrappingCheckBox* box : boxes) {
            if (box->text() == QString(letter.toLower()) + QStringLiteral(" M1"))
                return box;
        }
        return nullptr;
    };
    for (const QChar letter : ticked) {
        QVERIFY(boxOf(letter));
        w.click(qPrintable(boxOf(letter)->objectName()));
    }
    // A second click takes a tick away again.
    w.click(qPrintable(boxOf(u'D')->objectName()));
    // Two clicks leave D as it was, in either direction: in the row "all four" its tick goes and
    // comes back, in the row "AC" it comes and goes.
    w.click(qPrintable(boxOf(u'D')->objectName()));
    for (const QChar letter : AnswerLetters)
        QCOMPARE(boxOf(letter)->isChecked(), ticked.contains(letter));

    w.click("btCommit");
    for (const QChar letter : AnswerLetters) {
        // Only ticked answers are coloured. With "A" ticked, A takes the right colour while C
        // keeps the plain text colour, although it is right too; the note alone tells that
        // something is missing.
        const QColor expected = !ticked.contains(letter) ? form.palette().color(QPalette::WindowText)
            : (letter == u'A' || letter == u'C')         ? rightColour()
                                                         : wrongColour();
        QCOMPARE(boxOf(letter)->palette().color(QPalette::WindowText), expected);
        QCOMPARE(boxOf(letter)->isChecked(), ticked.contains(letter));
    }
    QCOMPARE(findControl<QLabel>(&form, "lbFeedback")->text(), missing ? MissingRightAnswers : QString());
    // One entry at most, and it is the question's [I] line as the bank has it.
    QCOMPARE(w.lines("mmHardList"), right ? QStringList() : QStringList{"[I]M1"});

    // The next question has one right answer: radio buttons again, no word, no note.
    w.click("btNext");
    QVERIFY(!findControl<QLabel>(&form, "lbMultiple")->isVisible());
    QVERIFY(findControl<QLabel>(&form, "lbFeedback")->text().isEmpty());
    for (QRadioButton* radio :
         {findControl<WrappingRadioButton>(&form, "rbA"), findControl<WrappingRadioButton>(&form, "rbB"),
          findControl<WrappingRadioButton>(&form, "rbC"), findControl<WrappingRadioButton>(&form, "rbD")})
        QVERIFY(radio->isVisible() && !radio->isChecked());
    for (WrappingCheckBox* box : boxes)
        QVERIFY(box->isHidden());
}

void WindowQuestionsTest::oneAnswerQuestionKeepsItsRadioButtons()
{
    // In this question "[A]" is wrong: the key says "B".
    makeDataFolder(questionWithKey("S1", "B"));
    WindowUnderTest w(dataFolder());
    // The answer is chosen by its text, since its slot is not known beforehand.
    QVERIFY(w.clickAnswer(QStringLiteral("b S1")));
    w.click("btCommit");
    QCOMPARE(w.answerButton(QStringLiteral("b S1"))->palette().color(QPalette::WindowText), rightColour());
    QVERIFY(w.lines("mmHardList").isEmpty());
    // The same question is answered a second time without moving on: the right answer did not
    // close it, and the wrong one now puts it into the hard list.
    QVERIFY(w.clickAnswer(QStringLiteral("a S1")));
    w.click("btCommit");
    QCOMPARE(w.answerButton(QStringLiteral("a S1"))->palette().color(QPalette::WindowText), wrongColour());
    QCOMPARE(w.lines("mmHardList"), QStringList{"[I]S1"});
    // The right answer was left out here too, but the note belongs to questions with several right
    // answers.
    QVERIFY(w.control<QLabel>("lbFeedback")->text().isEmpty());
}

// The longest answer of a generated bank of the 2025 layout, at the window's
// normal size: it takes more than one line and its slot is tall enough for
// all of them; the slots below it move down.
void WindowQuestionsTest::longestAnswerShownWhole()
{
    constexpr qsizetype Questions = 400;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    BankGenerator::writeNationalBank(dataFolder() + QStringLiteral("/data.txt"), Questions,
                                     BankGenerator::TextForm::Utf8Lf);
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    // The widths are measured in the font the answers are shown in; with another font a different
    // answer could come out as the longest.
    const QFontMetrics metrics(findControl<WrappingRadioButton>(&form, "rbA")->font());

    qsizetype longestAt = 0;
    QString longest;
    for (qsizetype number = 1; number <= Questions; ++number) {
        for (const AnswerSlot& slot : form.session().answerSlots()) {
            // Compares widths in pixels, not numbers of characters, as letters differ in width. Of
            // two equally wide answers the first one stays.
            if (metrics.horizontalAdvance(slot.text) > metrics.horizontalAdvance(longest)) {
                longest = slot.text;
                longestAt = number;
            }
        }
        w.click("btNext");
    }
    // Starts the practice again at the first question. From there longestAt - 1 clicks lead to the
    // one wanted, so question 5 takes four of them; the session's number confirms it.
    w.click("btPractice");
    for (qsizetype number = 1; number < longestAt; ++number)
        w.click("btNext");
    QCOMPARE(form.session().currentNumber(), longestAt);

    QList<QAbstractButton*> slotsShown;
    // Lists both kinds of control from top to bottom, as the question may have one right answer or
    // several. Only one kind is visible at a time, and the order is needed for comparing
    // neighbours below.
    for (QAbstractButton* slot : std::initializer_list<QAbstractButton*>{
             findControl<WrappingRadioButton>(&form, "rbA"), findControl<WrappingRadioButton>(&form, "rbB"),
             findControl<WrappingRadioButton>(&form, "rbC"), findControl<WrappingRadioButton>(&form, "rbD"),
             findControl<WrappingCheckBox>(&form, "cbA"), findControl<WrappingCheckBox>(&form, "cbB"),
             findControl<WrappingCheckBox>(&form, "cbC"), findControl<WrappingCheckBox>(&form, "cbD")}) {
        if (slot->isVisible())
            slotsShown.append(slot);
    }
    QCOMPARE(slotsShown.size(), 4);
    QAbstractButton* holder = nullptr;
    for (QAbstractButton* slot : slotsShown) {
        if (slot->text() == longest)
            holder = slot;
    }
    QVERIFY(holder);
    // A condition of the test itself: if the text fitted on one line, the checks of the height
    // would prove nothing.
    QVERIFY2(metrics.horizontalAdvance(longest) > holder->width(), "the longest answer fits one line");
    const bool ticks = qobject_cast<QCheckBox*>(holder) != nullptr;
    const QStyle* style = holder->style();
    // The text has less room than the control is wide: the indicator and the gap beside it come
    // off first, and the style may give other values for a box than for a radio button.
    const int textWidth = holder->width()
        - style->pixelMetric(ticks ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth)
        - style->pixelMetric(ticks ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
    const int lines = linesAt(longest, holder->font(), textWidth);
    QVERIFY(lines >= 2);
    // The height needed is worked out here from the text itself, apart from the control's own
    // heightForWidth(), which is checked after it. Three lines at a spacing of 20 would need at
    // least 60 pixels.
    QVERIFY2(holder->height() >= lines * metrics.lineSpacing(),
             qPrintable(QStringLiteral("%1 lines in %2 pixels").arg(lines).arg(holder->height())));
    QVERIFY(holder->height() >= holder->heightForWidth(holder->width()));
    // bottom() is the last row inside the slot, so the next may begin one row below it but not on
    // it.
    for (qsizetype i = 1; i < slotsShown.size(); ++i)
        QVERIFY(slotsShown[i]->y() >= slotsShown[i - 1]->geometry().bottom() + 1);
    QVERIFY(slotsShown.back()->geometry().bottom() < findControl<QWidget>(&form, "TabSheet1")->height());
}

void WindowQuestionsTest::enlargedWindowUsesTheRoom()
{
    makeDataFolder(questionWithKey("F1", "A", "f.png"));
    QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("figures")));
    FigureGenerator::writeFigure(figures() + QStringLiteral("/f.png"), QStringLiteral("f"));
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    // Copies of the places before the window grows; the comparisons below need the old values.
    const QRect question = findControl<QPlainTextEdit>(&form, "mmRemark")->geometry();
    const QRect figure = findControl<FigureView>(&form, "Image1")->geometry();
    const QRect answer = findControl<WrappingRadioButton>(&form, "rbB")->geometry();
    const QSize shown = findControl<FigureView>(&form, "Image1")->pixmap().size();

    // Grows in both directions, so that width and height can be checked separately.
    form.resize(form.size() + QSize(400, 300));
    QVERIFY(findControl<QPlainTextEdit>(&form, "mmRemark")->width() > question.width()
            && findControl<QPlainTextEdit>(&form, "mmRemark")->height() > question.height());
    QVERIFY(findControl<FigureView>(&form, "Image1")->width() > figure.width()
            && findControl<FigureView>(&form, "Image1")->height() > figure.height());
    QVERIFY(findControl<WrappingRadioButton>(&form, "rbB")->width() > answer.width());
    QCOMPARE(findControl<QPlainTextEdit>(&form, "mmRemark")->x(), question.x());
    // The figure was read once; it is only scaled anew, larger, never distorted.
    const QSize larger = findControl<FigureView>(&form, "Image1")->pixmap().size();
    QVERIFY(larger.width() > shown.width());
    // A generated figure is 480 × 320, a ratio of 1.5. Sizes are whole pixels, so the scaled one
    // may be a little off: 400 × 267 gives 1.498, well within the 0.02 allowed.
    QVERIFY(std::abs(double(larger.width()) / larger.height() - 480.0 / 320.0) < 0.02);
    QVERIFY(larger.width() <= findControl<FigureView>(&form, "Image1")->width()
            && larger.height() <= findControl<FigureView>(&form, "Image1")->height());
}

void WindowQuestionsTest::figureBox_data()
{
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("shown");

    // The note names the file as the bank spells it, and is the same whether the file is absent or
    // cannot be shown.
    const QString missing = QStringLiteral("缺少附图 %1，请用“导入图库”导入");
    // The older form of a question has neither [T] nor [F]; its figure is named in the closing [P]
    // line.
    const QByteArray classic = "[I]F1\r\n[Q]q\r\n[A]a\r\n[B]b\r\n[C]c\r\n[D]d\r\n";
    QTest::newRow("[F] line") << questionWithKey("F1", "A", "good.png") << "" << true;
    QTest::newRow("classic end line") << classic + "[P]good.png\r\n"
                                      << "" << true;
    QTest::newRow("no figure") << questionWithKey("F1", "A") << "" << false;
    // The [P] line may hold something that is not the name of an image; then no figure is
    // expected, and so no note either.
    QTest::newRow("classic end line naming no image") << classic + "[P]3.3.1\r\n"
                                                      << "" << false;
    QTest::newRow("missing file") << questionWithKey("F1", "A", "none.png") << missing.arg("none.png") << false;
    QTest::newRow("a folder") << questionWithKey("F1", "A", "folder.png") << missing.arg("folder.png") << false;
    QTest::newRow("an empty file") << questionWithKey("F1", "A", "empty.png") << missing.arg("empty.png") << false;
    QTest::newRow("a text file") << questionWithKey("F1", "A", "text.jpg") << missing.arg("text.jpg") << false;
    QTest::newRow("a JPEG cut short") << questionWithKey("F1", "A", "cut.jpg") << missing.arg("cut.jpg") << false;
    QTest::newRow("a pipe") << questionWithKey("F1", "A", "pipe.png") << missing.arg("pipe.png") << false;
    // From data/figures the name leads two folders up, to the x.png that figureBox() really writes
    // there. The note therefore shows that the name is refused, and not just that no file was
    // found.
    QTest::newRow("out of the folder") << questionWithKey("F1", "A", "../../x.png") << missing.arg("../../x.png")
                                       << false;
}

void WindowQuestionsTest::figureBox()
{
    QFETCH(QByteArray, bank);
    QFETCH(QString, note);
    QFETCH(bool, shown);
    makeDataFolder(bank);
    // Makes the figures folder as well as a folder whose name looks like that of a picture.
    QVERIFY(QDir(dataFolder()).mkpath(QStringLiteral("figures/folder.png")));
    FigureGenerator::writeFigure(figures() + QStringLiteral("/good.png"), QStringLiteral("good"));
    FigureGenerator::writeFigure(figures() + QStringLiteral("/whole.jpg"), QStringLiteral("whole"));
    const QByteArray jpeg = TestFiles::read(figures() + QStringLiteral("/whole.jpg"));
    // Half of a real JPEG: it begins as a picture should, so the fault only shows when the data
    // run out.
    TestFiles::write(figures() + QStringLiteral("/cut.jpg"), jpeg.left(jpeg.size() / 2));
    TestFiles::write(figures() + QStringLiteral("/empty.png"), "");
    TestFiles::write(figures() + QStringLiteral("/text.jpg"), "not a picture\r\n");
    FigureGenerator::writeFigure(path(QStringLiteral("x.png")), QStringLiteral("outside"));
    // Where no pipe can be made, only the row that needs it is skipped; the other rows go on
    // without it. A pipe without a writer could keep a reader waiting, so this row also shows that
    // the window opens at all. The QByteArray makes the tags compare by their text and not by
    // their address.
    if (!TestFiles::makeFifo(figures() + QStringLiteral("/pipe.png"))
        && QTest::currentDataTag() == QByteArray("a pipe"))
        QSKIP("no named pipes here");

    WindowUnderTest w(dataFolder());
    FigureView* box = w.control<FigureView>("Image1");
    QCOMPARE(box->text(), note);
    QCOMPARE(box->hasImage(), shown);
    QCOMPARE(box->pixmap().isNull(), !shown);
    if (shown) {
        // 480 x 320 into the box: as large as the box holds, its
        // proportions kept.
        QCOMPARE(box->pixmap().size(), QSize(480, 320).scaled(box->contentsRect().size(), Qt::KeepAspectRatio));
        // The comparison above holds for a box of any size, however small, so the height needs a
        // limit of its own.
        QVERIFY(box->pixmap().height() >= 89);
    }
    // A figure that cannot be shown is told of in its box only, without a dialog in the user's
    // way.
    QVERIFY(w.dialogs.errors.isEmpty());
}

void WindowQuestionsTest::figureAppearsAfterImport()
{
    makeDataFolder(questionWithKey("F1", "A", "LK0944.jpg"));
    const QString pictures = path(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures + QStringLiteral("/sub")));
    // Four files, of which two count: this one and other.PNG, whose ending in capitals is
    // accepted. The picture in the subfolder and the text file are left aside, hence the 2 in the
    // message below.
    FigureGenerator::writeFigure(pictures + QStringLiteral("/LK0944.jpg"), QStringLiteral("LK0944"));
    FigureGenerator::writeFigure(pictures + QStringLiteral("/other.PNG"), QStringLiteral("other"));
    FigureGenerator::writeFigure(pictures + QStringLiteral("/sub/inner.png"), QStringLiteral("inner"));
    TestFiles::write(pictures + QStringLiteral("/readme.txt"), "not a figure");
    WindowUnderTest w(dataFolder());
    MainWindow& form = w.window();
    QCOMPARE(findControl<FigureView>(&form, "Image1")->text(),
             QStringLiteral("缺少附图 LK0944.jpg，请用“导入图库”导入"));
    QVERIFY(findControl<QPushButton>(&form, "btLoadImg")->isEnabled());

    // Cancelling changes nothing.
    w.dialogs.answerFolderDialog(std::nullopt);
    w.click("btLoadImg");
    QVERIFY(w.dialogs.messages.isEmpty());
    // The figures folder is not made until there is something to import, so a cancelled dialog
    // leaves no trace on disk.
    QVERIFY(!QFileInfo::exists(figures()));

    w.dialogs.answerFolderDialog(pictures);
    w.click("btLoadImg");
    QCOMPARE(w.dialogs.messages, QStringList{"导入完毕，共 2 张图片"});
    QVERIFY(w.dialogs.errors.isEmpty());
    // The question on the screen shows its figure at once, without being opened again.
    QVERIFY(findControl<FigureView>(&form, "Image1")->hasImage());
    QVERIFY(findControl<FigureView>(&form, "Image1")->text().isEmpty());
    QCOMPARE(QDir(figures()).entryList(QDir::Files), (QStringList{"LK0944.jpg", "other.PNG"}));
    // Cancelling chose no folder, so the second dialog starts without one too.
    QCOMPARE(w.dialogs.folderDialogStarts, (QStringList{QString(), QString()}));

    // The next import starts at the folder chosen last.
    w.dialogs.answerFolderDialog(std::nullopt);
    // This dialog is cancelled as well, as only the folder it starts at matters.
    w.click("btLoadImg");
    QCOMPARE(w.dialogs.folderDialogStarts.last(), pictures);
    QCOMPARE(w.dialogs.unexpectedFileDialogs, 0);

    // A click on the figure shows it at its own size in a window of its own.
    QTest::mouseClick(findControl<FigureView>(&form, "Image1"), Qt::LeftButton, {},
                      findControl<FigureView>(&form, "Image1")->rect().center());
    auto* window = form.findChild<FigureWindow*>();
    QVERIFY(window);
    // The figure window is a child of the main window, which is how it was found, yet it must be a
    // window of its own and not a part drawn inside the form.
    QVERIFY(window->isVisible() && window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("LK0944.jpg"));
    QCOMPARE(findControl<QLabel>(window, "lbFigure")->pixmap().size(), FigureGenerator::DefaultSize);
}

void WindowQuestionsTest::figureImportReportsFailures()
{
    makeDataFolder(questionWithKey("F1", "A", "good.png"));
    const QString pictures = path(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    FigureGenerator::writeFigure(pictures + QStringLiteral("/good.png"), QStringLiteral("good"));
    FigureGenerator::writeFigure(pictures + QStringLiteral("/blocked.png"), QStringLiteral("blocked"));
    // A folder in the place of a figure keeps its copy out, for root too.
    QVERIFY(QDir(dataFolder()).mkpath(QStringLiteral("figures/blocked.png")));
    WindowUnderTest w(dataFolder());
    w.dialogs.answerFolderDialog(pictures);
    w.click("btLoadImg");
    QCOMPARE(w.dialogs.messages.size(), 1);
    const QStringList report = w.dialogs.messages.front().split(u'\n');
    // One failure does not stop the import: good.png is counted in the first line, the second
    // tells how many files failed, and the third names the place that could not be written.
    QCOMPARE(report.size(), 3);
    QCOMPARE(report[0], QStringLiteral("导入完毕，共 1 张图片"));
    QCOMPARE(report[1], QStringLiteral("以下 1 个文件没有导入："));
    QVERIFY2(report[2].contains(QDir::toNativeSeparators(figures() + QStringLiteral("/blocked.png"))),
             qPrintable(report[2]));
    QVERIFY(w.control<FigureView>("Image1")->hasImage());
    // Importing figures must leave the question bank as it was, byte for byte.
    QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/data.txt")), questionWithKey("F1", "A", "good.png"));
}

void WindowQuestionsTest::figureImportWithoutAPlaceForFigures()
{
    makeDataFolder(questionWithKey("F1", "A", "good.png"));
    // A plain file takes the folder's name, so the folder can neither be made nor used.
    TestFiles::write(figures(), "a file where the figures folder belongs");
    const QString pictures = path(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    FigureGenerator::writeFigure(pictures + QStringLiteral("/good.png"), QStringLiteral("good"));
    WindowUnderTest w(dataFolder());
    w.dialogs.answerFolderDialog(pictures);
    w.click("btLoadImg");
    QVERIFY(w.dialogs.messages.isEmpty());
    // Nothing could be imported at all, so there is a single error naming the folder instead of a
    // report with a line for each picture.
    QCOMPARE(w.dialogs.errors.size(), 1);
    QVERIFY2(w.dialogs.errors.front().contains(QStringLiteral("“%1”").arg(QDir::toNativeSeparators(figures()))),
             qPrintable(w.dialogs.errors.front()));
    // What stood in the way is not deleted or overwritten to make room.
    QCOMPARE(TestFiles::read(figures()), QByteArray("a file where the figures folder belongs"));
    QCOMPARE(w.control<FigureView>("Image1")->text(), QStringLiteral("缺少附图 good.png，请用“导入图库”导入"));
}

void WindowQuestionsTest::figureImportShowsProgress_data()
{
    QTest::addColumn<int>("cancelAt"); // files done when "取消" is pressed; -1: never
    QTest::addColumn<QString>("report");

    QTest::newRow("whole") << -1 << QStringLiteral("导入完毕，共 150 张图片");
    // The two numbers add up to the 150 files: 40 imported and 110 left.
    QTest::newRow("cancelled") << 40 << QStringLiteral("导入已取消，共导入 40 张图片，其余 110 个文件没有导入");
    QTest::newRow("cancelled at once") << 0 << QStringLiteral("导入已取消，共导入 0 张图片，其余 150 个文件没有导入");
}

// An import of many figures shows its progress in a box whose "取消" stops
// it: the figures imported stay, each whole, and nothing half-written is left.
void WindowQuestionsTest::figureImportShowsProgress()
{
    QFETCH(int, cancelAt);
    QFETCH(QString, report);
    makeDataFolder(questionWithKey("F1", "A", "f000.png"));
    const QString pictures = path(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    QStringList names;
    for (int i = 0; i < 150; ++i) {
        // Three digits with leading zeros, f000 to f149, make the order by name the same as the
        // order by number; the comparison with the first names of this list relies on that.
        names.append(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
        // The PNG signature followed by the file's own name: enough to copy, quick to write, and
        // different in each file, so that mixed-up contents would be noticed. These files are
        // copied, not looked at.
        TestFiles::write(pictures + u'/' + names.back(), "\x89PNG\r\n\x1a\n" + names.back().toLatin1());
    }
    WindowUnderTest w(dataFolder());
    // Set before the click, as the import runs while the click is handled. In the first row
    // nothing is set and the import runs to its end.
    if (cancelAt >= 0)
        w.dialogs.cancelProgressAt(cancelAt);
    w.dialogs.answerFolderDialog(pictures);
    w.click("btLoadImg");

    const qsizetype imported = cancelAt < 0 ? 150 : cancelAt;
    QCOMPARE(w.dialogs.progressBoxes.size(), 1);
    const FakeDialogs::Progress& box = w.dialogs.progressBoxes.front();
    QCOMPARE(box.text, QStringLiteral("正在导入图片……"));
    QCOMPARE(box.total, 150);
    // The progress is shown once at 0 and then after each file, one step more than there are files
    // done: 151 steps for the whole import, 41 when cancelled at 40, and a single one when
    // cancelled at once.
    QCOMPARE(box.steps.size(), imported + 1);
    QCOMPARE(box.steps.back(), imported);
    QVERIFY(box.closed);
    QCOMPARE(w.dialogs.messages, QStringList{report});
    QCOMPARE(w.dialogs.boxesOverProgress, 0);
    QVERIFY(w.dialogs.errors.isEmpty());
    // Hidden and system entries are listed too, so that a temporary file left behind by the import
    // would show up as an extra name.
    const QStringList written
        = QDir(figures()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(written, names.first(imported));
    // Names alone would not reveal a copy that was cut short, so the contents are compared as
    // well.
    for (const QString& name : written)
        QCOMPARE(TestFiles::read(figures() + u'/' + name), TestFiles::read(pictures + u'/' + name));
}

void WindowQuestionsTest::generatedBankByMouse_data()
{
    QTest::addColumn<BankGenerator::TextForm>("form");
    QTest::newRow("GBK, CR LF") << BankGenerator::TextForm::GbkCrLf;
    QTest::newRow("UTF-8, LF") << BankGenerator::TextForm::Utf8Lf;
}

// A bank of the 2025 layout made by the generator, brought in and drilled with
// the mouse alone: the bank and its figures imported, a question of several
// right answers ticked, a figure shown.
void WindowQuestionsTest::generatedBankByMouse()
{
    QFETCH(BankGenerator::TextForm, form);
    constexpr qsizetype Questions = 60;
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
    // The bank lies outside the data folder, which is still empty, so the questions can only get
    // into the window through the import.
    const QString bank = path(QStringLiteral("national.txt"));
    BankGenerator::writeNationalBank(bank, Questions, form);
    const QString pictures = path(QStringLiteral("pictures"));
    QVERIFY(QDir().mkpath(pictures));
    int figureCount = 0;
    for (qsizetype number = 1; number <= Questions; ++number) {
        const QString figure = BankGenerator::nationalFigure(number);
        // An empty name means that the question has no figure. The count kept here is the number
        // the import has to report.
        if (!figure.isEmpty()) {
            FigureGenerator::writeFigure(pictures + u'/' + figure, figure);
            ++figureCount;
        }
    }

    WindowUnderTest w(dataFolder());
    MainWindow& window = w.window();
    // The reply for the file dialog has to be there before the click that opens it; the same goes
    // for the folder dialog below.
    w.dialogs.answerFileDialog(bank);
    w.click("btLoad");
    w.click("btPractice");
    w.dialogs.answerFolderDialog(pictures);
    w.click("btLoadImg");
    // One message for the bank and one for the figures, in the order of the two imports.
    QCOMPARE(w.dialogs.messages,
             (QStringList{QStringLiteral("导入完毕，点击练习开始训练!"),
                          QStringLiteral("导入完毕，共 %1 张图片").arg(figureCount)}));
    QVERIFY(w.dialogs.errors.isEmpty());

    const std::array<WrappingCheckBox*, 4> boxes
        = {findControl<WrappingCheckBox>(&window, "cbA"), findControl<WrappingCheckBox>(&window, "cbB"),
           findControl<WrappingCheckBox>(&window, "cbC"), findControl<WrappingCheckBox>(&window, "cbD")};
    for (qsizetype number = 1; number <= Questions; ++number) {
        QCOMPARE(findControl<QLineEdit>(&window, "edCurNo")->text(), QString::number(number));
        // mid(3) drops the first three characters, the length of the "[I]" mark, as the window
        // shows the code without it.
        QCOMPARE(findControl<QLineEdit>(&window, "edLable")->text(),
                 QString::fromLatin1(BankGenerator::nationalEntry(number).mid(3)));
        const QString figure = BankGenerator::nationalFigure(number);
        QCOMPARE(findControl<FigureView>(&window, "Image1")->hasImage(), !figure.isEmpty());
        const AnswerSet key = AnswerKey::rightAnswers(QString::fromLatin1(BankGenerator::nationalKey(number)));
        QCOMPARE(findControl<QLabel>(&window, "lbMultiple")->isVisible(), key.isMultiple());
        if (key.isMultiple()) {
            // Tick the boxes that hold the right answers, wherever they were placed.
            for (int slot = 0; slot < 4; ++slot) {
                // The slot number joins the session to the boxes: the session tells which answer
                // stands in a slot, and the box of the same index shows it.
                if (key.contains(window.session().answerSlots()[slot].answer))
                    w.click(qPrintable(boxes[slot]->objectName()));
            }
            w.click("btCommit");
            for (int slot = 0; slot < 4; ++slot) {
                const bool right = key.contains(window.session().answerSlots()[slot].answer);
                QCOMPARE(boxes[slot]->isChecked(), right);
                if (right)
                    QCOMPARE(boxes[slot]->palette().color(QPalette::WindowText), rightColour());
            }
            // With every right answer ticked nothing is missing, so the note stays empty.
            QVERIFY(findControl<QLabel>(&window, "lbFeedback")->text().isEmpty());
        }
        w.click("btNext");
    }
    // Questions with several right answers were answered correctly, and those with one were passed
    // over without committing; neither may put a question into the hard list.
    QVERIFY(w.lines("mmHardList").isEmpty());
}

QTEST_MAIN(WindowQuestionsTest)
#include "tst_window_questions.moc"
