/*
 * Shows the question being practised and turns the user's clicks, keys and typing into calls on
 * PracticeSession. Handlers act on the session inside DrillController::run, and showState then
 * draws the page from the session, so the widgets hold little state of their own. The exceptions
 * are texts the user may be typing: the question memo and the note are refilled when the session's
 * questionShows() count moves on, or when a hidden note is revealed. The figure is likewise loaded
 * again only when the question or the figures' revision changes. Search hits lie over the page in
 * a list whose rows run parallel to m_searchEntries.
 */
#include "app/QuestionsPage.h"

#include "ui_QuestionsPage.h"

#include "app/DrillController.h"
#include "app/FigureWindow.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/widgets/AnswerWidgetSwap.h"
#include "app/widgets/FigureImage.h"
#include "app/widgets/MemoText.h"
#include "app/widgets/TextMinimums.h"
#include "bank/FigureName.h"
#include "readiness/PlanText.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The text of `control` in `colour`; without one, in the palette's own.
void setTextColour(QWidget* control, const std::optional<QColor>& colour)
{
    // A default palette drops the control's own colours, so it inherits again and follows a change
    // of theme. The attribute test spares controls that never had a colour a needless palette
    // change.
    if (!colour) {
        if (control->testAttribute(Qt::WA_SetPalette))
            control->setPalette(QPalette());
        return;
    }
    // showState calls this often, mostly with the colour already set; returning here saves the
    // palette events and the repaint.
    if (control->testAttribute(Qt::WA_SetPalette) && control->palette().color(QPalette::WindowText) == *colour)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, *colour);
    control->setPalette(palette);
}

} // namespace

// Widgets are completed and measured before showState is registered as a view, because it uses the
// button arrays, the chapter and mode lists and the note's settings.
QuestionsPage::QuestionsPage(DrillController& controller, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::QuestionsPage>())
    , m_controller(controller)
{
    m_ui->setupUi(this);
    completeAnswers();
    completeStudyControls();
    completeSearch();
    completeNote();
    // The read-only fields and the answers' marks take the colours of each palette.
    const auto followPalette = [this] {
        // Only the Base colour is replaced in each field's palette; the other roles stay as they
        // are.
        const QColor readOnlyBase = ThemeColours::forPalette(palette()).readOnlyBase;
        for (QWidget* field : {static_cast<QWidget*>(m_ui->edLable), static_cast<QWidget*>(m_ui->edCurNo)}) {
            QPalette fieldPalette = field->palette();
            fieldPalette.setColor(QPalette::Base, readOnlyBase);
            field->setPalette(fieldPalette);
        }
    };
    // The empty run has no work of its own: it makes the controller show its views again, so
    // showChoices gives the answers the new theme's colours.
    Theme::whenPaletteChanges(this, [this, followPalette] {
        followPalette();
        m_controller.run([] {});
    });
    followPalette();
    fitToFont();
    m_controller.addView([this] { showState(); });
}

QuestionsPage::~QuestionsPage() = default;

// The four choices as one group, the tick boxes of a question of several
// answers, and the figure.
void QuestionsPage::completeAnswers()
{
    m_choiceButtons = {m_ui->rbA, m_ui->rbB, m_ui->rbC, m_ui->rbD};
    m_tickBoxes = {m_ui->cbA, m_ui->cbB, m_ui->cbC, m_ui->cbD};
    m_answerGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // The button's id is its slot, 0 to 3, and idClicked hands it to choiceClicked. The tick
        // boxes stay out of the group, since several of them may be ticked at once.
        m_answerGroup->addButton(m_choiceButtons[i], i);
        m_tickBoxes[i]->hide();
        // clicked comes from the user alone. showChoices sets the same boxes with setChecked,
        // which would call the session back if toggled were used here.
        connect(m_tickBoxes[i], &QCheckBox::clicked, this, [this, i](bool ticked) { tickClicked(i, ticked); });
    }
    connect(m_answerGroup, &QButtonGroup::idClicked, this, &QuestionsPage::choiceClicked);
    m_ui->lbMultiple->hide();
    m_ui->lbChanged->hide();
    m_ui->Image1->setMissingHint(QStringLiteral("，请用“导入图库”导入"));
    connect(m_ui->Image1, &FigureView::clicked, this, &QuestionsPage::figureClicked);

    // The handlers below keep this reference, so the session must live as long as the page.
    PracticeSession& session = m_controller.session();
    connect(m_ui->btLast, &QPushButton::clicked, this,
            [this, &session] { m_controller.run([&session] { session.stepQuestion(false); }); });
    connect(m_ui->btNext, &QPushButton::clicked, this,
            [this, &session] { m_controller.run([&session] { session.stepQuestion(true); }); });
    connect(m_ui->btCommit, &QPushButton::clicked, this,
            [this, &session] { m_controller.run([&session] { session.commit(); }); });
    connect(m_ui->btCoutList, &QPushButton::clicked, this,
            [this, &session] { m_controller.run([&session] { session.removeCurrentFromHardList(); }); });
}

