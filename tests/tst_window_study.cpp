/*
 * Drives the main window as a user would, by clicks, keys and prepared dialog answers, and
 * compares the texts it shows with the records it leaves on disk. Most tests use a bank of three
 * questions in two chapters, small enough to expect exact counts and texts. FakeDialogs stands in
 * for the message and file boxes, so an answer has to be prepared before the click that asks for
 * it. Many tests open a second store or a second window on the same folder, to prove that
 * something was written and is not just held in memory.
 */
#include "ExamTestBanks.h"
#include "WindowUnderTest.h"
#include "app/widgets/CoverageGrid.h"
#include "app/widgets/ReadinessCharts.h"
#include "practice/LearningMemory.h"
#include "practice/ProgressStore.h"
#include "practice/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// The texts are read as Latin-1, so pass plain ASCII here. What is not set keeps the defaults of
// LayoutQuestion.
LayoutQuestion question(const char* code, const char* key, const char* section)
{
    LayoutQuestion question;
    question.code = QString::fromLatin1(code);
    question.key = QString::fromLatin1(key);
    question.section = QString::fromLatin1(section);
    return question;
}

// Opens its own store on the folder, so the count is of what has been written and leaves out
// answers a window still holds back. The store is let go again on return.
qsizetype storedAnswerCount(const QString& dataFolder)
{
    ProgressStore store(dataFolder);
    store.open();
    return store.answers().size();
}

// Many expected values below rest on these three questions: chapter 1 has two, chapter 2 has one,
// and M2 with its two right answers uses the tick boxes. A change here changes the counts, the
// search hits and the chapter names in the tests.
QByteArray chapterBank()
{
    return layoutBank({
        question("S1", "A", "1.1.1"),
        question("M2", "AC", "1.2.1"),
        question("S3", "B", "2.1.1"),
    });
}

} // namespace

// The study modes, search, favourites, marks and progress as the user meets them.
class WindowStudyTest : public QObject
{
    Q_OBJECT

private:
    // A new folder for each test, made in init(); the old one is deleted when it is replaced.
    // Windows and stores built inside a test are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dataFolder() const { return m_dir->path(); }

    // Selecting a row in code does not emit activated, so the signal is sent by hand. The check
    // for the row returns from this helper only: an unknown name is recorded as a failure and the
    // calling test runs on.
    static void chooseMode(WindowUnderTest& w, const QString& name)
    {
        auto* modes = w.control<QComboBox>("cbMode");
        const int row = modes->findText(name);
        QVERIFY(row >= 0);
        modes->setCurrentIndex(row);
        emit modes->activated(row);
    }

    // Typed as an input method gives text: one key event carrying it.
    static void type(QWidget* box, const QString& text)
    {
        // QTest's key functions send the keys of a keyboard, which the Chinese texts do not have.
        // This event carries the text with no known key, and sendEvent delivers it before
        // returning.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
    }

