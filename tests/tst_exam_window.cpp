/*
 * Drives the mock exam window from outside, by the object names of its controls, and compares what
 * it shows with banks laid out for each case. A test writes a bank into a fresh data folder, opens
 * the window on it, clicks its way from the start page over the paper to the result, and reads
 * labels, lists and recorded dialogs on the way. Time comes from a clock moved by hand and answers
 * to boxes are set beforehand, so no test waits for an exam to run out or for a user. Two tests go
 * through the main window instead, to check what passes between it, the exam and the learning
 * record. The printing tests read the PDF back as text and sit the same paper again by its number.
 */
#include "ExamTestBanks.h"
#include "FakeDialogs.h"
#include "TestFiles.h"
#include "WindowUnderTest.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/uExam.h"
#include "app/widgets/SectionChart.h"
#include "practice/ProgressStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Milliseconds, the unit of the clock below: a class A exam of 40 minutes is 40 * Minute =
// 2,400,000.
constexpr qint64 Minute = 60 * 1000;
// The index is the place on show, 0 to 3 for the letters A to D, the same in both arrays. It says
// nothing about which answer of the bank stands there.
const char* const Radios[4] = {"rbExamA", "rbExamB", "rbExamC", "rbExamD"};
const char* const Checks[4] = {"cbExamA", "cbExamB", "cbExamC", "cbExamD"};

// How the question on show is answered.
enum class Answer { Right, Wrong, MissingOne, Unanswered };

// A clock the test moves by hand.
struct ManualClock
{
    // The tests only add to this and compare what follows from the difference, so the starting
    // value itself does not matter. As long as nothing adds to it, the countdown stands still,
    // however slowly a test runs.
    qint64 now = 5000;
    ExamClock::Source source()
    {
        // The function reads this very object at each call, which is how a later change of now
        // reaches the window. The clock must therefore outlive the window and must not be moved to
        // another address once source() has been called.
        return [this] { return now; };
    }
};

// A mock exam window on a data folder, driven by the object names of its
// controls. Its hard list is a plain list the test reads.
class ExamUnderTest : public WindowDriver
{
public:
    // The bank is taken from the folder while the window is being made, so writeBank() has to come
    // before this. A test that needs a paper drawn in another run passes a seed of its own.
    explicit ExamUnderTest(const QString& dataFolder, std::uint64_t seed = 42)
        : m_window(std::make_unique<TfrmExam>(TestFiles::bankIn(dataFolder), dataFolder, dialogs,
                                              ExamSources{clock.source(), seed}, [this](const QList<Entry>& entries) {
                                                  // Stands in for the main window's hard list: it
                                                  // keeps the entries in the order they come and drops
                                                  // no duplicates.
                                                  for (const Entry& entry : entries)
                                                      hardList.append(entry.bytes);
                                                  // The number reported as newly added, which the
                                                  // window puts into its message: five entries handed
                                                  // over give "已将 5 道错题加入易错题".
                                                  return entries.size();
                                              }))
    {
        // The base class is constructed before m_window exists, so it can be told its window only
        // here. click(), text() and control() depend on it.
        drive(m_window.get());
        // A fixed size gives the layout checks a known start. The window must also be shown,
        // because the tests on closing tell an open window from a closed one by isVisible().
        m_window->resize(900, 640);
        m_window->show();
    }

    TfrmExam& window() { return *m_window; }

    // One of pgStart, pgPaper and pgResult in these tests; its name is how they tell which stage
    // the window is in.
    QWidget* page() const { return control<QStackedWidget>("pgExamPages")->currentWidget(); }
    QString pageName() const { return page()->objectName(); }

    // The answer widgets of the question on show: the check boxes of a
    // multiple-answer question, else the radio buttons. Only they are shown.
    QList<QAbstractButton*> answerWidgets() const
    {
        // Collected by place, so the list runs from A to D whichever kind of button is on show.
        // The numbered paper test relies on that order when it compares the list with the printed
        // letters.
        QList<QAbstractButton*> shown;
        QList<QAbstractButton*> hidden;
        for (int position = 0; position < 4; ++position) {
            for (const char* name : {Radios[position], Checks[position]}) {
                auto* button = control<QAbstractButton>(name);
                (button->isVisibleTo(m_window.get()) ? shown : hidden).append(button);
            }
        }
        // Both kinds on show would give eight, and a mixture could give another count. This throws
        // because QVERIFY returns without a value and so cannot be used in a function that returns
        // one.
        if (shown.size() != 4)
            throw std::runtime_error("not four answer widgets on show");
        return shown;
    }
    // Looks an answer up by its text, since the place an answer gets on the paper is not the place
    // it has in the bank. The first match wins, so the four texts of a question have to differ.
    QAbstractButton* answerWidget(const QString& text) const
    {
        for (QAbstractButton* button : answerWidgets()) {
            if (button->text() == text)
                return button;
        }
        throw std::runtime_error("no answer widget shows " + text.toStdString());
    }

    // Answers the question on show as a question of layoutBank(single, multiple):
    // S codes are keyed "A", M codes "AC".
    void answer(Answer how)
    {
        // The kind is read from the code alone. Codes of hand-made banks such as "F1" count as
        // single-answer questions, which fits as long as their key is "A".
        const QString code = text("edExamCode");
        const bool multiple = code.startsWith(u'M');
        QList<int> chosen;
        // The numbers are places in the bank, 0 for its answer A. Neither key, "A" or "AC", holds
        // B, so place 1 is wrong for both kinds.
        switch (how) {
        case Answer::Right:
            chosen = multiple ? QList<int>{0, 2} : QList<int>{0};
            break;
        case Answer::Wrong:
            chosen = {1};
            break;
        // Half of the key "AC", so it is wrong only for an M question; for an S question the same
        // click would be the right answer.
        case Answer::MissingOne:
            chosen = {0};
            break;
        case Answer::Unanswered:
            break;
        }
        // A click on a radio button replaces the earlier choice, but a click on a check box
        // toggles it. A multiple-answer question should therefore be answered once only: a second
        // identical call would take the ticks away again.
        for (int bankAnswer : chosen)
            click(answerWidget(layoutAnswer(code, bankAnswer)));
    }

    ManualClock clock;
    FakeDialogs dialogs;
    QList<QByteArray> hardList;

private:
    // Declared last, so it is destroyed first: the window holds functions that reach into clock
    // and hardList and works with dialogs, and these must still exist while it goes.
    std::unique_ptr<TfrmExam> m_window;
};

// Lays out what waits to be laid out.
void settle()
{
    // Handling one layout request can post another, for example when a scroll area resizes its
    // content and that content then lays itself out. Several rounds let such a chain run out, and
    // the fixed count keeps the loop from going on for ever.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// Rows from top to bottom, so a comparison with the result checks the order as well as the texts.
QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->item(row)->text());
    return lines;
}

// A handed-in mock of class `letter`, started on 2025-04-`day` at `hour`:00 local time.
MockRecord pastMock(char letter, int day, int hour, int score, int total, bool passed)
{
    MockRecord mock;
    mock.examClass = QString(QLatin1Char(letter));
    // Built from local time, so the hour the window shows is the hour given here whatever the time
    // zone of the machine.
    mock.startedAtMs = QDateTime(QDate(2025, 4, day), QTime(hour, 0)).toMSecsSinceEpoch();
    mock.usedMs = 20 * Minute;
    mock.score = score;
    mock.total = total;
    mock.passed = passed;
    return mock;
}

// What is wrong with the answer card's layout in its scroll area: a button
// out of the viewport's width or the card's height, two buttons on each other,
// a number the button has no room for, a column that would still fit; empty
// when nothing is.
QString cardLayoutFault(const QScrollArea& scroll, const AnswerCard& card)
{
    // The checks run from the coarse to the fine and the first fault found is returned, with its
    // numbers for the failure message.
    const QWidget* viewport = scroll.viewport();
    // A maximum above 0 means the content is wider than its viewport even where the bar itself is
    // hidden, so both are looked at.
    if (scroll.horizontalScrollBar()->isVisible() || scroll.horizontalScrollBar()->maximum() > 0)
        return QStringLiteral("a horizontal scroll bar, up to %1").arg(scroll.horizontalScrollBar()->maximum());
    if (card.width() > viewport->width())
        return QStringLiteral("card %1 wide in a viewport %2 wide").arg(card.width()).arg(viewport->width());
    int rightmost = 0;
    for (int i = 0; i < card.count(); ++i) {
        const QPushButton* button = card.button(i);
        const QRect place = button->geometry();
        // Place is in the card's coordinates and left in the viewport's. Sideways a button has to
        // fit the viewport; downwards it only has to lie inside the card, because the card may be
        // taller and scroll.
        const int left = button->mapTo(viewport, QPoint(0, 0)).x();
        if (!button->isVisibleTo(&card) || left < 0 || left + place.width() > viewport->width()
            || !card.rect().contains(place)) {
            return QStringLiteral("button %1 at %2,%3 %4x%5 out of the card %6x%7 or the viewport's width %8")
                .arg(i + 1)
                .arg(place.x())
                .arg(place.y())
                .arg(place.width())
                .arg(place.height())
                .arg(card.width())
                .arg(card.height())
                .arg(viewport->width());
        }
        // Measured in bold even if the button is not bold now, with the width of one average
        // character to spare, so that the number keeps its room when its weight changes.
        QFont bold = button->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        if (place.width() < metrics.horizontalAdvance(button->text()) + metrics.averageCharWidth()
            || place.height() < metrics.height())
            return QStringLiteral("button %1 is %2x%3 for its text").arg(i + 1).arg(place.width()).arg(place.height());
        // Compares each pair once, with j below i. For the 90 buttons of class C that is 90 * 89 /
        // 2 = 4005 comparisons.
        for (int j = 0; j < i; ++j) {
            if (card.button(j)->geometry().intersects(place))
                return QStringLiteral("buttons %1 and %2 overlap").arg(j + 1).arg(i + 1);
        }
        // The first x to the right of the outermost button, not its last pixel, so the viewport's
        // width minus this value is exactly the free room.
        rightmost = std::max(rightmost, left + place.width());
    }
    // Another column fits where the room on the right holds a button and its gap.
    const QRect first = card.button(0)->geometry();
    // The card needs at least two buttons here. QRect::right() is the last pixel inside the
    // rectangle, hence the - 1 below: buttons at x 0 and 46, each 40 wide, have 46 - 39 - 1 = 6
    // between them.
    const QRect second = card.button(1)->geometry();
    // The gap between two buttons, across or (in one column) down.
    const int gap = second.y() == first.y() ? second.left() - first.right() - 1 : second.top() - first.bottom() - 1;
    // With buttons 40 wide and gaps of 6 in a viewport of 200, four columns end at 178 and leave
    // 22, less than the 46 another one needs. Three columns would end at 132, leave 68 and be
    // reported.
    if (viewport->width() - rightmost >= first.width() + gap)
        return QStringLiteral("room for another column: %1 of %2 used").arg(rightmost).arg(viewport->width());
    return {};
}

} // namespace