// Fills the mode list and connects the study options. They use activated and clicked, which code
// does not trigger, so showStudyControls can set the widgets without blocking signals.
void QuestionsPage::completeStudyControls()
{
    PracticeSession& session = m_controller.session();
    // A row is a position in StudyModes: modeChosen looks the mode up by row, and
    // showStudyControls selects the row by the enum's value. The table must therefore stand in the
    // enum's order.
    for (const StudyModeInfo& mode : StudyModes)
        m_ui->cbMode->addItem(mode.nameText());
    connect(m_ui->cbMode, &QComboBox::activated, this, &QuestionsPage::modeChosen);
    connect(m_ui->cbChapter, &QComboBox::activated, this, &QuestionsPage::chapterChosen);
    connect(m_ui->cbMemorise, &QCheckBox::clicked, this, [this, &session](bool checked) {
        m_controller.run([&session, checked] { session.setMemorises(checked); });
    });
    connect(m_ui->cbShowRight, &QCheckBox::clicked, this, [this, &session](bool checked) {
        m_controller.run([&session, checked] { session.setShowsRightAfterWrong(checked); });
    });
    connect(m_ui->btFavorite, &QPushButton::clicked, this,
            [this, &session] { m_controller.run([&session] { session.toggleFavourite(); }); });
}

// The hits drop down from the search field over the page; the field's clear
// button is a button of its own for a screen reader.
void QuestionsPage::completeSearch()
{
    for (QToolButton* clear : m_ui->edSearch->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("清除搜索文字"));
    connect(m_ui->edSearch, &QLineEdit::textEdited, this, &QuestionsPage::searchTyped);
    connect(m_ui->edSearch, &QLineEdit::returnPressed, this, &QuestionsPage::showSearchHit);
    connect(m_ui->lvSearch, &QListWidget::itemActivated, this, &QuestionsPage::showSearchHit);
    // One filter serves field and list, because Esc has to work in both and ↓ leads from the one
    // to the other.
    m_ui->edSearch->installEventFilter(this);
    m_ui->lvSearch->installEventFilter(this);
    // The list is placed by hand over its sibling widgets, so it has to be on top of them to be
    // seen and clicked.
    m_ui->lvSearch->raise();
}

// Gives the keyboard handling its buttons. The answer is looked up at each key press, since the
// next question may need tick boxes where this one has radio buttons.
DrillKeys::Controls QuestionsPage::drillControls()
{
    return {
        .answer = [this](int slot) -> QAbstractButton* {
            // Slots count from 1 here and from 0 in the arrays: key slot 1 is index 0, slot 4 is
            // index 3. The caller must stay within 1 to 4, as nothing is checked.
            const auto i = std::size_t(slot - 1);
            return m_controller.session().isMultipleAnswer() ? static_cast<QAbstractButton*>(m_tickBoxes[i])
                                                             : m_choiceButtons[i];
        },
        .next = m_ui->btNext,
        .previous = m_ui->btLast,
        .favourite = m_ui->btFavorite,
        .enterDefault = m_ui->btCommit,
        // Hidden while another page is the current one.
        .isOnShow = [this] { return isVisible(); },
    };
}

// Puts the focus on the submit button, away from text fields that would take the drill keys as
// typing.
void QuestionsPage::focusAnswer()
{
    m_ui->btCommit->setFocus(Qt::OtherFocusReason);
}