    // Looks the box up by the text it shows, so a test need not know in which place an answer
    // stands.
    static QAbstractButton* tickBox(const WindowUnderTest& w, const QString& text)
    {
        for (const char* name : {"cbA", "cbB", "cbC", "cbD"}) {
            if (w.text(name) == text)
                return w.control<QAbstractButton>(name);
        }
        // Throws instead of returning null because the callers dereference the result at once.
        throw std::runtime_error("no tick box shows the answer");
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Tests that need another bank overwrite this file before they build their window.
        TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), chapterBank());
    }

    void modesAndChapters()
    {
        WindowUnderTest w(dataFolder());
        auto* modes = w.control<QComboBox>("cbMode");
        QStringList names;
        for (int i = 0; i < modes->count(); ++i)
            names.append(modes->itemText(i));
        // Compares the order as well as the names, since it is the order the user sees in the
        // list.
        QCOMPARE(
            names,
            (QStringList{"顺序练习", "随机练习", "章节练习", "到期复习", "多选题专项", "收藏题目", "有笔记的题目"}));
        QCOMPARE(modes->currentText(), QStringLiteral("顺序练习"));
        // The chapter box is of use in one mode only and stays disabled in the others, such as the
        // one the window starts in.
        QVERIFY(!w.isEnabled("cbChapter"));

        chooseMode(w, QStringLiteral("章节练习"));
        auto* chapters = w.control<QComboBox>("cbChapter");
        QVERIFY(chapters->isEnabled());
        // The number in brackets is the count of questions in the chapter: S1 and M2 in the first,
        // S3 alone in the second.
        QCOMPARE(chapters->itemText(0), QStringLiteral("第 1 章（2 题）"));
        QCOMPARE(chapters->itemText(1), QStringLiteral("第 2 章（1 题）"));
        // Choosing a chapter takes effect through activated, so both the row and the signal are
        // needed. S3 is then the only question that can be shown.
        chapters->setCurrentIndex(1);
        emit chapters->activated(1);
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));

        // A mode without questions must not leave the last one standing: the question box gives
        // the reason, and the buttons that act on a question are disabled.
        chooseMode(w, QStringLiteral("收藏题目"));
        QCOMPARE(w.text("mmRemark"), QStringLiteral("没有收藏的题目"));
        QVERIFY(!w.isEnabled("btCommit"));
        QVERIFY(!w.isEnabled("btFavorite"));
    }

    // F and the button toggle the favourite; its text says which it is.
    void favouriteButtonAndKey()
    {
        WindowUnderTest w(dataFolder());
        QCOMPARE(w.text("btFavorite"), QStringLiteral("收藏"));
        w.click("btFavorite");
        QCOMPARE(w.text("btFavorite"), QStringLiteral("取消收藏"));
        // The focus goes to a button because F pressed in a text box would be typed there as a
        // letter.
        w.control("btCommit")->setFocus();
        QTest::keyClick(w.control("btCommit"), Qt::Key_F);
        QCOMPARE(w.text("btFavorite"), QStringLiteral("收藏"));
        // The click set the favourite, the first F took it away and this one sets it again, so the
        // favourites mode below has exactly S1 to show.
        QTest::keyClick(w.control("btCommit"), Qt::Key_F);
        chooseMode(w, QStringLiteral("收藏题目"));
        QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
        QCOMPARE(w.text("btFavorite"), QStringLiteral("取消收藏"));
    }

    // "我的笔记": typed under the answers, kept on the step to another
    // question and at exit; before the question is answered a note is kept
    // out of sight, since it may hold the answer; in 背题模式 it shows at once;
    // the search finds it and its mode lists its question.
    void notesUnderTheAnswers()
    {
        {
            WindowUnderTest w(dataFolder());
            auto* note = w.control<QPlainTextEdit>("edNote");
            QVERIFY(note->isEnabled() && !note->isReadOnly());
            QCOMPARE(note->toPlainText(), QString());
            note->setFocus();
            type(note, QStringLiteral("选甲：单位是瓦"));
            // No save is asked for: leaving the question is what keeps the note, and the box must
            // be empty for M2.
            w.click("btNext");
            QCOMPARE(w.text("edLable"), QStringLiteral("M2"));
            QCOMPARE(note->toPlainText(), QString());
            w.click("btLast");
            QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
            // S1 now has a note but no answer yet. The box is locked and empty with only the hint,
            // so typing cannot overwrite a note that is out of sight.
            QVERIFY(note->isReadOnly());
            QCOMPARE(note->toPlainText(), QString());
            QCOMPARE(note->placeholderText(), QStringLiteral("这道题有笔记，答题后显示"));
            // The key of S1 is its first answer and this is the second, so a wrong answer brings
            // the note back too.
            QVERIFY(w.clickAnswer(QStringLiteral("乙S1")));
            w.click("btCommit");
            QVERIFY(!note->isReadOnly());
            QCOMPARE(note->toPlainText(), QStringLiteral("选甲：单位是瓦"));

            w.click("btNext");
            // From here the answers show at once, so the note for M2 can be typed without
            // answering first.
            w.click("cbMemorise");
            QCOMPARE(w.text("edLable"), QStringLiteral("M2"));
            note->setFocus();
            type(note, QStringLiteral("甲丙都对"));
            w.window().close(); // at once, before the pause that keeps it
        }
        // The one expectation for both the store and the next window. As a hash it does not depend
        // on the order in which the notes are stored.
        const QHash<QString, QString> kept{{QStringLiteral("S1"), QStringLiteral("选甲：单位是瓦")},
                                           {QStringLiteral("M2"), QStringLiteral("甲丙都对")}};
        {
            // Read after the first window is gone and before the next one opens, so nothing but
            // the store can supply the texts.
            ProgressStore store(dataFolder());
            store.open();
            QHash<QString, QString> texts;
            for (const NoteRecord& each : store.notes())
                texts.insert(each.code, each.text);
            QCOMPARE(texts, kept);
        }

        WindowUnderTest w(dataFolder());
        w.click("cbMemorise");
        QCOMPARE(w.text("edLable"), QStringLiteral("M2")); // where the last run stopped
        QCOMPARE(w.control<QPlainTextEdit>("edNote")->toPlainText(), kept.value(QStringLiteral("M2")));
        // The mode lists S1 and M2 in the order of the bank; S3 has no note and is left out.
        chooseMode(w, QStringLiteral("有笔记的题目"));
        QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
        w.click("btNext");
        QCOMPARE(w.text("edLable"), QStringLiteral("M2"));
        auto* search = w.control<QLineEdit>("edSearch");
        auto* hits = w.control<QListWidget>("lvSearch");
        search->setFocus();
        // This word stands only in the note for S1, not in a question or an answer, so the single
        // hit proves that notes are searched. The hit says in brackets that the note is where it
        // was found.
        type(search, QStringLiteral("单位"));
        QCOMPARE(hits->count(), 1);
        QCOMPARE(hits->item(0)->text(), QStringLiteral("S1  问S1  【笔记中有】"));
    }

    // Typing lists the hits; Enter shows the chosen one, Esc closes the list.
    void searchAsYouType()
    {
        WindowUnderTest w(dataFolder());
        // focusWidget() gives a widget only while a window of the application is active, and the
        // checks below depend on it.
        QApplication::setActiveWindow(&w.window());
        QTest::keyClick(&w.window(), Qt::Key_F, Qt::ControlModifier);
        auto* search = w.control<QLineEdit>("edSearch");
        QCOMPARE(QApplication::focusWidget(), search);
        QCOMPARE(search->placeholderText(), QStringLiteral("搜索试题代码或文字"));
        auto* hits = w.control<QListWidget>("lvSearch");
        QVERIFY(!hits->isVisible());

        // A small letter finds the codes with a capital S, so case does not matter. M2 does not
        // contain the letter and is left out.
        QTest::keyClicks(search, QStringLiteral("s"));
        QVERIFY(hits->isVisible());
        QCOMPARE(hits->count(), 2);
        QCOMPARE(hits->item(0)->text(), QStringLiteral("S1  问S1"));
        QCOMPARE(hits->item(1)->text(), QStringLiteral("S3  问S3"));
        // The first Down only moves from the box into the list, with the first hit current. The
        // second one moves to the next hit, so Return opens S3 and not S1.
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), hits);
        QTest::keyClick(hits, Qt::Key_Down);
        QTest::keyClick(hits, Qt::Key_Return);
        QVERIFY(!hits->isVisible());
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));
        // The number is the place of the question in the whole bank, where S3 comes third.
        QCOMPARE(w.text("edCurNo"), QStringLiteral("3"));

        search->setFocus();
        search->clear();
        // This is the text of an answer, so the search covers the answers and not only codes and
        // questions.
        type(search, QStringLiteral("乙M2"));
        QCOMPARE(hits->count(), 1);
        // Esc closes the list without choosing, so the question shown before the search stays.
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(!hits->isVisible());
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));
        // The list says that nothing was found in a row of its own. Return on that row must not be
        // taken for a hit and change the question.
        type(search, QStringLiteral("无此题"));
        QCOMPARE(hits->item(0)->text(), QStringLiteral("没有找到"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));
    }

    // Marked answers carry ✓ or ✗ besides their colour.
    void marksBesideColours()
    {
        WindowUnderTest w(dataFolder());
        w.click("cbShowRight");
        // The key of S1 is the answer with index 0. Choosing index 2 gives all three cases: the
        // chosen one is wrong, index 0 is marked right, and index 1 stays without a mark.
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 2)));
        w.click("btCommit");
        QCOMPARE(answerMark(*w.answerButton(layoutAnswer(QStringLiteral("S1"), 2))), AnswerMark::Wrong);
        QCOMPARE(answerMark(*w.answerButton(layoutAnswer(QStringLiteral("S1"), 0))), AnswerMark::Right);
        QCOMPARE(answerMark(*w.answerButton(layoutAnswer(QStringLiteral("S1"), 1))), AnswerMark::None);
        // The mark is kept apart from the button's text. The answers are looked up by that text,
        // and a sign added to it would make them impossible to find.
        QVERIFY(!w.answerButton(layoutAnswer(QStringLiteral("S1"), 0))->text().contains(u'✓'));
        w.click("btNext");
        // The radio buttons are the ones that carried the marks of S1, so they are checked even
        // though M2 shows its answers in the tick boxes.
        for (const char* name : {"rbA", "rbB", "rbC", "rbD"})
            QCOMPARE(answerMark(*w.control<QAbstractButton>(name)), AnswerMark::None);

        // With the key AC the right answers have the indexes 0 and 2. They are marked without
        // being chosen, and with the answer in view there is nothing left to commit.
        w.click("cbMemorise");
        QCOMPARE(answerMark(*tickBox(w, layoutAnswer(QStringLiteral("M2"), 0))), AnswerMark::Right);
        QCOMPARE(answerMark(*tickBox(w, layoutAnswer(QStringLiteral("M2"), 1))), AnswerMark::None);
        QCOMPARE(answerMark(*tickBox(w, layoutAnswer(QStringLiteral("M2"), 2))), AnswerMark::Right);
        QVERIFY(!w.isEnabled("btCommit"));
    }

    void progressLineAndTab()
    {
        WindowUnderTest w(dataFolder());
        // With no answers there is no rate to work out, so a dash stands in its place and not 0%.
        QCOMPARE(w.text("lbProgress"), QStringLiteral("已练 0 / 3 题 · 正确率 — · 今日到期 0 题"));
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");
        QCOMPARE(w.text("lbProgress"), QStringLiteral("已练 1 / 3 题 · 正确率 100% · 今日到期 0 题"));

        auto* pages = w.control<QTabWidget>("PageControl1");
        QCOMPARE(pages->tabText(pages->indexOf(w.control("tsProgress"))), QStringLiteral("学习进度"));
        // The progress page must stand directly before TabSheet3, wherever the two are among the
        // tabs.
        QCOMPARE(pages->indexOf(w.control("tsProgress")) + 1, pages->indexOf(w.control("TabSheet3")));
        auto* retention = w.control<QSpinBox>("sbRetention");
        QCOMPARE(retention->value(), 90);
        QCOMPARE(retention->minimum(), 80);
        QCOMPARE(retention->maximum(), 97);
        auto* newPerDay = w.control<QSpinBox>("sbNewPerDay");
        QCOMPARE(newPerDay->value(), 30);
        QCOMPARE(newPerDay->maximum(), 500);
        // Neither value is confirmed by a button: a change in the box is enough to keep it.
        retention->setValue(85);
        newPerDay->setValue(0);
        // Opened while the window is still there, so the settings must have been written at the
        // change and not at closing.
        ProgressStore store(dataFolder());
        QCOMPARE(store.open(), StoreOpening::Opened);
        // The box counts in percent and the setting is a share: 85 is kept as 0.85.
        QCOMPARE(Settings::read(store.settings(), Settings::Retention), 0.85);
        // Zero is a valid choice and is kept as such, not replaced by the default of 30. The cast
        // is there because QCOMPARE wants the same type on both sides.
        QCOMPARE(Settings::read(store.settings(), Settings::NewPerDay), qint64(0));
    }

    // A corrected bank imported with "导入习题": the question it changed says
    // so once when shown, and the progress page tells how many changed.
    void correctedBankImported()
    {
        WindowUnderTest w(dataFolder());
        QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
        // isHidden tells whether the label itself was hidden. isVisible would also be false when
        // only its page is not in front, and would prove nothing.
        QVERIFY(w.control("lbChanged")->isHidden());
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");
        auto* pages = w.control<QTabWidget>("PageControl1");
        pages->setCurrentWidget(w.control("tsProgress"));
        QVERIFY(w.control("lbBankChanged")->isHidden());
        pages->setCurrentWidget(w.control("TabSheet1"));

        const QString corrected = m_dir->filePath(QStringLiteral("corrected.txt"));
        // Moves the key of S1 from A to B. The first answer's text is part of the search pattern,
        // so the other two questions stay as they are.
        TestFiles::write(corrected,
                         QString::fromUtf8(chapterBank())
                             .replace(QStringLiteral("[T]A\n[A]甲S1"), QStringLiteral("[T]B\n[A]甲S1"))
                             .toUtf8());
        // The file is laid ready before the click, since the import asks for it while the click is
        // being handled.
        w.dialogs.answerFileDialog(corrected);
        w.click("btLoad");
        QCOMPARE(w.dialogs.errors, QStringList());
        w.click("btPractice");
        QCOMPARE(w.text("edLable"), QStringLiteral("S1"));
        QVERIFY(!w.control("lbChanged")->isHidden());
        QCOMPARE(w.text("lbChanged"), QStringLiteral("这道题在新题库中已修改"));
        // The answer given to S1 was for the old version and no longer counts, so the line is back
        // at none of three.
        QCOMPARE(w.text("lbProgress"), QStringLiteral("已练 0 / 3 题 · 正确率 — · 今日到期 0 题"));
        // Going on and coming back proves that the hint shows once only, and not at each visit to
        // the question.
        w.click("btNext");
        QVERIFY(w.control("lbChanged")->isHidden());
        w.click("btLast");
        QVERIFY(w.control("lbChanged")->isHidden());

        pages->setCurrentWidget(w.control("tsProgress"));
        QVERIFY(!w.control("lbBankChanged")->isHidden());
        QVERIFY2(w.text("lbBankChanged").contains(QStringLiteral("读入的题库中有 1 道题与原来不同")),
                 qPrintable(w.text("lbBankChanged")));
        // The old answer is left out of the count on screen but stays in the record.
        QCOMPARE(storedAnswerCount(dataFolder()), 1);
    }

    // The readiness on the progress page: empty with a note before any
    // answer; then the classes, the coverage grid, the weakest chapters and
    // the mocks, and the ways from there back to the questions.
    void readinessPage()
    {
        WindowUnderTest w(dataFolder());
        auto* pages = w.control<QTabWidget>("PageControl1");
        pages->setCurrentWidget(w.control("tsProgress"));
        QVERIFY(!w.control("lbNoAnswers")->isHidden());
        QCOMPARE(w.text("lbNoAnswers"), QStringLiteral("还没有答题记录"));
        // The three pass labels are empty before the first answer, so no chance is shown that
        // rests on nothing.
        for (const char* name : {"lbPassA", "lbPassB", "lbPassC"})
            QCOMPARE(w.text(name), QString());
        QCOMPARE(w.control<QListWidget>("lvWeak")->count(), 0);
        QVERIFY(!w.control("btDrillWeak")->isEnabled());
        auto* grid = w.control<CoverageGrid>("wgCoverage");
        QCOMPARE(grid->groups().size(), 2);
        QCOMPARE(grid->groups().at(0).title, QStringLiteral("第 1 章（2 题）"));
        // The grid has a group for each chapter and a state for each question in it; chapter 2 has
        // one question and so one square.
        QCOMPARE(grid->groups().at(1).states, QList<Coverage>{Coverage::Unseen});
        QCOMPARE(w.control<ChapterBarsView>("chChapters")->chapters().size(), 2);
        QVERIFY(w.control<MockHistoryView>("chHistory")->history().isEmpty());

        pages->setCurrentWidget(w.control("TabSheet1"));
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");
        pages->setCurrentWidget(w.control("tsProgress"));
        // A single answer is enough for the page to leave its empty state.
        QVERIFY(w.control("lbNoAnswers")->isHidden());
        // Three questions cannot fill a paper, so the label gives that reason where a chance would
        // stand.
        QCOMPARE(w.text("lbPassA"), QStringLiteral("A类：题库不足以组成试卷"));
        QCOMPARE(grid->groups().at(0).states, (QList<Coverage>{Coverage::Learning, Coverage::Unseen}));
        auto* weak = w.control<QListWidget>("lvWeak");
        QCOMPARE(weak->count(), 2);
        // Chapter 2 comes first because nothing in it has been answered, while chapter 1 has S1 to
        // its credit.
        QCOMPARE(weak->item(0)->text(), QStringLiteral("第 2 章：平均答对把握 50%"));

        // Pointing at a square tells what the record says of its question.
        grid->resize(300, grid->heightForWidth(300));
        // A help event is what Qt sends for a tooltip. Sending it directly spares the wait under a
        // resting mouse, and it needs the same point twice, in the grid and on the screen.
        QHelpEvent help(QEvent::ToolTip, grid->squareOf(0).center(), grid->mapToGlobal(grid->squareOf(0).center()));
        QApplication::sendEvent(grid, &help);
        QVERIFY2(QToolTip::text().startsWith(QStringLiteral("S1：学习中\n记得的把握 100%")),
                 qPrintable(QToolTip::text()));
        QVERIFY2(QToolTip::text().endsWith(QStringLiteral("最近作答（新的在前）：✓ 对")), qPrintable(QToolTip::text()));

        // A click on a square shows its question.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->squareOf(2).center());
        QCOMPARE(pages->currentWidget(), w.control("TabSheet1"));
        // The squares count through the whole bank from zero, across the chapters: 0 is S1, 1 is
        // M2 and 2 is S3.
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));

        // "练习薄弱章节" drills the weakest chapter.
        pages->setCurrentWidget(w.control("tsProgress"));
        w.click("btDrillWeak");
        QCOMPARE(pages->currentWidget(), w.control("TabSheet1"));
        QCOMPARE(w.control<QComboBox>("cbMode")->currentText(), QStringLiteral("章节练习"));
        // The session is asked as well as the boxes, so the chapter is known to be in use and not
        // merely displayed.
        QCOMPARE(w.window().session().chapter(), QStringLiteral("2"));
        QCOMPARE(w.text("edLable"), QStringLiteral("S3"));
    }

    // The plan to an exam date: set on the progress page, kept, shown there
    // with the chance on the day and the workload, and under the questions
    // as today's line, which counts down; cleared, it is gone.
    void planToTheExamDate()
    {
        // Replaces the bank from init() before the window reads it. The plan needs enough
        // questions to make up a paper and to spread over many days.
        TestFiles::write(m_dir->filePath(QStringLiteral("data.txt")), layoutBank(60, 20));
        WindowUnderTest w(dataFolder());
        auto* pages = w.control<QTabWidget>("PageControl1");
        // Belongs to the window's session, so it may be used only while the window exists. It
        // shows each setting as the window has kept it.
        const LearningMemory& memory = w.window().session().learningMemory();
        QVERIFY(w.control("lbToday")->isHidden());
        pages->setCurrentWidget(w.control("tsProgress"));
        QVERIFY(w.control("chWorkload")->isHidden());
        QVERIFY(w.control("lbPlanChance")->isHidden());
        QCOMPARE(w.control<QComboBox>("cbExamClass")->count(), 3);

        // Counted from the study day of the memory and not from the calendar, so that the distance
        // in days agrees with the plan's own.
        const QDate examDate = QDate::fromJulianDay(memory.today() + 30);
        w.control<QDateEdit>("deExamDate")->setDate(examDate);
        // The second entry is class B, as the kept letter confirms below. The date, the class and
        // the minutes are each taken over as they are set.
        w.control<QComboBox>("cbExamClass")->setCurrentIndex(1);
        w.control<QSpinBox>("sbMinutesPerDay")->setValue(20);
        QCOMPARE(memory.setting(Settings::ExamDate), examDate.toString(Qt::ISODate));
        QCOMPARE(memory.setting(Settings::ExamClassLetter), QStringLiteral("B"));
        QCOMPARE(memory.setting(Settings::MinutesPerDay), 20);
        QVERIFY(!w.control("chWorkload")->isHidden());
        // One entry for each of the 30 days between today and the exam.
        QCOMPARE(w.control<WorkloadView>("chWorkload")->days().size(), 30);
        const QString chance = w.text("lbPlanChance");
        QVERIFY2(chance.startsWith(QStringLiteral("按计划学习，考试当天（%1月%2日）B类通过概率 ")
                                       .arg(examDate.month())
                                       .arg(examDate.day())),
                 qPrintable(chance));
        // 20 minutes a day are enough for this bank, so there is no warning yet. The shorter plan
        // below makes it appear.
        QVERIFY(w.control("lbPlanShort")->isHidden());

        // 80 questions over the 24 days to a week before the exam.
        pages->setCurrentWidget(w.control("TabSheet1"));
        // 80 questions over 24 days are 3.3 a day, rounded up to 4. At 8 seconds each they take 32
        // seconds, shown as 1 minute.
        QCOMPARE(w.text("lbToday"), QStringLiteral("今天：复习 0 题 · 新学 4 题 · 约 1 分钟 · 距考试 30 天"));
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");
        // The answer just given counts towards today's share, so 4 new questions become 3.
        QCOMPARE(w.text("lbToday"), QStringLiteral("今天：复习 0 题 · 新学 3 题 · 约 1 分钟 · 距考试 30 天"));

        // The weakest chapters by the points they cost on a class B paper.
        pages->setCurrentWidget(w.control("tsProgress"));
        auto* weak = w.control<QListWidget>("lvWeak");
        QVERIFY(weak->count() > 0);
        QVERIFY2(weak->item(0)->text().contains(QStringLiteral("预计丢")), qPrintable(weak->item(0)->text()));

        // An exam tomorrow: the 79 questions left take 79 answers of 8 s
        // today, more than 10 minutes hold.
        w.control<QDateEdit>("deExamDate")->setDate(QDate::fromJulianDay(memory.today() + 1));
        // 79 answers of 8 seconds are 632 seconds, a little over 10.5 minutes. That is more than
        // the 10 set here, and the warning rounds it up to 11.
        w.control<QSpinBox>("sbMinutesPerDay")->setValue(10);
        QVERIFY(!w.control("lbPlanShort")->isHidden());
        QVERIFY2(w.text("lbPlanShort").startsWith(QStringLiteral("每天 10 分钟不够：需要约 11 分钟，或把考试推迟到 ")),
                 qPrintable(w.text("lbPlanShort")));

        // Clearing the date switches off the whole plan, so the chart on this page and the line
        // under the questions both have to go.
        w.click("btClearExamDate");
        QCOMPARE(memory.setting(Settings::ExamDate), QString());
        QVERIFY(w.control("chWorkload")->isHidden());
        pages->setCurrentWidget(w.control("TabSheet1"));
        QVERIFY(w.control("lbToday")->isHidden());
    }

    // A handed-in mock stands in the history chart with its class and share.
    void readinessShowsTheMocks()
    {
        {
            // The block closes this memory before the window opens the same folder.
            LearningMemory memory(dataFolder(), LearningMemory::systemClock());
            memory.open();
            MockRecord mock;
            mock.examClass = QStringLiteral("B");
            mock.total = 60;
            mock.score = 48;
            mock.passed = true;
            memory.recordMock(mock);
        }
        WindowUnderTest w(dataFolder());
        w.control<QTabWidget>("PageControl1")->setCurrentWidget(w.control("tsProgress"));
        // A mock counts as a record by itself, so the hint is gone although no practice question
        // has been answered.
        QVERIFY(w.control("lbNoAnswers")->isHidden());
        const QList<MockPoint> history = w.control<MockHistoryView>("chHistory")->history();
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.at(0).examClass, ExamClass::B);
        // The share is the score over the total: 48 / 60 = 0.8.
        QCOMPARE(history.at(0).share, 0.8);
    }

    // "记录考试结果" asks through its dialog, starting from today; "取消"
    // records nothing, a result is kept, drawn and described in the chart,
    // and read again at the next start; a date after today is refused, the
    // same result is kept once; an import brings another record's results.
    void recordingExamResults()
    {
        // Taken once, so that the dates entered and the dates expected are counted from the same
        // day.
        const QDate today = QDate::currentDate();
        const QString exported = m_dir->filePath(QStringLiteral("学习记录.db"));
        {
            WindowUnderTest w(dataFolder());
            w.control<QTabWidget>("PageControl1")->setCurrentWidget(w.control("tsProgress"));
            const LearningMemory& memory = w.window().session().learningMemory();
            auto* chart = w.control<MockHistoryView>("chHistory");
            QCOMPARE(w.text("btRecordExam"), QStringLiteral("记录考试结果"));

            // An empty answer stands for "取消" in the dialog.
            w.dialogs.answerExamResult(std::nullopt);
            w.click("btRecordExam");
            // With no earlier result the dialog starts from today and class A. The entries offered
            // are recorded, so they can be checked although the dialog was cancelled.
            QCOMPARE(w.dialogs.examResultSuggestions,
                     QList<ExamResultEntry>{(ExamResultEntry{today, ExamClass::A, 0, true})});
            QVERIFY(memory.examResults().isEmpty());
            QVERIFY(chart->examResults().isEmpty());
            QVERIFY(!w.control("lbNoAnswers")->isHidden());

            // The entry has a score but says it was not passed, to see which of the two is
            // believed.
            w.dialogs.answerExamResult(ExamResultEntry{today.addDays(-3), ExamClass::B, 50, false});
            w.click("btRecordExam");
            QVERIFY(w.dialogs.errors.isEmpty());
            // The point is expected as passed: where there is a score, the result follows from it
            // and not from the flag in the entry.
            const QList<ExamResultPoint> one{{ExamClass::B, today.addDays(-3), 50, true}};
            QCOMPARE(chart->examResults(), one);
            QVERIFY2(chart->accessibleDescription().contains(QStringLiteral("B类 50 分，通过")),
                     qPrintable(chart->accessibleDescription()));
            QVERIFY(w.control("lbNoAnswers")->isHidden());

            // Tomorrow lies just past the limit. The refusal is an error message, and the chart
            // must keep its one point.
            w.dialogs.answerExamResult(ExamResultEntry{today.addDays(1), ExamClass::C, 80, true});
            w.click("btRecordExam");
            QCOMPARE(w.dialogs.errors.size(), 1);
            QVERIFY2(w.dialogs.errors.constFirst().contains(QStringLiteral("晚于今天")),
                     qPrintable(w.dialogs.errors.constFirst()));
            QCOMPARE(chart->examResults(), one);

            // The same exam as before except for the flag. As the score decides, both entries give
            // the same result, and the second is reported and not kept again.
            w.dialogs.answerExamResult(ExamResultEntry{today.addDays(-3), ExamClass::B, 50, true});
            w.click("btRecordExam");
            QCOMPARE(w.dialogs.messages.constLast(), QStringLiteral("这次考试的结果已经记录过了。"));
            QCOMPARE(memory.examResults().size(), 1);
            // The next starts from the class of the last result.
            QCOMPARE(w.dialogs.examResultSuggestions.constLast().examClass, ExamClass::B);
            // The fake counts the dialogs that opened with no answer prepared; none may have done
            // so.
            QCOMPARE(w.dialogs.unexpectedExamResultDialogs, 0);

            // The exported file goes to the second folder further down.
            w.dialogs.answerFileDialog(exported);
            w.click("btExportProgress");
        }
        WindowUnderTest again(dataFolder());
        again.control<QTabWidget>("PageControl1")->setCurrentWidget(again.control("tsProgress"));
        QCOMPARE(again.control<MockHistoryView>("chHistory")->examResults(),
                 (QList<ExamResultPoint>{{ExamClass::B, today.addDays(-3), 50, true}}));

        // Another folder with a record of its own, into which the export is brought.
        QTemporaryDir second;
        TestFiles::write(second.filePath(QStringLiteral("data.txt")), chapterBank());
        WindowUnderTest w(second.path());
        w.control<QTabWidget>("PageControl1")->setCurrentWidget(w.control("tsProgress"));
        // Without a score the flag is all there is, so here it is kept as entered and the point
        // shows not passed.
        w.dialogs.answerExamResult(ExamResultEntry{today, ExamClass::C, std::nullopt, false});
        w.click("btRecordExam");
        w.dialogs.answerFileDialog(exported);
        w.click("btImportProgress");
        // Only what is new is counted: the result already in this record is not part of the 1.
        QCOMPARE(w.dialogs.messages.constLast(),
                 QStringLiteral("导入完毕：新增 0 条答题记录、0 次模拟考试、0 道收藏题目、1 次考试结果。"));
        // The points are in order of their dates, so the imported result comes first although it
        // arrived last.
        QCOMPARE(w.control<MockHistoryView>("chHistory")->examResults(),
                 (QList<ExamResultPoint>{{ExamClass::B, today.addDays(-3), 50, true},
                                         {ExamClass::C, today, std::nullopt, false}}));
    }

    // Export through the save dialog, import through the open dialog.
    void exportAndImport()
    {
        const QString exported = m_dir->filePath(QStringLiteral("学习记录.db"));
        {
            WindowUnderTest w(dataFolder());
            // One right answer is the whole record, so the numbers in the message and in the
            // progress line below can be exact.
            QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
            w.click("btCommit");
            w.dialogs.answerFileDialog(exported);
            w.click("btExportProgress");
            // The save dialog must start with a file name filled in, and it is the same name the
            // test saves under.
            QVERIFY(w.dialogs.fileDialogStarts.constLast().endsWith(QStringLiteral("学习记录.db")));
            QVERIFY(w.dialogs.errors.isEmpty());
            QVERIFY(QFile::exists(exported));
        }
        QTemporaryDir second;
        TestFiles::write(second.filePath(QStringLiteral("data.txt")), chapterBank());
        WindowUnderTest w(second.path());
        w.dialogs.answerFileDialog(exported);
        w.click("btImportProgress");
        // Exam results are left out of the message when none came in; the import in
        // recordingExamResults has them at its end.
        QCOMPARE(w.dialogs.messages.constLast(),
                 QStringLiteral("导入完毕：新增 1 条答题记录、0 次模拟考试、0 道收藏题目。"));
        // The window counts the imported answer at once, without a new start.
        QCOMPARE(w.text("lbProgress"), QStringLiteral("已练 1 / 3 题 · 正确率 100% · 今日到期 0 题"));

        const QString notADatabase = second.filePath(QStringLiteral("notes.txt"));
        // The file exists and can be read but is no database, so it is the content that must be
        // refused. The error has to name the file in the way the system writes paths.
        TestFiles::write(notADatabase, "just some words, no database at all");
        w.dialogs.answerFileDialog(notADatabase);
        w.click("btImportProgress");
        QCOMPARE(w.dialogs.errors.size(), 1);
        QVERIFY2(w.dialogs.errors.constFirst().contains(QDir::toNativeSeparators(notADatabase)),
                 qPrintable(w.dialogs.errors.constFirst()));
    }

    // Answers that could not be written are tried again every few seconds
    // and at closing; while they still wait, closing asks what becomes of
    // them: tried again, kept in a file elsewhere, or left.
    void waitingAnswersAtClosing()
    {
        const QString store = m_dir->filePath(QStringLiteral("progress.db"));
        // Held by pointer because the test destroys this window at a chosen moment and builds
        // another on the same folder.
        auto w = std::make_unique<WindowUnderTest>(dataFolder());
        // Steps on until the question is shown, so the code must be one that the running pass
        // still reaches. Only the recording matters here: the first answer is taken, and for S3 it
        // is a wrong one.
        const auto answer = [&w](const QString& code) {
            while (w->text("edLable") != code)
                w->click("btNext");
            QVERIFY(w->clickAnswer(layoutAnswer(code, 0)));
            w->click("btCommit");
        };
        answer(QStringLiteral("S1"));
        // Holds the store locked for writing, so the next answer cannot be stored and has to wait
        // in the window.
        auto lock = std::make_unique<TestFiles::WriteLock>(store);
        answer(QStringLiteral("M2"));
        // The answer is not lost, and the message says that it will be added later.
        QCOMPARE(w->dialogs.errors.size(), 1);
        QVERIFY2(w->dialogs.errors.constFirst().contains(QStringLiteral("能写入时再补上")),
                 qPrintable(w->dialogs.errors.constFirst()));
        lock->release();
        // Fires the retry timer by name through the meta-object, so the test need not wait for its
        // interval.
        QVERIFY(QMetaObject::invokeMethod(w->window().findChild<QTimer*>(QStringLiteral("tmRecordRetry")), "timeout"));
        // Both are stored now: S1 from before the lock and M2 from the retry.
        QCOMPARE(storedAnswerCount(dataFolder()), 2);

        // Locked again: a box closed without a choice keeps the window; "重试"
        // tries once more; "导出到其他位置…" writes the file and closes.
        lock = std::make_unique<TestFiles::WriteLock>(store);
        answer(QStringLiteral("S3"));
        // −1 is the box closed without a button. That is taken as a wish to stay, so close() must
        // return false.
        w->dialogs.answerChoice(-1);
        QVERIFY(!w->window().close());
        QVERIFY(w->window().isVisible());
        const QString file = m_dir->filePath(QStringLiteral("未写入的学习记录.db"));
        // Answers for one closing: 0 tries again, fails as the lock is still there and brings the
        // question back, and then 1 exports to the file prepared next.
        w->dialogs.answerChoice(0);
        w->dialogs.answerChoice(1);
        w->dialogs.answerFileDialog(file);
        QVERIFY(w->window().close());
        // One question from the first closing and two from the second.
        QCOMPARE(w->dialogs.choices.size(), 3);
        const FakeDialogs::Choice& asked = w->dialogs.choices.constFirst();
        QVERIFY2(asked.text.startsWith(QStringLiteral("有 1 条答题记录还没有写入学习记录（")), qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QStringLiteral("正被另一个程序使用")), qPrintable(asked.text));
        QCOMPARE(asked.buttons, (QStringList{"重试", "导出到其他位置…", "仍然退出"}));
        // Enter alone must try again and not give the answers up.
        QCOMPARE(asked.defaultButton, 0);
        // Told once for each run of failures, not at each try.
        QCOMPARE(w->dialogs.errors.size(), 2);
        // The window goes before the lock. In the other order it might still store S3 on its way
        // out, and the count of 2 below would prove nothing.
        w.reset();
        lock.reset();
        QCOMPARE(storedAnswerCount(dataFolder()), 2);
        QTemporaryDir elsewhere;
        LearningMemory other(elsewhere.path(), LearningMemory::systemClock());
        other.open();
        // The exported file holds only the answer that was waiting, not the two already stored,
        // and can be imported like a full record.
        QCOMPARE(other.importFrom(file).answers, 1);

        // "仍然退出" closes without them.
        w = std::make_unique<WindowUnderTest>(dataFolder());
        // Locked only after the new window has opened the store, so that the start itself is an
        // ordinary one.
        lock = std::make_unique<TestFiles::WriteLock>(store);
        answer(QStringLiteral("S3"));
        w->dialogs.answerChoice(2);
        QVERIFY(w->window().close());
        // The new window has its own dialogs, so the count starts afresh: this closing asked once.
        QCOMPARE(w->dialogs.choices.size(), 1);
    }

    // A large import shows its progress; "取消" leaves the record as it was.
    // Done, it says what came in, and how many answers were dated after now.
    void importShowsProgressAndCanBeCancelled()
    {
        const QString other = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        // Taken once, so that the times below have fixed distances from each other and from now.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            QList<AnswerRecord> answers;
            // The times run from 5000 milliseconds ago to 1 millisecond ago, so none is equal to
            // another or in the future. The codes go round S1, S2 and S3.
            for (int i = 0; i < 5000; ++i)
                answers.append({QStringLiteral("S%1").arg(i % 3 + 1), now - 5000 + i, true, QStringLiteral("A"), 10,
                                AnswerMode::Practice, 0});
            // A year ahead, for the remark about dates after now. 365LL makes the product 64 bits
            // wide; its 31,536,000,000 milliseconds would not fit an int.
            answers.append({QStringLiteral("S1"), now + 365LL * 24 * 3600 * 1000, true, QStringLiteral("A"), 10,
                            AnswerMode::Practice, 0});
            // A temporary store, closed again at the end of this statement, before its file is
            // imported.
            ProgressStore(other).record(answers, {});
        }
        const QString file = other + QStringLiteral("/progress.db");
        WindowUnderTest w(dataFolder());
        // An answer of its own gives the record something to lose, so the count after the
        // cancelled import means more than an empty record would.
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");

        // Cancels while the import is under way, so what had been taken in by then has to be
        // undone.
        w.dialogs.cancelProgressAt(1);
        w.dialogs.answerFileDialog(file);
        w.click("btImportProgress");
        QCOMPARE(w.dialogs.progressBoxes.size(), 1);
        // The progress box must be closed after a cancelled import as well as after a finished
        // one.
        QVERIFY(w.dialogs.progressBoxes.constFirst().closed);
        QCOMPARE(w.dialogs.messages.constLast(), QStringLiteral("导入已取消，学习记录没有改变。"));
        QCOMPARE(storedAnswerCount(dataFolder()), 1);

        w.dialogs.neverCancelProgress();
        w.dialogs.answerFileDialog(file);
        w.click("btImportProgress");
        const FakeDialogs::Progress& box = w.dialogs.progressBoxes.constLast();
        // More than two steps show that the box moved on during the work. The steps must never go
        // back or pass the total.
        QVERIFY(box.steps.size() > 2);
        QVERIFY(std::is_sorted(box.steps.cbegin(), box.steps.cend()));
        QVERIFY(box.steps.constLast() <= box.total);
        QCOMPARE(w.dialogs.messages.constLast(),
                 QStringLiteral("导入完毕：新增 5001 条答题记录、0 次模拟考试、0 道收藏题目。\n"
                                "其中 1 条答题记录的时间晚于现在，复习按现在的时间安排。"));
        // 5000 past answers, the one dated ahead and the window's own make 5002. The answer dated
        // ahead is kept, not dropped.
        QCOMPARE(storedAnswerCount(dataFolder()), 5002);
        QVERIFY(w.dialogs.errors.isEmpty());
    }

    // An import brings enough answers a day apart to judge a fit: the
    // window fits the memory model in the background, at its retry timer,
    // and the progress page says what came of it.
    void memoryModelFittedInTheBackground()
    {
        const QString other = m_dir->filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(other));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        constexpr qint64 DayMs = 24 * 3600 * 1000;
        {
            QList<AnswerRecord> answers;
            // Day 0 lies ten days back and day 9 one day back, so each question has ten answers at
            // even distances. Ten days of 60 questions make the 600 answers expected below.
            for (int day = 0; day < 10; ++day) {
                // An answer is wrong where the sum of question and day can be divided by 4. That
                // makes one in four wrong and moves the mistakes on by one question each day.
                for (int i = 0; i < 60; ++i)
                    answers.append({QStringLiteral("Q%1").arg(i), now - (10 - day) * DayMs + i * 1000,
                                    (i + day) % 4 != 0, QStringLiteral("A"), 10, AnswerMode::Review, 0});
            }
            ProgressStore(other).record(answers, {});
        }
        WindowUnderTest w(dataFolder());
        // Checked before the import, so the change of this text later is known to come from the
        // new answers.
        QCOMPARE(w.text("lbMemoryModel"), QStringLiteral("记忆模型：默认参数（作答还不够多）"));
        w.dialogs.answerFileDialog(other + QStringLiteral("/progress.db"));
        w.click("btImportProgress");
        QCOMPARE(storedAnswerCount(dataFolder()), 600);

        // The same timer that writes waiting answers also moves the fit along, so firing it by
        // hand saves its interval.
        auto* retry = w.window().findChild<QTimer*>(QStringLiteral("tmRecordRetry"));
        // Ends as soon as the label shows the fit. Otherwise it gives up after 600 turns of 50
        // milliseconds, about 30 seconds, and the check below prints what the label says.
        for (int tick = 0; tick < 600 && !w.text("lbMemoryModel").contains(QStringLiteral("600 次作答")); ++tick) {
            QVERIFY(QMetaObject::invokeMethod(retry, "timeout"));
            // Lets events run while waiting, so that the background work can report back to the
            // window.
            QTest::qWait(50);
        }
        QVERIFY2(w.text("lbMemoryModel").contains(QStringLiteral("按你的 600 次作答拟合")),
                 qPrintable(w.text("lbMemoryModel")));
        QVERIFY(w.dialogs.errors.isEmpty());
    }

    // A broken store is renamed aside with a message, and drilling goes on.
    void brokenStoreIsPutAside()
    {
        // Written before the window is built, so the window meets the unreadable store at its
        // start.
        TestFiles::write(m_dir->filePath(QStringLiteral("progress.db")), QByteArray(4096, 'x'));
        WindowUnderTest w(dataFolder());
        QCOMPARE(w.dialogs.errors.size(), 1);
        QVERIFY2(w.dialogs.errors.constFirst().contains(QStringLiteral("progress.db")),
                 qPrintable(w.dialogs.errors.constFirst()));
        // The old file is kept under a name with a suffix. The pattern leaves the suffix open, and
        // exactly one such file may be there.
        QStringList aside = QDir(dataFolder()).entryList({QStringLiteral("progress.db.broken-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(w.clickAnswer(layoutAnswer(QStringLiteral("S1"), 0)));
        w.click("btCommit");
        ProgressStore store(dataFolder());
        // A new store under the usual name took the place of the broken one, and the answer given
        // after the message is in it.
        QCOMPARE(store.open(), StoreOpening::Opened);
        QCOMPARE(store.answers().size(), 1);
    }
};

// Gives the program its main and a QApplication. The moc include below has to stay, as the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowStudyTest)
#include "tst_window_study.moc"