// Qt Test finds the tests by their slots: it runs a function once for each row its "_data" partner
// adds, or once if there is no partner. The declaration order below is the order they run in, but
// none needs what another left behind.
class ExamWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name Qt Test knows: it is called before each test function and again before each row of
    // data, so even two rows of one test do not share a folder.
    void init();

    void planBeforeTheStart_data();
    void planBeforeTheStart();
    void sittingAClassAPaper();
    void answerCardAtAnyTextSize_data();
    void answerCardAtAnyTextSize();
    void lastResultsOfTheChosenClass();
    void passMark_data();
    void passMark();
    void handInWithUnansweredQuestionsAsks();
    void resultColoursFollowTheTheme();
    void timeRunningOut();
    void timeRunningOutWhileABoxAsks_data();
    void timeRunningOutWhileABoxAsks();
    void sectionsOfTheResult();
    void figuresAndLongAnswers();
    void closingAsksOnlyDuringTheExam_data();
    void closingAsksOnlyDuringTheExam();
    void openedFromTheMainWindowAddsWrongOnesToItsHardList();
    void theMainWindowHandsOverTheMocks();
    void unreadableBankShowsTheErrorAndNoExam();
    void printedPaperIsTheNumberedMock_data();
    void printedPaperIsTheNumberedMock();
    void printingThatFails_data();
    void printingThatFails();
    void paperNumbersTyped_data();
    void paperNumbersTyped();

private:
    // Valid only after init() has run, since m_dir is null until then.
    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }
    void writeBank(const QByteArray& bank);

    // Holds the data folder and, beside it, the files of the printing tests. The directory is
    // removed from disk when this is replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The assignment destroys the previous directory, so files of the last test cannot leak into this
// one. The data folder is left empty: the "no bank" row and the first opening of the learning
// record count on that.
void ExamWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("data")));
}

// Replaces the whole bank of the folder. Call it before the window is made, for a window already
// open has taken its bank.
void ExamWindowTest::writeBank(const QByteArray& bank)
{
    TestFiles::write(dataFolder() + QStringLiteral("/data.txt"), bank);
}

void ExamWindowTest::planBeforeTheStart_data()
{
    // Kept apart from the bank's bytes, because an empty data.txt and a missing one must lead to
    // different sentences on the start page.
    QTest::addColumn<bool>("hasBank");
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<QString>("classButton");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");
    QTest::addColumn<bool>("canStart");

    const QString classA
        = QStringLiteral("A类考试：共 40 题（单选题 32 题，多选题 8 题），考试时间 40 分钟，答对 30 题为合格。");
    // Class A wants 32 single- and 8 multiple-answer questions. The bank holds 40 and 10, so both
    // sentences name the same numbers and nothing is said of a shortage.
    QTest::newRow("enough, class A")
        << true << layoutBank(40, 10) << "rbClassA"
        << QStringList{classA, "本次试卷：共 40 题（单选题 32 题，多选题 8 题），考试时间 40 分钟，答对 30 题为合格。"}
        << QStringList{"补足", "只有"} << true;
    QTest::newRow("enough, class C")
        << true << layoutBank(80, 25) << "rbClassC"
        << QStringList{"C类考试：共 90 题（单选题 70 题，多选题 20 题），考试时间 90 分钟，答对 70 题为合格。",
                       "本次试卷：共 90 题（单选题 70 题，多选题 20 题），考试时间 90 分钟，答对 70 题为合格。"}
        << QStringList{"补足", "只有"} << true;
    // Class B wants 45 single and 15 multiple. With 5 multiple in the bank, 10 are missing and
    // single ones take their places: 45 + 10 = 55. The paper still has 60 questions, so the pass
    // mark stays at 45.
    QTest::newRow("too few multiple, class B")
        << true << layoutBank(60, 5) << "rbClassB"
        << QStringList{"本次试卷：共 60 题（单选题 55 题，多选题 5 题），考试时间 60 分钟，答对 45 题为合格。",
                       "题库中只有 5 道多选题，少于试卷的 15 道：缺少的 10 道用单选题补足。"}
        << QStringList{"合格线按"} << true;
    // All 20 + 5 = 25 questions are used. The pass mark shrinks in proportion and is rounded up,
    // 30 x 25 / 40 = 18.75 to 19, while the time stays at 40 minutes.
    QTest::newRow("too few questions, class A")
        << true << layoutBank(20, 5) << "rbClassA"
        << QStringList{classA, "本次试卷：共 25 题（单选题 20 题，多选题 5 题），考试时间 40 分钟，答对 19 题为合格。",
                       "题库中只有 25 道可用的题，少于试卷的 40 道：全部用上，合格线按同样比例（向上取整）定为答对 19 "
                       "题。"}
        << QStringList{} << true;
    // The second bank's one question repeats a code of the first and is counted as a duplicate.
    // The 40 single and 8 multiple ones that remain are still enough for class A, so nothing is
    // topped up.
    QTest::newRow("questions without [D] and a code twice")
        << true << layoutBank(40, 8, 3) + layoutBank(1, 0) << "rbClassA"
        << QStringList{"题库中有 3 道题缺少 [D] 行，不能出题。",
                       "题库中有 1 道题的代码与前面的题重复，只用前面的一道。"}
        << QStringList{"补足"} << true;
    // Four questions, each without its answer line: the bank is not empty, yet nothing can be
    // asked and the start stays disabled.
    QTest::newRow("no usable question")
        << true << layoutBank(0, 0, 4) << "rbClassA"
        << QStringList{classA, "题库中没有可以出题的题目（每道题要有 [I] 代码行和 [D] 答案行），不能开始考试。"}
        << QStringList{"本次试卷"} << false;
    // Two questions with a [D] line whose key cannot be read. They get a sentence of their own,
    // apart from questions that have no [D] line, and the 48 good ones still make a full paper.
    QTest::newRow("questions whose key is no key")
        << true
        << layoutBank(40, 8)
            + layoutBank({{QStringLiteral("K1"), QStringLiteral("E"), QStringLiteral("1.1.1"), true, QString()},
                          {QStringLiteral("K2"), QStringLiteral("Bad"), QStringLiteral("1.1.1"), true, QString()}})
        << "rbClassA" << QStringList{"题库中有 2 道题的答案标记无法识别，不能出题。"} << QStringList{"补足"} << true;
    QTest::newRow("empty bank") << true << QByteArray() << "rbClassB" << QStringList{"题库中没有可以出题的题目"}
                                << QStringList{"本次试卷"} << false;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The \x31 is written in hex since a digit straight after \0 would be read as part of an octal
    // escape.
    QTest::newRow("UTF-16 bank") << true << QByteArray("\xFF\xFE[\0I\0]\0Q\0\x31\0\r\0\n\0", 16) << "rbClassA"
                                 << QStringList{"题库中没有试题。",
                                                "题库文件是 UTF-16 编码，请另存为 UTF-8 或 GBK 编码后重新导入。"}
                                 << QStringList{"本次试卷", "[D] 答案行"} << false;
    // No file is written for this row; the empty bytes only fill the column.
    QTest::newRow("no bank")
        << false << QByteArray() << "rbClassA"
        << QStringList{classA, "还没有题库（数据文件夹中没有 data.txt）：请先用“导入习题”导入所考类别的题库。"}
        << QStringList{"本次试卷"} << false;
}