void QuestionsPage::focusSearch()
{
    m_ui->edSearch->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key replaces it and starts a new search.
    m_ui->edSearch->selectAll();
}

// What the form gives in pixels and must follow the text size.
// The note is kept a moment after the last key, on leaving the box, and
// (by the session) before another question is shown.
void QuestionsPage::completeNote()
{
    constexpr int PauseMs = 800;
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(PauseMs);
    connect(m_noteTimer, &QTimer::timeout, this, &QuestionsPage::saveNote);
    // The session gets the text at each change, and only the saving waits. start() on a running
    // timer begins the pause anew, so steady typing saves once, 800 ms after the last change.
    connect(m_ui->edNote, &QPlainTextEdit::textChanged, this, [this] {
        m_controller.session().typeNote(m_ui->edNote->toPlainText());
        m_noteTimer->start();
    });
    // The filter sees the box lose its focus, which saves a waiting note without the rest of the
    // pause.
    m_ui->edNote->installEventFilter(this);
}

void QuestionsPage::saveNote()
{
    // Stopped first, so the same text is not saved again when the pause ends, and so the focus
    // filter sees that nothing is waiting.
    m_noteTimer->stop();
    m_controller.run([this] { m_controller.session().saveNote(); });
}

// Sets the heights that depend on the font. It runs at construction and at each font change, and
// moves the search hits too, as their size is counted in characters and lines.
void QuestionsPage::fitToFont()
{
    fitMinimumsToText(this);
    const QFontMetrics metrics = fontMetrics();
    // Three lines of the question before it scrolls.
    m_ui->mmRemark->setMinimumHeight(std::max(89, metrics.lineSpacing() * 3 + 2 * m_ui->mmRemark->frameWidth() + 8));
    // Two lines of the note, up to four before it scrolls.
    const int noteFrame = 2 * m_ui->edNote->frameWidth() + 8;
    // With a line spacing of 20 and a frame of 1 the box is between 50 and 90 pixels high: 2 * 20
    // + 10 and 4 * 20 + 10.
    m_ui->edNote->setMinimumHeight(metrics.lineSpacing() * 2 + noteFrame);
    m_ui->edNote->setMaximumHeight(metrics.lineSpacing() * 4 + noteFrame);
    placeSearchHits();
}

void QuestionsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

// The hits are in no layout, so they must be placed again whenever the page changes its size.
void QuestionsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSearchHits();
}

// The hits drop down from the search field over the page, as wide as 33
// characters where the page has the room.
void QuestionsPage::placeSearchHits()
{
    const QFontMetrics metrics = fontMetrics();
    // The field may sit inside other widgets, so its corner is mapped to the page, whose
    // coordinates setGeometry of the list expects.
    const QRect field(m_ui->edSearch->mapTo(this, QPoint()), m_ui->edSearch->size());
    // A Chinese character is taken as two average widths, hence 66. The right edges line up: with
    // field.right() at 799 and a width of 462 the list runs from 338 to 799. In a narrow page the
    // second bound keeps its left edge at 5.
    const int width = std::min(metrics.averageCharWidth() * 66, field.right() - 4);
    // Fifteen lines, or what is left below the field less a small margin. On a very low page that
    // turns negative, which the 0 below catches.
    const int height = std::min(metrics.height() * 15, this->height() - field.bottom() - 4);
    m_ui->lvSearch->setGeometry(field.right() - width + 1, field.bottom() + 2, width, std::max(height, 0));
}

// Esc closes the hits, ↓ in the field goes into them.
bool QuestionsPage::eventFilter(QObject* watched, QEvent* event)
{
    // An active timer means typed text not yet saved; without one, leaving the box saves nothing.
    // The event goes on to the box, which needs it for its own focus handling.
    if (watched == m_ui->edNote && event->type() == QEvent::FocusOut && m_noteTimer->isActive())
        saveNote();
    if ((watched == m_ui->edSearch || watched == m_ui->lvSearch) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With the hits closed, Esc is not taken here and keeps its usual effect in the window.
        // Focus returns to the field because the list that may have held it is gone.
        if (key->key() == Qt::Key_Escape && m_ui->lvSearch->isVisible()) {
            m_ui->lvSearch->hide();
            m_ui->edSearch->setFocus();
            return true;
        }
        if (watched == m_ui->edSearch && key->key() == Qt::Key_Down && m_ui->lvSearch->isVisible()) {
            m_ui->lvSearch->setFocus();
            // A row chosen earlier is kept; otherwise the first one becomes current, so that the
            // arrow keys and Enter have a place to start.
            if (!m_ui->lvSearch->currentItem())
                m_ui->lvSearch->setCurrentRow(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Draws the whole page from the session. It runs after all sorts of actions, so each part must
// bear being shown again without losing typed text or loading a figure twice.
void QuestionsPage::showState()
{
    const PracticeSession& session = m_controller.session();
    m_ui->edLable->setText(session.questionCodeText());
    m_ui->edLable->setToolTip(session.currentEntryText());
    m_ui->edCurNo->setText(QString::number(session.currentNumber()));
    // What the user typed into the question memo stays until a question is shown again.
    if (session.questionShows() != m_shownQuestionShows) {
        m_shownQuestionShows = session.questionShows();
        setMemoText(*m_ui->mmRemark, session.questionText());
        // A long question starts at its first line, wherever the last one was scrolled to.
        m_ui->mmRemark->moveCursor(QTextCursor::Start);
    }
    showChoices();
    showFigure();
    m_ui->btLast->setEnabled(session.canStep());
    m_ui->btNext->setEnabled(session.canStep());
    m_ui->btCommit->setEnabled(session.canSubmit());
    m_ui->btCoutList->setEnabled(session.canRemove());
    showNote();
    m_ui->lbChanged->setVisible(session.showsChangeNotice());
    // Said once: once on the screen, it is not said again.
    if (isVisible() && m_ui->lbChanged->isVisibleTo(this))
        m_controller.session().changeNoticeShown();
    showStudyControls();
}

// A question's note shows once it gives no answer away (PracticeSession::showsNote());
// what is typed stays in the box while the same question is on show.
void QuestionsPage::showNote()
{
    const PracticeSession& session = m_controller.session();
    const bool shows = session.showsNote();
    // Refills for two reasons: a question is shown anew, or the note of the same question may now
    // be seen. In the other calls the box is left alone, since setPlainText would throw the cursor
    // back while the user types.
    if (session.questionShows() != m_noteShownFor || (shows && !m_noteRevealed)) {
        m_noteShownFor = session.questionShows();
        m_noteRevealed = shows;
        // Without the blocker, filling the box would count as typing: the empty text of a hidden
        // note would reach typeNote and replace the note itself.
        const QSignalBlocker blocker(m_ui->edNote);
        m_ui->edNote->setPlainText(shows ? session.note() : QString());
        m_ui->edNote->setReadOnly(!shows);
        m_ui->edNote->setPlaceholderText(shows ? QStringLiteral("写下这道题要记住的地方")
                                               : QStringLiteral("这道题有笔记，答题后显示"));
    }
    // Set at each call, outside the test above, because writing may become possible or impossible
    // while the same question stays on show.
    m_ui->edNote->setEnabled(session.canWriteNote());
}

// Sets the mode, chapter, options and today's lines from the session. With no bank loaded,
// progress and today stay empty.
void QuestionsPage::showStudyControls()
{
    const PracticeSession& session = m_controller.session();
    m_ui->cbMode->setCurrentIndex(static_cast<int>(session.mode()));
    const QList<Chapter>& chapters = session.chapters();
    bool same = m_ui->cbChapter->count() == chapters.size();
    // Compares the bare names kept as item data, as the visible text also holds the number of
    // questions. A list with the same names in the same order is not built again.
    for (qsizetype i = 0; same && i < chapters.size(); ++i)
        same = m_ui->cbChapter->itemData(int(i)).toString() == chapters.at(i).name;
    if (!same) {
        m_ui->cbChapter->clear();
        for (const Chapter& chapter : chapters)
            m_ui->cbChapter->addItem(QStringLiteral("第 %1 章（%2 题）").arg(chapter.name).arg(chapter.questions),
                                     chapter.name);
    }
    // findData gives -1 for a chapter not in the list, which leaves the box without a selection.
    m_ui->cbChapter->setCurrentIndex(m_ui->cbChapter->findData(session.chapter()));
    m_ui->cbChapter->setEnabled(session.mode() == StudyMode::Chapter && !chapters.isEmpty());
    m_ui->cbMemorise->setChecked(session.memorises());
    m_ui->cbShowRight->setChecked(session.showsRightAfterWrong());
    m_ui->btFavorite->setEnabled(session.canToggleFavourite());
    m_ui->btFavorite->setText(session.isFavourite() ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    m_ui->lbProgress->setText(session.bank() ? session.progressLine() : QString());
    m_ui->lbToday->setText(session.bank() ? todayLine(session.todayPlan()) : QString());
    m_ui->lbToday->setVisible(!m_ui->lbToday->text().isEmpty());
}

// Draws the four answers on both kinds of button and then swaps in the kind this question needs.
// Both get text, colour and mark each time, so either is ready when the kind changes.
void QuestionsPage::showChoices()
{
    const PracticeSession& session = m_controller.session();
    const ThemeColours colours = ThemeColours::forPalette(palette());
    const AnswerSlots& states = session.answerSlots();
    const bool multiple = session.isMultipleAnswer();
    // An exclusive group cannot have its checked button unchecked.
    m_answerGroup->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        const AnswerSlot& state = states[i];
        const std::optional<QColor> colour = state.colour == SlotColour::Green ? colours.right
            : state.colour == SlotColour::Red                                  ? colours.wrong
                                                                               : std::optional<QColor>();
        WrappingRadioButton* choice = m_choiceButtons[i];
        WrappingCheckBox* tick = m_tickBoxes[i];
        showAnswer(*choice, state.text);
        showAnswer(*tick, state.text);
        // The kind not in use is always unchecked, so no old choice shows up when it comes back
        // for a later question.
        choice->setChecked(!multiple && state.selected);
        tick->setChecked(multiple && state.selected);
        setTextColour(choice, colour);
        setTextColour(tick, colour);
        // The mark tells right from wrong by more than colour: a green slot gets Right, a red one
        // Wrong, and one without colour None.
        const AnswerMark mark = state.colour == SlotColour::Green ? AnswerMark::Right
            : state.colour == SlotColour::Red                     ? AnswerMark::Wrong
                                                                  : AnswerMark::None;
        setAnswerMark(*choice, mark);
        setAnswerMark(*tick, mark);
        // The first argument is the button to show, the second the one it replaces.
        if (multiple)
            swapAnswerWidget(tick, choice);
        else
            swapAnswerWidget(choice, tick);
    }
    // Exclusive again for the user's clicks, so that choosing B takes the mark off A.
    m_answerGroup->setExclusive(true);
    // The slots take their heights for their new answers now, not at the
    // next turn of the event loop, so that the window's state is whole when
    // a handler ends.
    m_ui->saPractice->fitPage();
    m_ui->lbMultiple->setVisible(multiple);
    setTextColour(m_ui->lbFeedback, colours.wrong);
    // A key that cannot be read comes first: it names the faulty mark, and a hint about missing
    // right answers would make no sense beside it.
    if (session.isKeyUnreadable())
        m_ui->lbFeedback->setText(QStringLiteral("答案标记“%1”无法识别").arg(session.unreadableKey()));
    else
        m_ui->lbFeedback->setText(session.rightAnswersMissing() ? QStringLiteral("还有正确答案没有选出") : QString());
}

// Loads the figure when the question is shown anew or the figures have changed. After an import
// the question is the same but figuresRevision() differs, so a figure missing before now appears.
void QuestionsPage::showFigure()
{
    const PracticeSession& session = m_controller.session();
    const FigureShown now{session.questionShows(), m_controller.figuresRevision()};
    if (m_figureShown == now)
        return;
    m_figureShown = now;
    m_ui->Image1->showFigure(FigureName::figuresFolder(session.dataFolder()), session.figureName());
}

void QuestionsPage::choiceClicked(int choice)
{
    m_controller.run([this, choice] { m_controller.session().selectSlot(choice); });
}

void QuestionsPage::tickClicked(int slot, bool ticked)
{
    m_controller.run([this, slot, ticked] { m_controller.session().setSlotTicked(slot, ticked); });
}

// Opens the figure in its own window. It is read from its file again here, so a file deleted in
// the meantime is noticed at the click.
void QuestionsPage::figureClicked()
{
    m_controller.run([this] {
        const PracticeSession& session = m_controller.session();
        const QImage figure = FigureImage::load(session.figurePath(), QSize());
        if (figure.isNull()) {
            // Gone since it was shown: the box says so now.
            m_figureShown.reset();
            return;
        }
        // One window serves all figures. It is made at the first click, belongs to the page and
        // keeps its place through the controller; later clicks only change its picture.
        if (!m_figureWindow) {
            m_figureWindow = new FigureWindow(this);
            m_figureWindow->setObjectName(QStringLiteral("FigureWindow"));
            m_controller.keepPlace(m_figureWindow, Settings::FigureWindowPlace);
        }
        m_figureWindow->showFigure(session.figureName(), figure);
    });
}

// Rows outside the table, such as -1 for no selection, are dropped before they are used as an
// index.
void QuestionsPage::modeChosen(int row)
{
    if (row < 0 || row >= int(StudyModes.size()))
        return;
    m_controller.run([this, row] { m_controller.session().setMode(StudyModes[std::size_t(row)].mode); });
    // After the run, so that it looks at the session with the new mode already set.
    m_controller.reportEmptyBank();
}

// The item data is the chapter's bare name, as setChapter expects it, not the text with the
// question count.
void QuestionsPage::chapterChosen(int row)
{
    const QString chapter = m_ui->cbChapter->itemData(row).toString();
    m_controller.run([this, &chapter] { m_controller.session().setChapter(chapter); });
}

// Fills the hits for the typed text. Hits come first and notices last, so row n of the list is
// entry n of m_searchEntries: with 20 hits and 5 more, rows 0 to 19 have entries and row 20 is the
// notice.
void QuestionsPage::searchTyped(const QString& text)
{
    m_controller.run([this, &text] {
        const BankSearch::Result result = m_controller.session().search(text);
        m_ui->lvSearch->clear();
        m_searchEntries.clear();
        for (const BankSearch::Hit& hit : result.hits) {
            // simplified() turns line breaks and runs of spaces into single spaces, so a question
            // of several lines takes one row.
            m_ui->lvSearch->addItem(hit.code + QStringLiteral("  ") + hit.question.simplified()
                                    + (hit.inNote ? QStringLiteral("  【笔记中有】") : QString()));
            m_searchEntries.append(hit.entry);
        }
        if (result.more > 0) {
            auto* more = new QListWidgetItem(QStringLiteral("……另有 %1 道题，请输入更多文字").arg(result.more));
            // Without flags the row can be neither selected nor activated, so it reads as a notice
            // and not as a hit.
            more->setFlags(Qt::NoItemFlags);
            m_ui->lvSearch->addItem(more);
        }
        // Blank text gets no notice. The list then has no rows and is hidden below.
        if (!text.trimmed().isEmpty() && result.hits.isEmpty()) {
            auto* none = new QListWidgetItem(QStringLiteral("没有找到"));
            none->setFlags(Qt::NoItemFlags);
            m_ui->lvSearch->addItem(none);
        }
        placeSearchHits();
        m_ui->lvSearch->setVisible(m_ui->lvSearch->count() > 0);
        // With the first hit current, Enter in the field opens it without a step into the list.
        if (!m_searchEntries.isEmpty())
            m_ui->lvSearch->setCurrentRow(0);
    });
}

// Opens the current hit, from Enter in the field or from the list itself. The row is checked
// against the entries and not the list, which shuts out the notice rows.
void QuestionsPage::showSearchHit()
{
    const int row = m_ui->lvSearch->currentRow();
    if (!m_ui->lvSearch->isVisible() || row < 0 || row >= m_searchEntries.size())
        return;
    // Copied, so the bytes stay valid whatever happens to m_searchEntries while the run shows the
    // question.
    const QByteArray entry = m_searchEntries.at(row);
    m_ui->lvSearch->hide();
    m_controller.run([this, &entry] { m_controller.session().showSearchHit(entry); });
    // The hidden list and the search field give up the focus, so practice can go on from the
    // keyboard.
    focusAnswer();
}