void ExamWindowTest::planBeforeTheStart()
{
    QFETCH(bool, hasBank);
    QFETCH(QByteArray, bank);
    QFETCH(QString, classButton);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);
    QFETCH(bool, canStart);

    // An empty bank is written as a file too; only hasBank decides whether there is a file.
    if (hasBank)
        writeBank(bank);
    ExamUnderTest exam(dataFolder());
    QCOMPARE(exam.pageName(), QStringLiteral("pgStart"));
    QCOMPARE(exam.window().objectName(), QStringLiteral("frmExam"));
    // Class A first and chosen.
    QVERIFY(exam.control<QAbstractButton>("rbClassA")->isChecked());
    QCOMPARE(exam.text("rbClassA"), QStringLiteral("A类"));
    QCOMPARE(exam.text("btStartExam"), QStringLiteral("开始考试"));

    // The temporary bytes live until the end of the statement, long enough for the call that takes
    // the pointer.
    exam.click(classButton.toLatin1().constData());
    const QStringList lines = exam.text("lbPlan").split(u'\n');
    for (const QString& sentence : said)
        QVERIFY2(lines.contains(sentence) || exam.text("lbPlan").contains(sentence), qPrintable(exam.text("lbPlan")));
    for (const QString& part : notSaid)
        QVERIFY2(!exam.text("lbPlan").contains(part), qPrintable(exam.text("lbPlan")));
    QCOMPARE(exam.control<QAbstractButton>("btStartExam")->isEnabled(), canStart);

    // Clicked in each row, also where the button is disabled: then the page must stay as it was.
    exam.click("btStartExam");
    QCOMPARE(exam.pageName(), canStart ? QStringLiteral("pgPaper") : QStringLiteral("pgStart"));
    // Problems of the bank are told in the plan on the page, not in an error box.
    QVERIFY(exam.dialogs.errors.isEmpty());
}

// A class A paper from a bank of 40 single- and 10 multiple-answer questions,
// sat from the first question to the last: stepping, the answer card, the
// answer widgets of each kind, and nothing judged before the hand-in.
void ExamWindowTest::sittingAClassAPaper()
{
    writeBank(layoutBank(40, 10));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    QCOMPARE(exam.pageName(), QStringLiteral("pgPaper"));
    // The clock stands still during the whole paper, until it is moved just before the hand-in.
    QCOMPARE(exam.text("lbTimeLeft"), QStringLiteral("40:00"));
    QCOMPARE(exam.text("edExamNo"), QStringLiteral("1/40"));
    QVERIFY(exam.control<QLineEdit>("edExamNo")->isReadOnly());
    QVERIFY(exam.control<QPlainTextEdit>("mmExamQuestion")->isReadOnly());
    QVERIFY(!exam.control<QAbstractButton>("btExamLast")->isEnabled());
    // Index n - 1 is taken as the button of question n; the loop below confirms it by the button's
    // text. The pointers are kept for the whole paper, so the card must not rebuild its buttons in
    // between.
    const QList<QPushButton*> card = exam.control("answerCard")->findChildren<QPushButton*>();
    QCOMPARE(card.size(), 40);

    // Questions 1 to 32 single, 33 to 40 multiple. Wrong: 3, 10, 20, 31 and
    // 33 (one answer of two); 40 unanswered.
    const QSet<int> wrong{3, 10, 20, 31};
    // The set shows at the end that no question came twice. The list of wrong codes stays in paper
    // order, because the review and the hard list are compared with it in that order.
    QSet<QString> codes;
    QStringList wrongCodes;
    for (int number = 1; number <= 40; ++number) {
        QCOMPARE(exam.text("edExamNo"), QStringLiteral("%1/40").arg(number));
        // Besides its colour, an answered question's button shows a tick; a
        // screen reader hears each button's number, whether it is answered
        // and whether it is the question on show.
        QCOMPARE(card.at(number - 1)->text(), QString::number(number));
        QCOMPARE(card.at(number - 1)->accessibleName(), QStringLiteral("第 %1 题，未作答，当前题").arg(number));
        if (number > 1)
            QCOMPARE(card.at(number - 2)->accessibleName(), QStringLiteral("第 %1 题，已作答").arg(number - 1));
        const QString code = exam.text("edExamCode");
        codes.insert(code);
        QCOMPARE(exam.text("mmExamQuestion"), QStringLiteral("问") + code);
        // Single-answer questions come first: 1 to 32 have S codes, 33 to 40 have M codes.
        QCOMPARE(code.startsWith(u'M'), number > 32);
        QStringList shown;
        for (const QAbstractButton* button : exam.answerWidgets()) {
            shown.append(button->text());
            QCOMPARE(button->objectName().startsWith(QLatin1String("cb")), number > 32);
            QVERIFY(!button->isChecked());
        }
        // The places of the answers are not known beforehand, so both lists are sorted and only
        // the four texts are compared.
        shown.sort();
        QStringList expected;
        for (int answer = 0; answer < 4; ++answer)
            expected.append(layoutAnswer(code, answer));
        expected.sort();
        QCOMPARE(shown, expected);

        // The first condition that holds decides. Six questions end up not right: 3, 10, 20, 31,
        // 33 with half its key, and 40 left open.
        const Answer how = number == 40 ? Answer::Unanswered
            : number == 33              ? Answer::MissingOne
            : wrong.contains(number)    ? Answer::Wrong
                                        : Answer::Right;
        exam.answer(how);
        // The unanswered question is counted as wrong here, as the result counts it.
        if (how != Answer::Right)
            wrongCodes.append(code);
        const bool answered = how != Answer::Unanswered;
        QCOMPARE(card.at(number - 1)->property("answered").toBool(), answered);
        QCOMPARE(card.at(number - 1)->text(), QString::number(number) + (answered ? QStringLiteral("✓") : QString()));
        QCOMPARE(card.at(number - 1)->accessibleName(),
                 QStringLiteral("第 %1 题，%2，当前题").arg(number).arg(answered ? "已作答" : "未作答"));
        QCOMPARE(card.at(number - 1)->isChecked(), true);
        QVERIFY(!exam.window().session()->isHandedIn());
        // Question 40 is the last; the checks after the loop find the button for the next one
        // disabled there.
        if (number < 40)
            exam.click("btExamNext");
    }
    QCOMPARE(codes.size(), 40);
    QVERIFY(!exam.control<QAbstractButton>("btExamNext")->isEnabled());
    QVERIFY(exam.text("lbScore").isEmpty());

    // The card jumps; the answer given is on show again, and can be changed.
    exam.click(card.at(2));
    QCOMPARE(exam.text("edExamNo"), QStringLiteral("3/40"));
    QCOMPARE(card.at(2)->accessibleName(), QStringLiteral("第 3 题，已作答，当前题"));
    QCOMPARE(card.at(39)->accessibleName(), QStringLiteral("第 40 题，未作答"));
    const QString third = exam.text("edExamCode");
    QVERIFY(exam.answerWidget(layoutAnswer(third, 1))->isChecked());
    // One answer is chosen at a time for a single-answer question, so giving the right one below
    // has to clear the wrong one.
    QVERIFY(!exam.answerWidget(layoutAnswer(third, 0))->isChecked());
    exam.answer(Answer::Right);
    QVERIFY(exam.answerWidget(layoutAnswer(third, 0))->isChecked());
    QVERIFY(!exam.answerWidget(layoutAnswer(third, 1))->isChecked());
    // Question 3 is now right, so five wrong ones are left and the score will be 40 - 5 = 35.
    // Removing the code keeps the others in paper order.
    wrongCodes.removeOne(third);
    exam.click("btExamLast");
    QCOMPARE(exam.text("edExamNo"), QStringLiteral("2/40"));

    // Set before the click, because the box opens and is answered while the click is still being
    // handled.
    exam.dialogs.answerQuestion(true);
    // 12 * 60,000 + 5000 = 725,000 ms, shown as 12:05 in the time used.
    exam.clock.now += 12 * Minute + 5000;
    exam.click("btHandIn");
    QCOMPARE(exam.dialogs.questions, QStringList{"还有 1 道题没有作答，确定交卷吗？"});
    QCOMPARE(exam.pageName(), QStringLiteral("pgResult"));
    QCOMPARE(exam.text("lbScore"), QStringLiteral("35 / 40"));
    QCOMPARE(exam.text("lbVerdict"), QStringLiteral("合格"));
    QCOMPARE(exam.text("lbTimeUsed"), QStringLiteral("用时 12:05（合格线 30 题）"));
    QVERIFY(!exam.window().examTimer()->isActive());

    // The review: every question, the chosen and the right letters, right or wrong.
    auto* review = exam.control<QTreeWidget>("lstReview");
    QCOMPARE(review->topLevelItemCount(), 40);
    QStringList reviewedWrong;
    // In a question's row the columns are 0 its number, 1 its code, 2 the chosen letters, 3 the
    // right letters and 4 the verdict. In the rows below it, 0 is the letter, 2 marks a chosen
    // answer, 3 ticks a right one and 5 is the text.
    for (int row = 0; row < 40; ++row) {
        const QTreeWidgetItem* item = review->topLevelItem(row);
        QCOMPARE(item->text(0), QString::number(row + 1));
        const QString code = item->text(1);
        const bool isWrong = item->text(4) == QStringLiteral("错");
        // Besides telling wrong from right, this makes sure that the column holds one of the two
        // words and is not left empty.
        QCOMPARE(isWrong || item->text(4) == QStringLiteral("对"), true);
        if (isWrong)
            reviewedWrong.append(code);
        QCOMPARE(item->childCount(), 4);
        // The letters name the places the answers were shown in.
        QString rightLetters;
        QString chosenLetters;
        for (int position = 0; position < 4; ++position) {
            const QTreeWidgetItem* answer = item->child(position);
            QCOMPARE(answer->text(0), QString(QChar(u'A' + position)));
            const QString text = answer->text(5);
            const bool isRightAnswer
                = text == layoutAnswer(code, 0) || (code.startsWith(u'M') && text == layoutAnswer(code, 2));
            QCOMPARE(answer->text(3), isRightAnswer ? QStringLiteral("✓") : QString());
            if (isRightAnswer)
                rightLetters += QChar(u'A' + position);
            if (!answer->text(2).isEmpty())
                chosenLetters += QChar(u'A' + position);
        }
        QCOMPARE(item->text(3), rightLetters);
        QCOMPARE(item->text(2), chosenLetters.isEmpty() ? QStringLiteral("未答") : chosenLetters);
        // Letters are gathered from A to D, so equal sets give equal strings: "AC" chosen as C and
        // then A still matches. An unanswered question has no letters and so counts as wrong.
        QCOMPARE(isWrong, chosenLetters != rightLetters);
    }
    QCOMPARE(reviewedWrong, wrongCodes);

    exam.click("btAddWrongToHardList");
    QList<QByteArray> expectedEntries;
    for (const QString& code : wrongCodes)
        expectedEntries.append("[I]" + code.toUtf8());
    // Entries come in paper order and carry the bank's own code line, with 40 among them although
    // it was not answered.
    QCOMPARE(exam.hardList, expectedEntries);
    QCOMPARE(exam.dialogs.messages, QStringList{"已将 5 道错题加入易错题，点击“保存易错列表”保存。"});
    QVERIFY(exam.dialogs.errors.isEmpty());
}

void ExamWindowTest::answerCardAtAnyTextSize_data()
{
    // Percent scales the window's font as it is at the start. The sizes are those asked for after
    // the font has grown.
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("windowSize");

    QTest::newRow("text as it starts") << 100 << QSize(900, 640);
    QTest::newRow("text twice as large") << 200 << QSize(900, 640);
    QTest::newRow("text twice as large on a small screen") << 200 << QSize(1024, 600);
    QTest::newRow("text twice as large, window made narrow") << 200 << QSize(600, 600);
}

// A class C paper of 90 questions: the card flows its buttons into the
// columns its viewport holds, and scrolls down, never sideways, however large
// the window's text is made while the paper is sat.
void ExamWindowTest::answerCardAtAnyTextSize()
{
    QFETCH(int, percent);
    QFETCH(QSize, windowSize);

    writeBank(layoutBank(80, 25));
    ExamUnderTest exam(dataFolder());
    exam.click("rbClassC");
    exam.click("btStartExam");
    auto* card = exam.control<AnswerCard>("answerCard");
    QCOMPARE(card->count(), 90);

    QFont font = exam.window().font();
    // Kept to prove further down that the larger font really reached the buttons.
    const int lineBefore = card->button(0)->fontMetrics().height();
    // A QFont is sized either in pixels or in points, and the unit not in use reads -1. Scaling
    // the wrong one would set a size that makes no sense.
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * percent / 100);
    else
        font.setPointSizeF(font.pointSizeF() * percent / 100);
    exam.window().setFont(font);
    exam.window().resize(windowSize);
    // Both the new font and the new size take effect through posted events, so the geometry is
    // read only after these have run.
    settle();
    // Without this the rows with large text could pass on buttons that had kept their old size. At
    // 100 percent nothing grows, so the check is left out.
    if (percent > 100)
        QVERIFY(card->button(0)->fontMetrics().height() > lineBefore);

    const auto* scroll = exam.control<QScrollArea>("answerCardScroll");
    const QString fault = cardLayoutFault(*scroll, *card);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // The tick of an answered question moves no button.
    QList<QRect> places;
    // Taken after the layout has settled and compared to the pixel once the first question carries
    // its tick.
    for (int i = 0; i < card->count(); ++i)
        places.append(card->button(i)->geometry());
    exam.answer(Answer::Right);
    settle();
    QVERIFY(card->button(0)->text().endsWith(QStringLiteral("✓")));
    for (int i = 0; i < card->count(); ++i)
        QCOMPARE(card->button(i)->geometry(), places.at(i));

    // The last question, with its check boxes and longer heading, may leave
    // the card less room; it flows again into what is left.
    exam.click(card->button(89));
    // Button 89 is question 90, one of the 20 multiple-answer questions at the end of a class C
    // paper.
    settle();
    QVERIFY(card->button(89)->isChecked());
    const QString faultAtTheEnd = cardLayoutFault(*scroll, *card);
    QVERIFY2(faultAtTheEnd.isEmpty(), qPrintable(faultAtTheEnd));
}

// The start page lists the last mocks of the chosen class, and the list
// follows the choice; the paper sat changes nothing on it.
void ExamWindowTest::lastResultsOfTheChosenClass()
{
    writeBank(layoutBank(40, 10));
    ExamUnderTest exam(dataFolder());
    auto* list = exam.control<QListWidget>("lvLastResults");
    // An empty history shows one line saying so for the class, rather than an empty list.
    QCOMPARE(listLines(list), QStringList{"还没有考过A类"});

    // Handed over with the oldest first; the list shows the newest first. Of the six of class A
    // only five fit, so the one of day 1 falls off, and day 3 belongs to class B.
    exam.window().setMockHistory({
        pastMock('A', 1, 9, 25, 40, false),
        pastMock('A', 2, 9, 28, 40, false),
        pastMock('B', 3, 9, 50, 60, true),
        pastMock('A', 4, 9, 30, 40, true),
        pastMock('A', 5, 9, 31, 40, true),
        pastMock('A', 6, 9, 29, 40, false),
        pastMock('A', 7, 9, 36, 40, true),
    });
    const QStringList classA{"2025-04-07 09:00　36 / 40　通过", "2025-04-06 09:00　29 / 40　未通过",
                             "2025-04-05 09:00　31 / 40　通过", "2025-04-04 09:00　30 / 40　通过",
                             "2025-04-02 09:00　28 / 40　未通过"};
    QCOMPARE(listLines(list), classA);
    QCOMPARE(exam.text("lbLastResults"), QStringLiteral("A类最近的模拟考试（最多 5 次，最新的在前）："));

    exam.click("rbClassC");
    QCOMPARE(listLines(list), QStringList{"还没有考过C类"});
    QCOMPARE(exam.text("lbLastResults"), QStringLiteral("C类最近的模拟考试（最多 5 次，最新的在前）："));
    exam.click("rbClassB");
    QCOMPARE(listLines(list), QStringList{"2025-04-03 09:00　50 / 60　通过"});
    exam.click("rbClassA");
    QCOMPARE(listLines(list), classA);

    exam.click("btStartExam");
    // The paper is handed in without an answer, so the window asks first. The list still shows the
    // five earlier mocks afterwards, as it was not given a new history.
    exam.dialogs.answerQuestion(true);
    exam.click("btHandIn");
    QCOMPARE(exam.pageName(), QStringLiteral("pgResult"));
    QCOMPARE(listLines(list), classA);
    QVERIFY(exam.dialogs.errors.isEmpty());
}

void ExamWindowTest::passMark_data()
{
    // Questions is both the size of the bank and that of the paper; right is how many of them are
    // answered correctly, from the first one on.
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("verdict");

    // The rows come in pairs, one just on the pass mark and one a single answer below it, for a
    // full paper and for a shortened one.
    QTest::newRow("30 of 40") << 40 << 30 << "30 / 40"
                              << "合格";
    QTest::newRow("29 of 40") << 40 << 29 << "29 / 40"
                              << "不合格";
    // 10 of 40 asked: 30 x 10 / 40 = 7.5, rounded up to 8.
    QTest::newRow("8 of a short paper of 10") << 10 << 8 << "8 / 10"
                                              << "合格";
    QTest::newRow("7 of a short paper of 10") << 10 << 7 << "7 / 10"
                                              << "不合格";
}

void ExamWindowTest::passMark()
{
    QFETCH(int, questions);
    QFETCH(int, right);
    QFETCH(QString, score);
    QFETCH(QString, verdict);

    // No multiple-answer questions at all: single ones fill their places, so 40 give a full class
    // A paper and 10 a short one.
    writeBank(layoutBank(questions, 0));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    for (int number = 1; number <= questions; ++number) {
        exam.answer(number <= right ? Answer::Right : Answer::Wrong);
        // Clicked after the last question too, where the button is disabled and nothing changes.
        exam.click("btExamNext");
    }
    exam.click("btHandIn");
    // Each question has an answer, so the hand-in goes through without asking.
    QVERIFY(exam.dialogs.questions.isEmpty());
    QCOMPARE(exam.text("lbScore"), score);
    QCOMPARE(exam.text("lbVerdict"), verdict);
}

void ExamWindowTest::handInWithUnansweredQuestionsAsks()
{
    writeBank(layoutBank(40, 8));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    exam.answer(Answer::Right);

    // Answering no must leave the paper exactly as it was, still being sat and with its timer
    // running.
    exam.dialogs.answerQuestion(false);
    exam.click("btHandIn");
    QCOMPARE(exam.dialogs.questions, QStringList{"还有 39 道题没有作答，确定交卷吗？"});
    QCOMPARE(exam.pageName(), QStringLiteral("pgPaper"));
    QVERIFY(exam.window().isSitting());
    QVERIFY(exam.window().examTimer()->isActive());
    // The paper goes on: answers can still be given.
    exam.click("btExamNext");
    exam.answer(Answer::Right);
    QCOMPARE(exam.window().session()->answeredCount(), 2);

    exam.dialogs.answerQuestion(true);
    exam.click("btHandIn");
    // The recorder keeps the earlier question, so the second one makes two. It counts afresh: with
    // two answers given, 38 of 40 are open.
    QCOMPARE(exam.dialogs.questions.size(), 2);
    QCOMPARE(exam.dialogs.questions.last(), QStringLiteral("还有 38 道题没有作答，确定交卷吗？"));
    QCOMPARE(exam.pageName(), QStringLiteral("pgResult"));
    QCOMPARE(exam.text("lbScore"), QStringLiteral("2 / 40"));
    QCOMPARE(exam.text("lbVerdict"), QStringLiteral("不合格"));
    // Both boxes were foreseen by the test and none opened beyond them.
    QCOMPARE(exam.dialogs.unexpectedQuestions, 0);
}

// The verdict and the rows of wrong answers in the colours of the theme,
// again when the theme changes while the result shows.
void ExamWindowTest::resultColoursFollowTheTheme()
{
    writeBank(layoutBank(40, 8));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    exam.answer(Answer::Right);
    exam.dialogs.answerQuestion(true);
    exam.click("btHandIn");
    QCOMPARE(exam.text("lbVerdict"), QStringLiteral("不合格"));
    auto* review = exam.control<QTreeWidget>("lstReview");
    QCOMPARE(review->topLevelItemCount(), 40);
    // A failing QCOMPARE in here returns from the lambda only. The failure is still recorded, but
    // the test itself goes on with the next step.
    const auto checkColours = [&] {
        // Read anew at each call, so the expected colours change together with the window's
        // palette.
        const ThemeColours colours = ThemeColours::forPalette(exam.window().palette());
        QCOMPARE(exam.control<QLabel>("lbVerdict")->palette().color(QPalette::WindowText), colours.wrong);
        int wrongRows = 0;
        for (int i = 0; i < review->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = review->topLevelItem(i);
            if (row->text(4) == u"错") {
                ++wrongRows;
                QCOMPARE(row->foreground(0).color(), colours.wrong);
            }
        }
        // One of 40 answers was right, so 39 rows must be marked. The count also keeps the loop
        // from passing because no row matched.
        QCOMPARE(wrongRows, 39);
    };
    checkColours();
    Theme::apply(Theme::Choice::Dark);
    // Makes sure that the theme did change; if it had not, the next check would only repeat the
    // first one.
    QVERIFY(ThemeColours::isDark(exam.window().palette()));
    checkColours();
    Theme::apply(Theme::Choice::Light);
    QVERIFY(!ThemeColours::isDark(exam.window().palette()));
    checkColours();
}

void ExamWindowTest::timeRunningOut()
{
    writeBank(layoutBank(40, 8));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    const QTimer* timer = exam.window().examTimer();
    QVERIFY(timer->isActive());
    // The window looks at the clock at least twice a second, so the seconds shown keep up with it.
    QVERIFY(timer->interval() <= 500);

    exam.answer(Answer::Right);
    // 2,400,000 - 61,000 = 2,339,000 ms have gone and 61 seconds are left. The slot is called
    // directly below, so the test need not wait for the timer.
    exam.clock.now += 40 * Minute - 61 * 1000;
    exam.window().tmExamTimer();
    QCOMPARE(exam.text("lbTimeLeft"), QStringLiteral("01:01"));
    // Now 999 ms are left. They are shown as 00:01, rounded up, so 00:00 does not appear while
    // there is still time to answer.
    exam.clock.now += 60 * 1000 + 1;
    exam.window().tmExamTimer();
    QCOMPARE(exam.text("lbTimeLeft"), QStringLiteral("00:01"));
    QCOMPARE(exam.pageName(), QStringLiteral("pgPaper"));

    // 00:00: handed in by itself, without a question.
    exam.clock.now += 999;
    // The last 999 ms are used up and exactly nothing is left, which already counts as time out.
    exam.window().tmExamTimer();
    QCOMPARE(exam.pageName(), QStringLiteral("pgResult"));
    QVERIFY(exam.dialogs.questions.isEmpty());
    QVERIFY(!timer->isActive());
    QCOMPARE(exam.text("lbScore"), QStringLiteral("1 / 40"));
    QCOMPARE(exam.text("lbTimeUsed"), QStringLiteral("用时 40:00（合格线 30 题），时间到，已自动交卷"));
    QVERIFY(exam.dialogs.errors.isEmpty());
}

void ExamWindowTest::sectionsOfTheResult()
{
    // Chapter 2 has three questions, two of them with deeper section numbers, chapter 10 has one,
    // and S5 has no section at all.
    writeBank(layoutBank({
        {QStringLiteral("S1"), QStringLiteral("A"), QStringLiteral("10.1.1"), true, QString()},
        {QStringLiteral("S2"), QStringLiteral("A"), QStringLiteral("2.1.1"), true, QString()},
        {QStringLiteral("S3"), QStringLiteral("A"), QStringLiteral("2.3"), true, QString()},
        {QStringLiteral("S4"), QStringLiteral("A"), QStringLiteral("2.3.4"), true, QString()},
        {QStringLiteral("S5"), QStringLiteral("A"), QString(), true, QString()},
    }));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    // S2 and S4 wrong, the rest right.
    for (int number = 1; number <= 5; ++number) {
        // The order of the questions on the paper is not fixed, so the choice between right and
        // wrong goes by the code.
        const QString code = exam.text("edExamCode");
        exam.answer(code == QStringLiteral("S2") || code == QStringLiteral("S4") ? Answer::Wrong : Answer::Right);
        exam.click("btExamNext");
    }
    exam.click("btHandIn");
    QCOMPARE(exam.text("lbScore"), QStringLiteral("3 / 5"));
    QCOMPARE(exam.text("lbVerdict"), QStringLiteral("不合格")); // 30 x 5 / 40 rounded up: 4

    auto* chart = exam.control<SectionChart>("sectionChart");
    QStringList rows;
    for (const SectionScore& section : chart->sections())
        rows.append(QStringLiteral("%1 %2/%3")
                        .arg(SectionChart::sectionName(section, TextEncoding::Utf8))
                        .arg(section.right)
                        .arg(section.total));
    // Chapters are ordered as numbers, 2 before 10, where sorting them as text would put 10 first.
    // Chapter 2 has only S3 right, hence 1/3, and questions without a section come last.
    QCOMPARE(rows, (QStringList{"第 2 章 1/3", "第 10 章 1/1", "无章节 1/1"}));
    QVERIFY(chart->isVisible());
    QVERIFY(chart->height() >= chart->minimumSizeHint().height());
    // The bars are painted: the chart holds the colour of right answers.
    const QImage painted = chart->grab().toImage();
    const QColor rightColour = ThemeColours::forPalette(chart->palette()).right;
    // Looks for one pixel of exactly this colour and stops at the first; blended pixels at the
    // edges do not count.
    bool green = false;
    for (int y = 0; y < painted.height() && !green; ++y) {
        for (int x = 0; x < painted.width() && !green; ++x)
            green = painted.pixelColor(x, y) == rightColour;
    }
    QVERIFY(green);
}

void ExamWindowTest::figuresAndLongAnswers()
{
    // "L" and 60 times three characters, 181 in all and without a blank to break at. It begins
    // with neither S nor M, and its key "A" makes it a single-answer question.
    const QString longCode = QStringLiteral("L") + QString(QStringLiteral("长答案")).repeated(60);
    writeBank(layoutBank({
        {QStringLiteral("F1"), QStringLiteral("A"), QStringLiteral("1.1"), true, QStringLiteral("f1.png")},
        {QStringLiteral("F2"), QStringLiteral("A"), QStringLiteral("1.1"), true, QStringLiteral("missing.png")},
        {longCode, QStringLiteral("A"), QStringLiteral("1.1"), true, QString()},
    }));
    QVERIFY(QDir(dataFolder()).mkdir(QStringLiteral("figures")));
    // Twice as wide as high, so that a distorted picture can be told from the ratio of its sides.
    QImage figure(200, 100, QImage::Format_RGB32);
    figure.fill(Qt::blue);
    QVERIFY(figure.save(dataFolder() + QStringLiteral("/figures/f1.png")));

    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    auto* view = exam.control<FigureView>("imgExamFigure");
    // The three questions come in an order not known here, so each round finds out by the code
    // which case it has in front of it.
    for (int number = 1; number <= 3; ++number) {
        const QString code = exam.text("edExamCode");
        if (code == QStringLiteral("F1")) {
            QVERIFY(view->hasImage());
            const QSize shown = view->pixmap().size();
            // The scaled picture must fit inside the label's frame and margins, hence
            // contentsRect() and not the label's own size.
            QVERIFY2(shown.width() <= view->contentsRect().width() && shown.height() <= view->contentsRect().height(),
                     qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
            // Scaled without distortion.
            QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 2);
        } else if (code == QStringLiteral("F2")) {
            // The question names a picture that is not in the folder: it is still asked, with a
            // text in place of the picture.
            QVERIFY(!view->hasImage());
            QCOMPARE(view->text(), QStringLiteral("缺少附图 missing.png"));
        } else {
            // Whatever the question before left in the view, a picture or the text about a missing
            // one, must be gone.
            QVERIFY(!view->hasImage());
            QVERIFY(view->text().isEmpty());
            // A long answer wraps at the widget's width: it is read whole.
            QAbstractButton* answer = exam.answerWidget(layoutAnswer(longCode, 0));
            QApplication::processEvents();
            QVERIFY(answer->width() <= exam.window().width());
            QVERIFY2(answer->height() >= 3 * answer->fontMetrics().height(),
                     qPrintable(QString::number(answer->height())));
        }
        exam.click("btExamNext");
    }
}

// The clock hands the paper in while a question is open, the hand-in's or the
// close's: the box goes, and the window shows the result and stays open.
void ExamWindowTest::timeRunningOutWhileABoxAsks_data()
{
    // True closes the window, false hands the paper in; the other column is the box expected to
    // open on it.
    QTest::addColumn<bool>("closing");
    QTest::addColumn<QString>("question");
    QTest::newRow("hand-in with unanswered questions") << false << "还有 39 道题没有作答，确定交卷吗？";
    QTest::newRow("closing the window") << true << "考试还没有交卷，关闭窗口将放弃这次考试。确定关闭吗？";
}

void ExamWindowTest::timeRunningOutWhileABoxAsks()
{
    QFETCH(bool, closing);
    QFETCH(QString, question);
    writeBank(layoutBank(40, 8));
    ExamUnderTest exam(dataFolder());
    exam.click("btStartExam");
    exam.answer(Answer::Right);

    // Runs while the box is open: the whole 40 minutes pass and the timer's slot finds the time
    // over, so the paper is handed in underneath the question.
    exam.dialogs.whileAsking = [&exam] {
        exam.clock.now += 40 * Minute;
        exam.window().tmExamTimer();
    };
    // Yes is the answer that would do harm. With the box dismissed it must not count, or the
    // closing row would close the window over its result.
    exam.dialogs.answerQuestion(true);
    if (closing)
        exam.window().close();
    else
        exam.click("btHandIn");
    QCOMPARE(exam.dialogs.questions, QStringList{question});
    QCOMPARE(exam.dialogs.dismissedQuestions, 1);
    QVERIFY(exam.window().isVisible());
    QCOMPARE(exam.pageName(), QStringLiteral("pgResult"));
    QCOMPARE(exam.text("lbTimeUsed"), QStringLiteral("用时 40:00（合格线 30 题），时间到，已自动交卷"));
    QVERIFY(!exam.window().examTimer()->isActive());
}

void ExamWindowTest::closingAsksOnlyDuringTheExam_data()
{
    QTest::addColumn<QString>("stage"); // before, during, after
    QTest::addColumn<bool>("answer");
    // True presses Escape in the window instead of calling close(); both ways must ask the same
    // question.
    QTest::addColumn<bool>("byEsc");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");

    QTest::newRow("before the start") << "before" << false << false << false << true;
    QTest::newRow("during, stay") << "during" << false << false << true << false;
    QTest::newRow("during, leave") << "during" << true << false << true << true;
    QTest::newRow("during, Esc, stay") << "during" << false << true << true << false;
    QTest::newRow("after the hand-in") << "after" << false << false << false << true;
}

void ExamWindowTest::closingAsksOnlyDuringTheExam()
{
    QFETCH(QString, stage);
    QFETCH(bool, answer);
    QFETCH(bool, byEsc);
    QFETCH(bool, asks);
    QFETCH(bool, closes);

    writeBank(layoutBank(40, 8));
    ExamUnderTest exam(dataFolder());
    if (stage != QStringLiteral("before"))
        exam.click("btStartExam");
    // Only the question about closing is of interest, so the one the hand-in asked is dropped from
    // the record before the window is closed.
    if (stage == QStringLiteral("after")) {
        exam.dialogs.answerQuestion(true);
        exam.click("btHandIn");
        exam.dialogs.questions.clear();
    }
    // Also set in rows that should not ask. If a box did open there, the comparison of the
    // questions would show it.
    exam.dialogs.answerQuestion(answer);
    if (byEsc)
        QTest::keyClick(&exam.window(), Qt::Key_Escape);
    else
        exam.window().close();

    QCOMPARE(exam.dialogs.questions,
             asks ? QStringList{"考试还没有交卷，关闭窗口将放弃这次考试。确定关闭吗？"} : QStringList{});
    QCOMPARE(exam.window().isVisible(), !closes);
    // Leaving does not hand the paper in, so the session still counts as being sat after the
    // window has closed. Only the timer tells the two cases apart: it stops with the window.
    if (stage == QStringLiteral("during")) {
        QCOMPARE(exam.window().isSitting(), true);
        QCOMPARE(exam.window().examTimer()->isActive(), !closes);
    }
}

// Through the main window: "模拟考试" opens the exam modal to it, and the
// wrong ones join its hard list once each, which is saved as usual.
void ExamWindowTest::openedFromTheMainWindowAddsWrongOnesToItsHardList()
{
    // Six single-answer questions, S1 to S6, make a shortened class A paper.
    writeBank(layoutBank(6, 0));
    TestFiles::write(dataFolder() + QStringLiteral("/hald.txt"), "[i]s2\r\n");
    WindowUnderTest main(dataFolder());
    ManualClock clock;
    // Must come before the click on "btExam", since the exam window gets its clock and seed when
    // it is made.
    main.window().setExamSources({clock.source(), 7});
    QCOMPARE(main.lines("mmHardList"), QStringList{"[i]s2"});

    main.click("btExam");
    auto* exam = main.window().findChild<TfrmExam*>(QStringLiteral("frmExam"));
    QVERIFY(exam);
    QVERIFY(exam->isVisible());
    QVERIFY(exam->isWindow());
    QCOMPARE(exam->windowModality(), Qt::WindowModal);
    // The window deletes itself once closed, so the pointer exam may be used only until then.
    QVERIFY(exam->testAttribute(Qt::WA_DeleteOnClose));

    QTest::mouseClick(findControl<QPushButton>(exam, "btStartExam"), Qt::LeftButton);
    // S1 to S3 wrong, S4 unanswered, S5 and S6 right.
    for (int number = 1; number <= 6; ++number) {
        const QString code = findControl<QLineEdit>(exam, "edExamCode")->text();
        // "S4" gives 4. Up to 3 the bank's second answer is chosen, which is wrong, and from 5 on
        // the first, which is right.
        const int n = code.mid(1).toInt();
        if (n != 4) {
            const QString chosen = layoutAnswer(code, n <= 3 ? 1 : 0);
            for (QAbstractButton* button :
                 {static_cast<QAbstractButton*>(findControl<WrappingRadioButton>(exam, "rbExamA")),
                  static_cast<QAbstractButton*>(findControl<WrappingRadioButton>(exam, "rbExamB")),
                  static_cast<QAbstractButton*>(findControl<WrappingRadioButton>(exam, "rbExamC")),
                  static_cast<QAbstractButton*>(findControl<WrappingRadioButton>(exam, "rbExamD"))}) {
                // Clicks near the left edge at half height, where the round mark of a radio button
                // stands, instead of at the centre of the widget.
                if (button->text() == chosen)
                    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
            }
        }
        QTest::mouseClick(findControl<QPushButton>(exam, "btExamNext"), Qt::LeftButton);
    }
    // The exam asks through the dialogs of the main window, so the answer is set there. S4 is
    // open, so the hand-in does ask.
    main.dialogs.answerQuestion(true);
    QTest::mouseClick(findControl<QPushButton>(exam, "btHandIn"), Qt::LeftButton);
    QCOMPARE(findControl<QLabel>(exam, "lbScore")->text(), QStringLiteral("2 / 6"));

    // The paper is kept in the learning record; its answered questions count
    // as answers, by the bank's letters, and the unanswered one does not.
    {
        // A second view of the record on disk, opened to see what was really stored. The scope
        // closes it before the main window goes on.
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        const QList<MockRecord> mocks = store.mocks();
        QCOMPARE(mocks.size(), 1);
        QCOMPARE(mocks[0].examClass, QStringLiteral("A"));
        QCOMPARE(mocks[0].score, 2);
        QCOMPARE(mocks[0].total, 6);
        // The pass mark of this paper is 30 x 6 / 40 = 4.5, rounded up to 5, and only 2 were
        // right.
        QVERIFY(!mocks[0].passed);
        QCOMPARE(mocks[0].questions.size(), 6);
        // Gathered by code because the paper's order is not known. A code that is missing would
        // also read as empty, so the six questions are counted first.
        QMap<QString, QString> chosen;
        for (const MockQuestionRecord& question : mocks[0].questions)
            chosen.insert(question.code, question.chosen);
        QCOMPARE(chosen.value(QStringLiteral("S4")), QString());
        // The second answer of the bank is stored as "B" wherever it stood on the paper, which
        // keeps records of different papers comparable.
        QCOMPARE(chosen.value(QStringLiteral("S2")), QStringLiteral("B"));
        QCOMPARE(chosen.value(QStringLiteral("S6")), QStringLiteral("A"));
        const QList<AnswerRecord> answers = store.answers();
        QCOMPARE(answers.size(), 5);
        for (const AnswerRecord& answer : answers) {
            QCOMPARE(answer.mode, AnswerMode::Exam);
            QCOMPARE(answer.mockId, mocks[0].id);
            // Of the five answered, S1 to S3 are wrong and S5 and S6 right.
            QCOMPARE(answer.correct, answer.code == QStringLiteral("S5") || answer.code == QStringLiteral("S6"));
        }
    }
    // Five of six questions have been answered, two of the five correctly, which makes 40 percent.
    QCOMPARE(main.text("lbProgress"), QStringLiteral("已练 5 / 6 题 · 正确率 40% · 今日到期 0 题"));

    // S2 is there already, in another letter case.
    QTest::mouseClick(findControl<QPushButton>(exam, "btAddWrongToHardList"), Qt::LeftButton);
    // S1 to S4 are handed over. S2 matches the line "[i]s2" without regard to case, so three are
    // new.
    QCOMPARE(main.dialogs.messages.last(), QStringLiteral("已将 3 道错题加入易错题，点击“保存易错列表”保存。"));
    QStringList expected{"[i]s2"};
    // The line that was there stays first and as it was typed; new ones follow in the order of the
    // paper, which only the result knows.
    for (const Entry& entry : exam->session()->result().wrongEntries) {
        if (entry.bytes != "[I]S2")
            expected.append(entry.text());
    }
    QCOMPARE(expected.size(), 4);
    QCOMPARE(main.lines("mmHardList"), expected);
    // A question left open counts as a wrong one here too.
    QVERIFY(expected.contains(QStringLiteral("[I]S4")));

    // A second click finds all four in the list and must neither add them again nor claim that it
    // did.
    QTest::mouseClick(findControl<QPushButton>(exam, "btAddWrongToHardList"), Qt::LeftButton);
    QCOMPARE(main.dialogs.messages.last(), QStringLiteral("错题都已在易错题中，没有新加入的题。"));
    QCOMPARE(main.lines("mmHardList"), expected);

    exam->close();
    // The deletion happens in the event loop some time after close(), so this keeps processing
    // events until the window is gone.
    QTRY_VERIFY(!main.window().findChild<TfrmExam*>());
    main.click("btSaveHardList");
    // Each line ends in CR LF, the last one too, as in the file the test began with.
    QCOMPARE(TestFiles::read(dataFolder() + QStringLiteral("/hald.txt")),
             (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    QVERIFY(main.dialogs.errors.isEmpty());
}

// The exam window opened from the main window lists the mocks of the
// learning record, the one just handed in among them at the next opening.
void ExamWindowTest::theMainWindowHandsOverTheMocks()
{
    writeBank(layoutBank(6, 0));
    {
        ProgressStore store(dataFolder());
        // The folder is new, so there is no record yet; the first mock added creates what the main
        // window reads later. The scope closes the store before that window opens.
        QCOMPARE(store.open(), StoreOpening::NoFile);
        store.addMock(pastMock('A', 8, 21, 35, 40, true), {}, {});
        store.addMock(pastMock('C', 9, 21, 60, 90, false), {}, {});
    }
    WindowUnderTest main(dataFolder());
    ManualClock clock;
    main.window().setExamSources({clock.source(), 7});
    // Class A is the one chosen when the exam window opens, so the class C mock is not listed.
    const QString earlier = QStringLiteral("2025-04-08 21:00　35 / 40　通过");

    main.click("btExam");
    auto* exam = main.window().findChild<TfrmExam*>(QStringLiteral("frmExam"));
    QVERIFY(exam);
    QCOMPARE(listLines(findControl<QListWidget>(exam, "lvLastResults")), QStringList{earlier});
    QTest::mouseClick(findControl<QPushButton>(exam, "btStartExam"), Qt::LeftButton);
    main.dialogs.answerQuestion(true);
    QTest::mouseClick(findControl<QPushButton>(exam, "btHandIn"), Qt::LeftButton);
    QCOMPARE(findControl<QLabel>(exam, "lbScore")->text(), QStringLiteral("0 / 6"));
    exam->close();
    // Waits until the first exam window is really gone, or the search below could find it again
    // instead of the new one.
    QTRY_VERIFY(!main.window().findChild<TfrmExam*>());

    main.click("btExam");
    exam = main.window().findChild<TfrmExam*>(QStringLiteral("frmExam"));
    QVERIFY(exam);
    const QStringList lines = listLines(findControl<QListWidget>(exam, "lvLastResults"));
    QCOMPARE(lines.size(), 2);
    // Only the end of the line is compared, since the test does not fix the date and hour at its
    // beginning. The newest mock is listed first.
    QVERIFY2(lines.first().endsWith(QStringLiteral("　0 / 6　未通过")), qPrintable(lines.first()));
    QCOMPARE(lines.last(), earlier);
    QVERIFY(main.dialogs.errors.isEmpty());
}

void ExamWindowTest::unreadableBankShowsTheErrorAndNoExam()
{
    const QString bank = dataFolder() + QStringLiteral("/data.txt");
    // Where such a file cannot be set up the test is skipped, since the failure it is about cannot
    // be brought about.
    if (!TestFiles::linkToUnreadableFile(bank))
        QSKIP("no file that opens but fails to read here");
    WindowUnderTest main(dataFolder());
    // Opening the main window on this bank may already have reported an error. Only what the click
    // on "btExam" adds is counted.
    main.dialogs.errors.clear();

    main.click("btExam");
    QCOMPARE(main.dialogs.errors.size(), 1);
    QVERIFY2(main.dialogs.errors.first().contains(bank), qPrintable(main.dialogs.errors.first()));
    QVERIFY(!main.window().findChild<TfrmExam*>());
}

namespace {

// The text of each page of a PDF file, read back by pdftotext; empty when
// there is no pdftotext here.
QStringList pdfPages(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // An empty list means only that the tool is missing, and lets the caller skip. A tool that is
    // there but fails throws instead, so that a bad PDF is not taken for a missing tool.
    if (tool.isEmpty())
        return {};
    QProcess process;
    // "-layout" keeps text that stands side by side on one line, which the key's table needs, and
    // the final "-" sends the text to standard output.
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        throw std::runtime_error("pdftotext failed: " + process.readAllStandardError().toStdString());
    // Each page ends in a form feed, the last one too: "one\ftwo\f" splits into three pieces, and
    // the empty third is removed below.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The rows of the key's table, "题号 试题代码 答案" twice a line: the code and
// the letters of each question by its number.
QMap<int, QPair<QString, QString>> keyRows(const QString& page)
{
    QMap<int, QPair<QString, QString>> rows;
    // Not tied to the start of a line, so a line like "1 S12 B   2 M3 AC" gives two rows, 1 with
    // S12 and B and 2 with M3 and AC. Only codes of S or M with digits match, the kind
    // layoutBank(single, multiple) makes.
    static const QRegularExpression row(QStringLiteral("(\\d+)\\s+([SM]\\d+)\\s+([A-D]+)"));
    for (auto match = row.globalMatch(page); match.hasNext();) {
        const QRegularExpressionMatch each = match.next();
        rows.insert(each.captured(1).toInt(), {each.captured(2), each.captured(3)});
    }
    return rows;
}

// The questions of the paper's pages by their numbers: each one's code and
// its answers at the letters A to D, as printed.
struct PrintedQuestion
{
    QString code;
    QStringList answers;
};
QMap<int, PrintedQuestion> printedQuestions(const QString& pages)
{
    QMap<int, PrintedQuestion> questions;
    // Each text is taken as one run without blanks, which suits the laid-out bank but not real
    // questions. The gaps between the lines may hold blank lines, so a question that runs over a
    // page break is found too.
    static const QRegularExpression question(QStringLiteral(
        "(\\d+)\\. (?:（多选）)?问(\\S+)\\s*\\n\\s*A\\. (\\S+)\\s*\\n\\s*B\\. (\\S+)\\s*\\n\\s*C\\. (\\S+)"
        "\\s*\\n\\s*D\\. (\\S+)\\s*\\n"));
    for (auto match = question.globalMatch(pages); match.hasNext();) {
        const QRegularExpressionMatch each = match.next();
        questions.insert(each.captured(1).toInt(),
                         {each.captured(2), {each.captured(3), each.captured(4), each.captured(5), each.captured(6)}});
    }
    return questions;
}

} // namespace

// "打印试卷…" writes a class's paper to a PDF: the questions with their
// answers on the first pages, the key alone on the last, all 90 of class C
// too. Its number, typed into "按试卷编号考试", gives the same paper in the
// window, of the class the number says: the same questions in the same
// order with their answers at the letters printed, the right answers at
// the letters the key gives.
void ExamWindowTest::printedPaperIsTheNumberedMock_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("multiple");
    // One row for each class of the program's own table, so the expected numbers follow the rules
    // instead of being repeated here.
    for (const ExamRules& rules : ExamClasses)
        QTest::newRow(qPrintable(rules.name()))
            << QString(QLatin1Char(rules.letter)) << rules.questions << rules.multiple;
}

void ExamWindowTest::printedPaperIsTheNumberedMock()
{
    QFETCH(QString, letter);
    QFETCH(int, questions);
    QFETCH(int, multiple);
    // Enough of both kinds for the largest paper, class C with 70 single and 20 multiple, so no
    // class has to top up.
    writeBank(layoutBank(90, 30));
    const QString pdf = m_dir->filePath(QStringLiteral("试卷.pdf"));
    int number = 0;
    {
        // The scope ends this window before the second one opens: the number is the only thing
        // carried over between the two.
        ExamUnderTest exam(dataFolder());
        exam.click(qPrintable(QStringLiteral("rbClass") + letter));
        exam.dialogs.answerFileDialog(pdf);
        exam.click("btPrintPaper");
        QCOMPARE(exam.dialogs.errors, QStringList());
        QCOMPARE(exam.dialogs.messages.size(), 1);
        // The box of the work is gone before the message says it is done.
        QCOMPARE(exam.dialogs.progressBoxes.size(), 1);
        QCOMPARE(exam.dialogs.boxesOverProgress, 0);
        const QRegularExpressionMatch told
            = QRegularExpression(QStringLiteral("试卷编号 (\\d{9})")).match(exam.dialogs.messages.constFirst());
        QVERIFY2(told.hasMatch(), qPrintable(exam.dialogs.messages.constFirst()));
        number = told.captured(1).toInt();
        // The first of the nine digits is the class: 123456789 / 100,000,000 = 1, and 'A' + 1 - 1
        // = 'A'. The largest number, 399,999,999, still fits an int.
        QCOMPARE(QChar(u'A' + number / 100'000'000 - 1), letter.at(0));
        QCOMPARE(exam.pageName(), QStringLiteral("pgStart"));
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Looks at the file itself first, so that this much is tested even where the tool to read it
    // back is missing.
    QVERIFY(file.read(5) == "%PDF-");

    const QStringList pages = pdfPages(pdf);
    if (pages.isEmpty())
        QSKIP("no pdftotext here to read the paper back");
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    // Everything but the last page. The pages are joined by line breaks, which the pattern for the
    // questions accepts between two answers.
    const QString paper = pages.mid(0, pages.size() - 1).join(u'\n');
    const QString key = pages.constLast();
    QVERIFY(paper.contains(QString::number(number)));
    QVERIFY2(
        key.contains(QRegularExpression(QStringLiteral("%1类模拟试卷答案\\s+试卷编号 %2").arg(letter).arg(number))),
        qPrintable(key));
    // The text of each laid-out question begins with this character, so its absence shows that no
    // question has slipped onto the page of the key.
    QVERIFY2(!key.contains(QStringLiteral("问")), qPrintable(key));
    const QMap<int, QPair<QString, QString>> rows = keyRows(key);
    QCOMPARE(rows.size(), questions);
    // With as many different numbers as there are questions, the first being 1 and the last the
    // count, there can be no gap.
    QCOMPARE(rows.firstKey(), 1);
    QCOMPARE(rows.lastKey(), questions);
    const QMap<int, PrintedQuestion> printed = printedQuestions(paper);
    QCOMPARE(printed.size(), questions);

    // The window in another run, with another class chosen: the number decides.
    ExamUnderTest again(dataFolder(), 7);
    // Class C is chosen for papers of A and B, and class A for those of C, so the class on show
    // always differs from the one in the number.
    again.click(letter == u"C" ? "rbClassA" : "rbClassC");
    QTest::keyClicks(again.control<QLineEdit>("edPaperNumber"), QString::number(number));
    again.click("btStartNumbered");
    QCOMPARE(again.dialogs.errors, QStringList());
    QCOMPARE(again.pageName(), QStringLiteral("pgPaper"));
    QCOMPARE(again.window().windowTitle(), QStringLiteral("模拟考试 - %1类 - 试卷编号 %2").arg(letter).arg(number));
    int multipleSeen = 0;
    for (int at = 1; at <= questions; ++at) {
        const QString code = again.text("edExamCode");
        QCOMPARE(code, rows.value(at).first);
        QCOMPARE(printed.value(at).code, code);
        QStringList shown;
        for (const QAbstractButton* answer : again.answerWidgets())
            shown.append(answer->text());
        // Compared unsorted: the answers must stand at the printed letters, not merely be the same
        // four.
        QCOMPARE(shown, printed.value(at).answers);
        // The answers the key's letters name are the bank's right ones ("A", or "A" and "C").
        const QString letters = rows.value(at).second;
        // Two letters in the key mark a multiple-answer question; the sum is checked against the
        // class's rules after the loop.
        multipleSeen += letters.size() > 1 ? 1 : 0;
        QStringList right;
        // A letter is turned into a place, "C" into 2, and the text printed there is taken. The
        // key is thus checked against the bank by the texts, not by letters that differ from paper
        // to paper.
        for (const QChar each : letters)
            right.append(printed.value(at).answers.at(each.unicode() - u'A'));
        QStringList expected{layoutAnswer(code, 0)};
        if (code.startsWith(u'M'))
            expected.append(layoutAnswer(code, 2));
        right.sort();
        expected.sort();
        QCOMPARE(right, expected);
        if (at < questions)
            again.click("btExamNext");
    }
    QCOMPARE(multipleSeen, multiple);
}

// A file that cannot be written is an error box naming it; a cancelled
// dialog writes nothing. Either way no paper is sat.
enum class PrintStop { DialogCancelled, BoxCancelled, FolderIsAFile };
// Lets the enum travel through QVariant-based columns, which addColumn() and QFETCH need for a
// type of one's own.
Q_DECLARE_METATYPE(PrintStop)

void ExamWindowTest::printingThatFails_data()
{
    QTest::addColumn<PrintStop>("stop");
    QTest::newRow("dialog cancelled") << PrintStop::DialogCancelled;
    QTest::newRow("取消 while it is made") << PrintStop::BoxCancelled;
    QTest::newRow("folder is a file") << PrintStop::FolderIsAFile;
}

void ExamWindowTest::printingThatFails()
{
    QFETCH(PrintStop, stop);
    writeBank(layoutBank(40, 10));
    // A file stands where the folder should be: root cannot write there either.
    const QString notAFolder = m_dir->filePath(QStringLiteral("afile"));
    TestFiles::write(notAFolder, "x");
    // In the last case the path leads through an ordinary file, so neither the folder nor the PDF
    // can be made. In the two others the path itself is good.
    const QString pdf = stop == PrintStop::FolderIsAFile ? notAFolder + QStringLiteral("/试卷.pdf")
                                                         : m_dir->filePath(QStringLiteral("试卷.pdf"));
    ExamUnderTest exam(dataFolder());
    // No value stands for a dialog that was cancelled; otherwise the dialog returns the path.
    exam.dialogs.answerFileDialog(stop == PrintStop::DialogCancelled ? std::nullopt : std::optional<QString>(pdf));
    if (stop == PrintStop::BoxCancelled)
        exam.dialogs.cancelProgressAt(10);
    exam.click("btPrintPaper");
    QCOMPARE(exam.dialogs.messages, QStringList());
    // Nothing may lie at the chosen path, not even a half-written paper when the work was
    // cancelled under way.
    QVERIFY(!QFileInfo::exists(pdf));
    // The box of the work opens only once there is a path to write to, so a cancelled dialog shows
    // none.
    QCOMPARE(exam.dialogs.progressBoxes.size(), stop == PrintStop::DialogCancelled ? 0 : 1);
    // Cancelling is the user's own choice and is not reported as an error, in whichever of the two
    // boxes it happens.
    if (stop != PrintStop::FolderIsAFile) {
        QCOMPARE(exam.dialogs.errors, QStringList());
    } else {
        QCOMPARE(exam.dialogs.errors.size(), 1);
        QVERIFY2(exam.dialogs.errors.constFirst().contains(QDir::toNativeSeparators(notAFolder)),
                 qPrintable(exam.dialogs.errors.constFirst()));
    }
    QCOMPARE(exam.pageName(), QStringLiteral("pgStart"));
    QVERIFY(!exam.window().session());
}

// What "按试卷编号考试" takes: nine digits whose first is a class, blanks and
// dashes between them allowed.
void ExamWindowTest::paperNumbersTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title"); // empty: refused with the error box
    QTest::newRow("class A") << "123456789"
                             << "模拟考试 - A类 - 试卷编号 123456789";
    // The blanks are dropped, also those at the ends, and the nine digits that remain keep the
    // zeros inside: 200000001.
    QTest::newRow("class B, spaced") << " 2 0000 0001 "
                                     << "模拟考试 - B类 - 试卷编号 200000001";
    QTest::newRow("class C, dashed") << "3-9999-9999"
                                     << "模拟考试 - C类 - 试卷编号 399999999";
    QTest::newRow("eight digits") << "12345678"
                                  << "";
    QTest::newRow("ten digits") << "1234567890"
                                << "";
    // Nine digits, as wanted, but the first stands for no class: only 1, 2 and 3 do, for A, B and
    // C.
    QTest::newRow("no class 0") << "023456789"
                                << "";
    QTest::newRow("no class 4") << "423456789"
                                << "";
    QTest::newRow("letters") << "12345678x"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ExamWindowTest::paperNumbersTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, title);
    writeBank(layoutBank(90, 30));
    ExamUnderTest exam(dataFolder());
    QTest::keyClicks(exam.control<QLineEdit>("edPaperNumber"), typed);
    exam.click("btStartNumbered");
    // A refused number leaves the start page as it is with one error box; the checks below are for
    // papers that did start.
    if (title.isEmpty()) {
        QCOMPARE(exam.dialogs.errors.size(), 1);
        QCOMPARE(exam.pageName(), QStringLiteral("pgStart"));
        return;
    }
    QCOMPARE(exam.dialogs.errors, QStringList());
    QCOMPARE(exam.window().windowTitle(), title);
    // The total comes from the session, because it differs with the class the number names.
    QCOMPARE(exam.text("edExamNo"), QStringLiteral("1/%1").arg(exam.window().session()->count()));
}

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code of the test class, needed here because a class with Q_OBJECT is declared in a
// source file.
QTEST_MAIN(ExamWindowTest)
#include "tst_exam_window.moc"
