/*
 * Joins the form's controls to one practice session and keeps the window in step with it. A user
 * action typically runs through runHandler(), which changes m_session, turns a failure into a
 * message and then has showSessionState() redraw the controls from the session, so handlers seldom
 * touch the controls themselves. Counters and revisions remembered from the last redraw keep its
 * costly parts, the question memo, the figure, the lists and the readiness page, from being done
 * again when nothing changed. The constructor wires the form; the learning record and its settings
 * are opened at the first showing, where formShow() must come before applyDisplaySettings().
 * Closing goes through a last attempt to write answers still waiting.
 */
#include "app/uMain.h"

#include "ui_uMain.h"

#include "app/DataFolderNote.h"
#include "app/EmptyBankText.h"
#include "app/FigureWindow.h"
#include "app/HandlerError.h"
#include "app/OpenFileDialog.h"
#include "app/TextSize.h"
#include "app/TextSizeKeys.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/UserDialogs.h"
#include "app/WindowPlaceKeeper.h"
#include "app/uExam.h"
#include "app/widgets/AnswerWidgetSwap.h"
#include "app/widgets/CoverageGrid.h"
#include "app/widgets/DrillKeys.h"
#include "app/widgets/FigureImage.h"
#include "app/widgets/ListMemo.h"
#include "app/widgets/MemoText.h"
#include "app/widgets/ReadinessCharts.h"
#include "app/widgets/TextMinimums.h"
#include "bank/BankImport.h"
#include "bank/FigureImport.h"
#include "bank/FigureName.h"
#include "files/DataFolder.h"
#include "files/IoError.h"
#include "readiness/MockRecordOf.h"
#include "readiness/ReadinessText.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace {

// Failures listed in the box after an import of figures, at the most.
constexpr qsizetype ListedFailures = 20;
// How often answers that could not be written are tried again.
constexpr int RetryWaitingMs = 3000;

QString progressImportReport(const ProgressStore::Merged& merged)
{
    // The same three counts go into both reports, so they are put into words once.
    const QString added = QStringLiteral("新增 %1 条答题记录、%2 次模拟考试、%3 道收藏题目")
                              .arg(merged.answers)
                              .arg(merged.mocks)
                              .arg(merged.favourites);
    // A damaged file is still a partial success: the text then tells both what was brought in and
    // roughly how many answers could not be read.
    QString report = merged.damaged ? QStringLiteral("文件已损坏，导入了其中能读出的记录：%1；约 %2 条答题记录读不出。")
                                          .arg(added)
                                          .arg(merged.lostAnswers)
                                    : QStringLiteral("导入完毕：%1。").arg(added);
    // Answers dated later than now are counted in the report as well, on a line of their own,
    // since they affect how reviews are scheduled.
    if (merged.futureAnswers > 0) {
        report
            += QStringLiteral("\n其中 %1 条答题记录的时间晚于现在，复习按现在的时间安排。").arg(merged.futureAnswers);
    }
    return report;
}

QString figureImportReport(const FigureImportResult& result)
{
    // A count of files left out is what marks a cancelled import; at 0 the import is reported as
    // finished, even when single files failed.
    QString report = result.leftOut > 0 ? QStringLiteral("导入已取消，共导入 %1 张图片，其余 %2 个文件没有导入")
                                              .arg(result.imported)
                                              .arg(result.leftOut)
                                        : QStringLiteral("导入完毕，共 %1 张图片").arg(result.imported);
    if (result.failures.isEmpty())
        return report;
    report += QStringLiteral("\n以下 %1 个文件没有导入：").arg(result.failures.size());
    // With 23 failures the heading says 23, the loop lists the first 20, and the last line says
    // that 3 more are left.
    for (qsizetype i = 0; i < std::min(result.failures.size(), ListedFailures); ++i)
        report += u'\n' + result.failures.at(i).message;
    if (result.failures.size() > ListedFailures)
        report += QStringLiteral("\n……另有 %1 个").arg(result.failures.size() - ListedFailures);
    return report;
}

// The text of `control` in `colour`; without one, in the palette's own.
void setTextColour(QWidget* control, const std::optional<QColor>& colour)
{
    // No colour means going back to the inherited palette. An empty QPalette does that, and it is
    // set only on a control that has a palette of its own, so the redraw after each handler does
    // not send needless palette changes.
    if (!colour) {
        if (control->testAttribute(Qt::WA_SetPalette))
            control->setPalette(QPalette());
        return;
    }
    // Both tests are needed: a control without its own palette may show the same colour by
    // inheritance today and another one after a change of theme.
    if (control->testAttribute(Qt::WA_SetPalette) && control->palette().color(QPalette::WindowText) == *colour)
        return;
    // Starting from the control's present palette keeps its other colours; only the text colour is
    // replaced.
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, *colour);
    control->setPalette(palette);
}

} // namespace

// Without a shuffler from the caller the order of answers comes from entropy; a caller can pass
// one in to fix that order.
TfrmMain::TfrmMain(const QString& dataFolder, UserDialogs& dialogs, std::optional<AnswerShuffler> shuffler,
                   QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TfrmMain>())
    , m_dialogs(dialogs)
    , m_session(dataFolder, shuffler ? std::move(*shuffler) : AnswerShuffler::fromEntropy())
{
    // The order matters: completeForm() needs the controls that setupUi() creates, and
    // showSessionState() needs the button arrays and the answer group that completeForm() fills.
    // The session is not started here but in formShow().
    m_ui->setupUi(this);
    completeForm();
    showSessionState();
}

// The windows are hidden as they are destroyed, after the settings that keep
// their places are gone.
TfrmMain::~TfrmMain()
{
    // findChildren() searches the whole tree, so this also finds the keepers of the exam and
    // figure windows, which are children of those windows and not of this one directly.
    qDeleteAll(findChildren<WindowPlaceKeeper*>());
}

// What the form cannot say: the text size and the window's place kept in the
// settings, the hidden page, the tab bar as the page control's one stop of
// the Tab key, the open-file dialog, the four choices as one group, and the
// keys of the practice page.
void TfrmMain::completeForm()
{
    completeDisplayChoices();

    // The page is hidden but keeps its index, which is why switchPage() has to test each page for
    // being visible.
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->TabSheet2), false);
    m_ui->PageControl1->installEventFilter(this);
    // The page control is a stop through its tab bar alone, between the panel
    // and the practice page: as the tab bar's proxy it would be a second stop
    // where the window's chain of focus holds it.
    m_ui->PageControl1->setFocusProxy(nullptr);
    m_ui->PageControl1->setFocusPolicy(Qt::NoFocus);
    // The tab bar takes focus from the Tab key but not from a click, so choosing a page with the
    // mouse leaves the focus to the page.
    m_ui->PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);
    m_ui->PageControl1->tabBar()->installEventFilter(this);
    m_ui->PageControl1->tabBar()->setAccessibleName(QStringLiteral("页面"));
    QWidget::setTabOrder(m_ui->btExam, m_ui->PageControl1->tabBar());

    m_openDialog = new OpenFileDialog(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));

    // Stands until setDataFolderChoice() tells where the folder really came from.
    m_ui->lbDataFolder->setText(dataFolderNote({m_session.dataFolder(), DataFolderChoice::Place::BesideProgram}));

    m_choiceButtons = {m_ui->rbA, m_ui->rbB, m_ui->rbC, m_ui->rbD};
    m_tickBoxes = {m_ui->cbA, m_ui->cbB, m_ui->cbC, m_ui->cbD};
    m_answerGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // The button's id is its slot, 0 to 3, and reaches choiceClicked() through idClicked. That
        // signal is connected in formShow().
        m_answerGroup->addButton(m_choiceButtons[i], i);
        m_tickBoxes[i]->hide();
        connect(m_tickBoxes[i], &QCheckBox::clicked, this, [this, i](bool ticked) { tickClicked(i, ticked); });
    }
    m_ui->lbMultiple->hide();
    m_ui->Image1->setMissingHint(QStringLiteral("，请用“导入图库”导入"));
    connect(m_ui->Image1, &FigureView::clicked, this, &TfrmMain::figureClicked);

    new DrillKeys(this,
                  {
                      .answer = [this](int slot) -> QAbstractButton* {
                          // The keys count answers from 1 and the arrays from 0, so key 1 gives
                          // rbA or cbA. Which of the two is asked at each key press, since the
                          // kind of question changes from one to the next.
                          const auto i = std::size_t(slot - 1);
                          return m_session.isMultipleAnswer() ? static_cast<QAbstractButton*>(m_tickBoxes[i])
                                                              : m_choiceButtons[i];
                      },
                      .next = m_ui->btNext,
                      .previous = m_ui->btLast,
                      .favourite = m_ui->btFavorite,
                      .enterDefault = m_ui->btCommit,
                      .isOnShow = [this] { return m_ui->PageControl1->currentWidget() == m_ui->TabSheet1; },
                  });
    completeStudyControls();
    completeThemeChoice();

    // Only set up here; formShow() starts it once startUp() has run, so no retry comes before
    // that.
    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("tmRecordRetry"));
    m_retryTimer->setInterval(RetryWaitingMs);
    connect(m_retryTimer, &QTimer::timeout, this, &TfrmMain::retryWaitingAnswers);
}

// The study modes, search and favourites of the questions page, and the
// settings of the progress page.
void TfrmMain::completeStudyControls()
{
    // The rows follow the table StudyModes: modeChosen() uses the row as an index into it, and
    // showStudyControls() uses the mode's enum value as the row. The enum and the table must
    // therefore keep the same order.
    for (const StudyModeInfo& mode : StudyModes)
        m_ui->cbMode->addItem(mode.nameText());
    // activated, like clicked below, comes from the user and not from setCurrentIndex() or
    // setChecked(), so the redraw can set these controls without starting their handlers.
    connect(m_ui->cbMode, &QComboBox::activated, this, &TfrmMain::modeChosen);
    connect(m_ui->cbChapter, &QComboBox::activated, this, &TfrmMain::chapterChosen);
    connect(m_ui->cbMemorise, &QCheckBox::clicked, this,
            [this](bool checked) { runHandler([this, checked] { m_session.setMemorises(checked); }); });
    connect(m_ui->cbShowRight, &QCheckBox::clicked, this,
            [this](bool checked) { runHandler([this, checked] { m_session.setShowsRightAfterWrong(checked); }); });
    connect(m_ui->btFavorite, &QPushButton::clicked, this, &TfrmMain::btFavoriteClick);
    connect(m_ui->btExportProgress, &QPushButton::clicked, this, &TfrmMain::btExportProgressClick);
    connect(m_ui->btImportProgress, &QPushButton::clicked, this, &TfrmMain::btImportProgressClick);
    // Unlike the signals above, valueChanged also comes when code sets the value, which is why
    // showProgressTab() blocks it. The box holds whole percent and the record a fraction: 90 is
    // stored as 0.9.
    connect(m_ui->sbRetention, &QSpinBox::valueChanged, this, [this](int percent) {
        runHandler([this, percent] { m_session.learningMemory().setRetention(percent / 100.0); });
    });
    connect(m_ui->sbNewPerDay, &QSpinBox::valueChanged, this,
            [this](int count) { runHandler([this, count] { m_session.learningMemory().setNewPerDay(count); }); });
    connect(m_ui->btDrillWeak, &QPushButton::clicked, this, &TfrmMain::btDrillWeakClick);
    // The grid knows questions by their number in the readiness outline, which is also the index
    // coverageClicked() receives.
    m_ui->wgCoverage->setToolTipOf([this](int question) { return coverageToolTip(question); });
    connect(m_ui->wgCoverage, &CoverageGrid::questionClicked, this, &TfrmMain::coverageClicked);
    // The readiness figures are worked out only while their page is in front, so turning to it
    // needs a redraw; an empty handler does just that.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControl1->currentWidget() == m_ui->tsProgress)
            runHandler([] {});
    });

    // A spin box hands its focus to its line edit, which a screen reader then
    // names; the search field's clear button is a button of its own.
    for (QSpinBox* box : {m_ui->sbRetention, m_ui->sbNewPerDay}) {
        if (auto* field = box->findChild<QLineEdit*>()) {
            field->setAccessibleName(box->accessibleName());
            field->setAccessibleDescription(box->accessibleDescription());
        }
    }
    for (QToolButton* clear : m_ui->edSearch->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("清除搜索文字"));

    // textEdited comes from typing and not from setText(), so a change made by code starts no
    // search.
    connect(m_ui->edSearch, &QLineEdit::textEdited, this, &TfrmMain::searchTyped);
    connect(m_ui->edSearch, &QLineEdit::returnPressed, this, &TfrmMain::showSearchHit);
    connect(m_ui->lvSearch, &QListWidget::itemActivated, this, &TfrmMain::showSearchHit);
    m_ui->edSearch->installEventFilter(this);
    m_ui->lvSearch->installEventFilter(this);
    // The list of hits lies over the controls of the page, so it must be the topmost of its
    // siblings.
    m_ui->lvSearch->raise();
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
        m_ui->edSearch->setFocus(Qt::ShortcutFocusReason);
        m_ui->edSearch->selectAll();
    });
}

// "外观" on the "关于" page: the theme kept in the store, applied at the first
// showing and at each choice. At each change of the palette the answers'
// marks, the feedback and the read-only fields take its colours.
void TfrmMain::completeThemeChoice()
{
    // The two read-only fields get a palette of their own here, so they would keep the old base
    // colour if this did not run again at each change.
    const auto followPalette = [this] {
        const QColor readOnlyBase = ThemeColours::forPalette(palette()).readOnlyBase;
        for (QWidget* field : {static_cast<QWidget*>(m_ui->edLable), static_cast<QWidget*>(m_ui->edCurNo)}) {
            QPalette fieldPalette = field->palette();
            fieldPalette.setColor(QPalette::Base, readOnlyBase);
            field->setPalette(fieldPalette);
        }
        // The redraw is what carries the new colours to the answers and the feedback, through
        // showChoices().
        runHandler([] {});
    };
    // The call after it covers the palette the window starts with, for which no change is
    // announced.
    Theme::whenPaletteChanges(this, followPalette);
    followPalette();
    connect(m_ui->cbTheme, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // The rows stand in the order of Theme::Choice; applyDisplaySettings() makes the same cast
        // the other way.
        const auto choice = static_cast<Theme::Choice>(index);
        // The theme is applied before it is stored, so a failure to write the setting is reported
        // with the chosen theme already on show.
        runHandler([this, choice] {
            Theme::apply(choice);
            m_session.learningMemory().setSetting(Settings::Theme, Theme::keyOf(choice));
        });
    });
}

void TfrmMain::setDataFolderChoice(const DataFolderChoice& choice)
{
    // The choice must describe the folder the session was built with: this call changes how that
    // folder is treated and described, not which one is used. The assertion is checked in debug
    // builds only.
    Q_ASSERT(choice.path == m_session.dataFolder());
    m_session.setCreatesDataFolder(choice.isPerUser());
    m_ui->lbDataFolder->setText(dataFolderNote(choice));
}

// The text size of the "关于" page and of Ctrl+= / Ctrl+- / Ctrl+0, and where
// this window and the ones it opens are left; all kept in the settings.
void TfrmMain::completeDisplayChoices()
{
    // Each row carries its percentage as data, taken from TextSizes by position, so the form may
    // not list more rows than that table has sizes.
    for (int row = 0; row < m_ui->cbFontSize->count(); ++row)
        m_ui->cbFontSize->setItemData(row, TextSizes[std::size_t(row)]);
    connect(m_ui->cbFontSize, &QComboBox::activated, this,
            [this](int row) { setTextSize(m_ui->cbFontSize->itemData(row).toInt()); });
    addTextSizeKeys(this, [this](int steps) { setTextSize(steppedTextSize(m_textSize, steps)); });
    // Shows the size m_textSize starts with; the stored one is read in applyDisplaySettings().
    showTextSize();
}

// The settings are read once the learning record is open, at the first
// showing; the window is then placed for the text it shows.
void TfrmMain::applyDisplaySettings()
{
    // Theme and text size come first and the place last, because the window's least size depends
    // on its font.
    const Theme::Choice theme = Theme::choiceOf(m_session.learningMemory().setting(Settings::Theme));
    m_ui->cbTheme->setCurrentIndex(static_cast<int>(theme));
    Theme::apply(theme);
    m_textSize = textSizeFrom(m_session.learningMemory().setting(Settings::TextSize));
    applyTextSize(m_textSize);
    // The windows take the new font from a posted event; it must be theirs
    // before the window is measured for its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
    showTextSize();
    // place() is called by hand because this runs inside the handling of the first show event: a
    // filter installed now no longer sees that event. The call also marks the window as placed, so
    // later showings leave it where it is.
    keepPlace(this, Settings::MainWindowPlace)->place();
}

void TfrmMain::showTextSize()
{
    m_ui->cbFontSize->setCurrentIndex(m_ui->cbFontSize->findData(m_textSize));
    fitToFont();
}

void TfrmMain::setTextSize(int percent)
{
    // Set before the font changes, since the font change leads to fitToFont(), which reads
    // m_textSize to choose how the charts are laid out.
    m_textSize = percent;
    applyTextSize(percent);
    m_ui->cbFontSize->setCurrentIndex(m_ui->cbFontSize->findData(percent));
    // The size is already in use when it is stored, so a failed write costs only its being
    // remembered.
    runHandler([this, percent] { m_session.learningMemory().setSetting(Settings::TextSize, percent); });
}

// Ties a window's place to one setting. The keeper becomes a child of the window and lives as long
// as it does. `key` is held by reference, so it has to be an object that outlives the window, as
// the constants in Settings do; a temporary would be left dangling.
WindowPlaceKeeper* TfrmMain::keepPlace(QWidget* window, const Settings::Text& key)
{
    return new WindowPlaceKeeper(
        window, [this, &key] { return m_session.learningMemory().setting(key); },
        [this, &key](const QString& place) {
            // Places are written while a window is being hidden or closed; going through
            // runHandler() makes a failed write a message instead of an exception leaving an event
            // filter.
            runHandler([this, &key, &place] { m_session.learningMemory().setSetting(key, place); });
        });
}

// What the form gives in pixels and must follow the text size.
void TfrmMain::fitToFont()
{
    fitMinimumsToText(this);
    // The sizes below follow the metrics, with 89 pixels as the floor for the question. With a
    // line spacing of 20 and a frame of 1, three lines need 60 + 2 + 8 = 70, so 89 holds; with a
    // spacing of 30 they need 100, and the field grows.
    const QFontMetrics metrics = fontMetrics();
    // Room for the three weakest chapters, and no more.
    m_ui->lvWeak->setMaximumHeight(metrics.height() * 4 + 2 * m_ui->lvWeak->frameWidth());
    // Three lines of the question before it scrolls.
    m_ui->mmRemark->setMinimumHeight(std::max(89, metrics.lineSpacing() * 3 + 2 * m_ui->mmRemark->frameWidth() + 8));
    // From 150 % the two charts stand one above the other, each as wide as
    // the page allows, so that their axes keep their labels.
    m_ui->chartsLayout->setDirection(m_textSize >= 150 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The squares of a few chapters stay in sight beside the charts.
    m_ui->saCoverage->setMinimumHeight(metrics.height() * 8);
    // The geometry of the hits is measured in characters too, so it has to follow the font as well
    // as the window's size.
    placeSearchHits();
}

void TfrmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list of hits is placed by hand, so it would stay behind when the search field moves with
    // the right edge.
    placeSearchHits();
}

// The hits drop down from the search field over the page, as wide as 33
// characters where the page has the room.
void TfrmMain::placeSearchHits()
{
    const QFontMetrics metrics = fontMetrics();
    // The field's rectangle in the coordinates of the practice page, the ones setGeometry() is
    // given below.
    const QRect field(m_ui->edSearch->mapTo(m_ui->TabSheet1, QPoint()), m_ui->edSearch->size());
    // 66 average letters make about 33 full-width characters. Where the page is narrower, the list
    // ends 4 pixels short of the page's left edge.
    const int width = std::min(metrics.averageCharWidth() * 66, field.right() - 4);
    const int height = std::min(metrics.height() * 15, m_ui->TabSheet1->height() - field.bottom() - 4);
    // The right edges of list and field line up: with field.right() at 600 and a width of 528, the
    // list starts at 73 and its last pixel is 600. On a very low page the height can come out
    // negative, so it is held at 0.
    m_ui->lvSearch->setGeometry(field.right() - width + 1, field.bottom() + 2, width, std::max(height, 0));
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // A window gets a show event each time it is shown again, but the session may be started and
    // the settings applied only once.
    if (!m_formShown) {
        m_formShown = true;
        // startUp() runs in here and opens the record from which applyDisplaySettings() reads, so
        // the two cannot change places.
        formShow();
        applyDisplaySettings();
    }
    QWidget::showEvent(event);
}

// Switching pages from the keyboard passes over the hidden page: Ctrl+Tab
// anywhere on the page control goes round, ← and → on the focused tab bar
// stop at the first and the last tab.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_ui->edSearch || watched == m_ui->lvSearch) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape closes the hits first. Returning true keeps the key from going further, so this
        // press does nothing else; with the hits hidden, Escape takes its usual way.
        if (key->key() == Qt::Key_Escape && m_ui->lvSearch->isVisible()) {
            hideSearchHits();
            m_ui->edSearch->setFocus();
            return true;
        }
        if (watched == m_ui->edSearch && key->key() == Qt::Key_Down && m_ui->lvSearch->isVisible()) {
            m_ui->lvSearch->setFocus();
            // A row chosen before is kept; without one the first is taken, so that Enter has a hit
            // to open.
            if (!m_ui->lvSearch->currentItem())
                m_ui->lvSearch->setCurrentRow(0);
            return true;
        }
    }
    if (watched == m_ui->PageControl1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            // Shift+Tab commonly arrives as Backtab, but it may also come as Tab with the Shift
            // modifier, so either one means going back.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            return switchPage(!back, true);
        }
    }
    if (watched == m_ui->PageControl1->tabBar() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        // Arrows with a modifier are left to the tab bar's own handling.
        if (arrow && key->modifiers() == Qt::NoModifier)
            return switchPage(key->key() == Qt::Key_Right, false);
    }
    return QWidget::eventFilter(watched, event);
}

// Looks for the next page that is visible and enabled, skipping the others. It returns true even
// when there is none, so the callers swallow the key and Qt's own page switching does not act on
// it as well.
bool TfrmMain::switchPage(bool forward, bool goRound)
{
    const int count = m_ui->PageControl1->count();
    int page = m_ui->PageControl1->currentIndex();
    // At most count - 1 steps, so a full round ends before it is back at the page it started from.
    for (int pass = 1; pass < count; ++pass) {
        // Adding count before the remainder keeps it from being negative: with 4 pages, going back
        // from 0 gives -1 and then 3, and going on from 3 gives 4 and then 0.
        page += forward ? 1 : -1;
        if (goRound)
            page = (page + count) % count;
        else if (page < 0 || page >= count)
            break;
        if (m_ui->PageControl1->isTabVisible(page) && m_ui->PageControl1->isTabEnabled(page)) {
            m_ui->PageControl1->setCurrentIndex(page);
            return true;
        }
    }
    return true;
}

// The common frame of the handlers. The redraw runs even when the work failed, since the work may
// have changed part of the session before that. Calls can nest: an action in the exam window comes
// back here through its callbacks while another handler may still be running.
template <typename Work>
void TfrmMain::runHandler(Work work)
{
    std::optional<QString> error = errorOfHandler(work);
    const std::optional<QString> shown = errorOfHandler([this] { showSessionState(); });
    // The work's own error comes first; one from the redraw is told only if the work had none, so
    // a handler shows at most one of the two.
    if (!error)
        error = shown;
    if (error)
        m_dialogs.showError(*error);
    // These come after the redraw, so that the boxes stand over a window that is up to date.
    reportUndecodableFiles();
    reportStoreNotice();
}

void TfrmMain::reportStoreNotice()
{
    const QString notice = m_session.takeStoreNotice();
    if (!notice.isEmpty())
        m_dialogs.showError(notice);
}

// One box a file whose lines show stand-in characters, naming those lines.
void TfrmMain::reportUndecodableFiles()
{
    constexpr qsizetype NamedLines = 20;
    for (const UndecodableFile& file : m_session.takeUndecodableFiles()) {
        QStringList numbers;
        // Names at most 20 lines: for a file with 25 bad ones the text lists 20 numbers and then
        // gives the total, 25.
        for (qsizetype i = 0; i < std::min(file.lines.size(), NamedLines); ++i)
            numbers.append(QString::number(file.lines.at(i)));
        QString lines = numbers.join(u'、');
        if (file.lines.size() > NamedLines)
            lines += QStringLiteral(" 等 %1 行").arg(file.lines.size());
        // The file is told apart by its path: the one that is the session's hard list is called
        // that, and another one counts as a question bank.
        const bool hardList = file.path == DataFolder::hardListFile(m_session.dataFolder());
        m_dialogs.showMessage(
            QStringLiteral("%1“%2”第 %3 行不是有效的 %4 文字，这些行中认不出的字显示为“\uFFFD”。")
                .arg(hardList ? QStringLiteral("易错题文件") : QStringLiteral("题库文件"),
                     QDir::toNativeSeparators(file.path), lines,
                     file.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GBK（GB18030）")));
    }
}

void TfrmMain::formShow()
{
    // The guard keeps a second call from connecting the signal twice, which would handle each
    // click twice.
    if (!m_choicesBound) {
        m_choicesBound = true;
        connect(m_answerGroup, &QButtonGroup::idClicked, this, &TfrmMain::choiceClicked);
    }
    runHandler([this] { m_session.startUp(); });
    // Outside the handler, so the redraw at its end is done before the box opens.
    reportEmptyBank();
    m_retryTimer->start();
}

void TfrmMain::retryWaitingAnswers()
{
    // Leaves before runHandler() when nothing waits; otherwise the whole window would be redrawn
    // at each tick of the timer.
    if (!m_session.learningMemory().hasWorkWaiting())
        return;
    runHandler([this] { m_session.learningMemory().retryWaiting(); });
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (closeWithWaitingAnswers())
        QWidget::closeEvent(event);
    else
        event->ignore();
}

// Returns whether the window may close. Each round first tries to write the waiting answers, and a
// success closes without a question. Otherwise the user chooses: trying again starts a new round,
// a finished export or leaving anyway closes, and dismissing the box keeps the window open. A
// cancelled or failed export comes back to the question, so it does not lose the answers.
bool TfrmMain::closeWithWaitingAnswers()
{
    LearningMemory& memory = m_session.learningMemory();
    // The values are the positions of the buttons in the list given to choose() below; the two
    // must keep the same order.
    enum Choice { Retry, Export, Close };
    for (;;) {
        std::optional<QString> failure;
        bool written = false;
        failure = errorOfHandler([&memory, &written] { written = memory.retryWaiting(); });
        // What the write said was told when it first failed.
        memory.takeNotice();
        if (written)
            return true;
        // An exception of this attempt gives the reason; without one, the reason the record keeps
        // for its waiting answers is shown.
        const QString text = QStringLiteral("有 %1 条答题记录还没有写入学习记录（%2）。")
                                 .arg(memory.waitingAnswers())
                                 .arg(failure.value_or(memory.waitingReason()));
        switch (m_dialogs.choose(
            text, {QStringLiteral("重试"), QStringLiteral("导出到其他位置…"), QStringLiteral("仍然退出")}, Retry)) {
        case Retry:
            continue;
        case Export: {
            const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                          .filePath(QStringLiteral("未写入的学习记录.db"));
            const std::optional<QString> path = m_dialogs.chooseFileToSave(suggested);
            if (!path)
                continue;
            if (const std::optional<QString> error
                = errorOfHandler([&memory, &path] { memory.exportWaiting(*path); })) {
                // Shown directly, as this loop runs outside runHandler().
                m_dialogs.showError(*error);
                continue;
            }
            m_dialogs.showMessage(
                QStringLiteral("还没有写入的答题记录已导出到“%1”。下次可以用“导入学习记录”把它们补上。")
                    .arg(QDir::toNativeSeparators(*path)));
            return true;
        }
        case Close:
            return true;
        default:
            // The box closed without a choice: the window stays.
            return false;
        }
    }
}

void TfrmMain::btLoadClick()
{
    runHandler([this] {
        std::optional<QString> chosen = m_openDialog->execute(m_dialogs);
        if (!chosen)
            return;
        // The folder may not exist yet, so it is made ready before the file is copied into it, and
        // only once a file has really been chosen.
        m_session.prepareDataFolderForWriting();
        const BankImportResult imported = importBankFile(*chosen, m_session.dataFolder());
        if (!imported) {
            m_dialogs.showMessage(QStringLiteral("复制文件失败!\n") + imported.failureReason);
            // After a failed copy the bank is not read again, so the session goes on with the one
            // it has.
            return;
        }
        m_dialogs.showMessage(QStringLiteral("导入完毕，点击练习开始训练!"));
        m_session.readBankAgain();
    });
}

void TfrmMain::btLoadImgClick()
{
    runHandler([this] {
        const std::optional<QString> folder = m_dialogs.chooseFolder(m_figureFolder);
        if (!folder)
            return;
        // Kept so that the next import opens its folder dialog here.
        m_figureFolder = *folder;
        m_session.prepareDataFolderForWriting();
        FigureImportResult result;
        {
            // The box is made at the first report of progress, when the total is known; an import
            // that reports none shows no box. The answer of advance() goes back to the import,
            // which is how a cancel reaches it. The inner block ends the box's life before the
            // report is shown.
            std::unique_ptr<ProgressBox> progress;
            result = FigureImport::importFolder(*folder, m_session.dataFolder(), [&](qsizetype done, qsizetype total) {
                if (!progress)
                    progress = m_dialogs.showProgress(QStringLiteral("正在导入图片……"), total);
                return progress->advance(done);
            });
        }
        // The question on show shows its figure before the box is read.
        m_figureStale = true;
        // The redraw at the end of runHandler() would come only after the message is closed, so
        // one is done here first. m_figureStale is needed because the question itself has not
        // changed and showFigure() would otherwise skip it.
        showSessionState();
        m_dialogs.showMessage(figureImportReport(result));
    });
}

void TfrmMain::btLastClick()
{
    runHandler([this] { m_session.stepQuestion(false); });
}

void TfrmMain::btNextClick()
{
    runHandler([this] { m_session.stepQuestion(true); });
}

void TfrmMain::btPracticeClick()
{
    runHandler([this] { m_session.practise(); });
    reportEmptyBank();
}

void TfrmMain::cbCalAllClick()
{
    // clicked comes after the box has changed, so isChecked() is already the new choice.
    runHandler([this] { m_session.setPractisesHardList(m_ui->cbCalAll->isChecked()); });
    reportEmptyBank();
}

void TfrmMain::btCommitClick()
{
    runHandler([this] { m_session.commit(); });
}

void TfrmMain::btSaveHardListClick()
{
    runHandler([this] {
        // False means that nothing was saved, and then no message says so.
        if (m_session.saveHardList())
            m_dialogs.showMessage(QStringLiteral("保存完毕!"));
    });
}

void TfrmMain::btCoutListClick()
{
    runHandler([this] { m_session.removeCurrentFromHardList(); });
}

// The mock exam, modal to this window; its wrong answers can join the hard list.
void TfrmMain::btExamClick()
{
    runHandler([this] {
        // The exam window shares this window's dialogs and the session's bank, and reaches the
        // session through callbacks that capture `this`. As its parent, this window outlives it.
        auto* exam = new TfrmExam(
            m_session.bankForExam(), m_session.dataFolder(), m_dialogs, m_examSources.value_or(ExamSources::real()),
            [this](const QList<Entry>& entries) { return addExamWrongAnswers(entries); }, this);
        // Recording has its own runHandler(), so a failed write is reported here and the progress
        // shown by this window follows the new mock.
        exam->setMockRecorder([this](const ExamSession& session) {
            runHandler([this, &session] { m_session.learningMemory().recordMock(mockRecordOf(session)); });
        });
        connect(exam, &TfrmExam::textSizeStepped, this,
                [this](int steps) { setTextSize(steppedTextSize(m_textSize, steps)); });
        // Has to come before show(): the exam window is placed by the keeper's filter at its first
        // show event.
        keepPlace(exam, Settings::ExamWindowPlace);
        // A record that cannot be read costs the start page its last results, not the exam.
        if (const std::optional<QString> error
            = errorOfHandler([this, exam] { exam->setMockHistory(m_session.learningMemory().mocks()); }))
            m_dialogs.showError(*error);
        exam->setAttribute(Qt::WA_DeleteOnClose);
        exam->setWindowModality(Qt::WindowModal);
        // show() returns at once, so this handler ends while the exam is still open; the window
        // deletes itself when it is closed.
        exam->show();
    });
}

qsizetype TfrmMain::addExamWrongAnswers(const QList<Entry>& entries)
{
    qsizetype added = 0;
    // Run as a handler so that the hard list shown in this window is up to date while the exam
    // window is still in front.
    runHandler([this, &entries, &added] { added = m_session.addToHardList(entries); });
    return added;
}

void TfrmMain::modeChosen(int row)
{
    if (row < 0 || row >= int(StudyModes.size()))
        return;
    runHandler([this, row] { m_session.setMode(StudyModes[std::size_t(row)].mode); });
    reportEmptyBank();
}

void TfrmMain::chapterChosen(int row)
{
    // The name is stored as the row's data; the visible text also holds the number of questions
    // and cannot serve as a key.
    const QString chapter = m_ui->cbChapter->itemData(row).toString();
    runHandler([this, chapter] { m_session.setChapter(chapter); });
}

void TfrmMain::btFavoriteClick()
{
    runHandler([this] { m_session.toggleFavourite(); });
}

void TfrmMain::searchTyped(const QString& text)
{
    runHandler([this, &text] {
        const BankSearch::Result result = m_session.search(text);
        m_ui->lvSearch->clear();
        // m_searchEntries runs parallel to the first rows of the list, so the two are cleared and
        // filled together. The note rows added below have no entry, which is how showSearchHit()
        // knows them.
        m_searchEntries.clear();
        for (const BankSearch::Hit& hit : result.hits) {
            m_ui->lvSearch->addItem(hit.code + QStringLiteral("  ") + hit.question.simplified());
            m_searchEntries.append(hit.entry);
        }
        if (result.more > 0) {
            auto* more = new QListWidgetItem(QStringLiteral("……另有 %1 道题，请输入更多文字").arg(result.more));
            // Without flags the row can be neither selected nor activated; it is there to be read.
            more->setFlags(Qt::NoItemFlags);
            m_ui->lvSearch->addItem(more);
        }
        // Text of spaces alone counts as no search: there is no note then, and without rows the
        // list stays hidden.
        if (!text.trimmed().isEmpty() && result.hits.isEmpty()) {
            auto* none = new QListWidgetItem(QStringLiteral("没有找到"));
            none->setFlags(Qt::NoItemFlags);
            m_ui->lvSearch->addItem(none);
        }
        placeSearchHits();
        m_ui->lvSearch->setVisible(m_ui->lvSearch->count() > 0);
        // The first hit is chosen at once, so Enter in the search field opens it without a move
        // into the list.
        if (!m_searchEntries.isEmpty())
            m_ui->lvSearch->setCurrentRow(0);
    });
}

void TfrmMain::showSearchHit()
{
    const int row = m_ui->lvSearch->currentRow();
    // Enter in the field arrives here even when the hits are hidden, and a note row has a number
    // past the entries: with 20 hits, row 20 is the note.
    if (!m_ui->lvSearch->isVisible() || row < 0 || row >= m_searchEntries.size())
        return;
    // A copy, so the entry does not depend on m_searchEntries while the handler runs.
    const QByteArray entry = m_searchEntries.at(row);
    hideSearchHits();
    runHandler([this, &entry] { m_session.showSearchHit(entry); });
    m_ui->btCommit->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::hideSearchHits()
{
    m_ui->lvSearch->hide();
}

void TfrmMain::btExportProgressClick()
{
    runHandler([this] {
        const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                      .filePath(QStringLiteral("学习记录.db"));
        const std::optional<QString> path = m_dialogs.chooseFileToSave(suggested);
        if (!path)
            return;
        // If the export throws, the message below is skipped and runHandler() shows the error
        // instead.
        m_session.learningMemory().exportTo(*path);
        m_dialogs.showMessage(QStringLiteral("学习记录已导出到“%1”。").arg(QDir::toNativeSeparators(*path)));
    });
}

void TfrmMain::btImportProgressClick()
{
    runHandler([this] {
        const std::optional<QString> path = m_dialogs.chooseFileToOpen(QString());
        if (!path)
            return;
        // Declared outside the try so that both ways out can close it before their message. On
        // another error it goes with the lambda, before runHandler() shows that error.
        std::unique_ptr<ProgressBox> box;
        const WorkProgress progress = [this, &box](qint64 done, qint64 total) {
            if (!box)
                box = m_dialogs.showProgress(QStringLiteral("正在导入学习记录……"), total);
            // The result goes back to the import; a cancel there ends in the WorkCancelled caught
            // below, which is told as a plain message and not as an error.
            return box->advance(done);
        };
        try {
            const ProgressStore::Merged merged = m_session.learningMemory().importFrom(*path, progress);
            box.reset();
            m_dialogs.showMessage(progressImportReport(merged));
        } catch (const WorkCancelled&) {
            box.reset();
            m_dialogs.showMessage(QStringLiteral("导入已取消，学习记录没有改变。"));
        }
    });
}

void TfrmMain::choiceClicked(int choice)
{
    runHandler([this, choice] { m_session.selectSlot(choice); });
}

void TfrmMain::tickClicked(int slot, bool ticked)
{
    runHandler([this, slot, ticked] { m_session.setSlotTicked(slot, ticked); });
}

void TfrmMain::figureClicked()
{
    runHandler([this] {
        const QImage figure = FigureImage::load(m_session.figurePath(), QSize());
        if (figure.isNull()) {
            // Gone since it was shown: the box says so now.
            m_figureStale = true;
            return;
        }
        // Made at the first click and used again for later figures, so it gets just one keeper,
        // installed before it is first shown.
        if (!m_figureWindow) {
            m_figureWindow = new FigureWindow(this);
            m_figureWindow->setObjectName(QStringLiteral("FigureWindow"));
            keepPlace(m_figureWindow, Settings::FigureWindowPlace);
        }
        m_figureWindow->showFigure(m_session.figureName(), figure);
    });
}

// After the window shows the state, so that the box stands over number 0 and
// the sample question.
void TfrmMain::reportEmptyBank()
{
    // Having no default, the switch lets a compiler warn when a new kind of empty bank is not
    // handled here.
    switch (m_session.emptyBank()) {
    case EmptyBank::No:
        return;
    case EmptyBank::Plain:
    case EmptyBank::Utf16:
        m_dialogs.showMessage(emptyBankText(m_session.emptyBank() == EmptyBank::Utf16));
        return;
    }
}

// Copies the session's state into the controls and does not change the session. It runs after each
// handler, so anything slow added here must be guarded, as the parts below are.
void TfrmMain::showSessionState()
{
    m_ui->edLable->setText(m_session.questionCodeText());
    m_ui->edLable->setToolTip(m_session.currentEntryText());
    m_ui->edCurNo->setText(QString::number(m_session.currentNumber()));
    // What the user typed into the question memo stays until a question is shown again.
    if (m_session.questionShows() != m_shownQuestionShows) {
        // The number of times a question was shown is compared, not its text, so showing the same
        // question again also puts its text back in the memo.
        m_shownQuestionShows = m_session.questionShows();
        setMemoText(*m_ui->mmRemark, m_session.questionText());
        m_ui->mmRemark->moveCursor(QTextCursor::Start);
    }
    showChoices();
    showFigure();
    m_ui->btLast->setEnabled(m_session.canStep());
    m_ui->btNext->setEnabled(m_session.canStep());
    m_ui->btCommit->setEnabled(m_session.canSubmit());
    m_ui->btCoutList->setEnabled(m_session.canRemove());
    m_ui->cbCalAll->setChecked(m_session.practisesHardList());
    showStudyControls();
    showProgressTab();
    showLists();
}

void TfrmMain::showStudyControls()
{
    // Relies on the modes being numbered in the order of the rows filled by
    // completeStudyControls().
    m_ui->cbMode->setCurrentIndex(static_cast<int>(m_session.mode()));
    const QList<Chapter>& chapters = m_session.chapters();
    // The rows are rebuilt only when the number or the names of the chapters differ, instead of
    // being cleared and filled after each click.
    bool same = m_ui->cbChapter->count() == chapters.size();
    for (qsizetype i = 0; same && i < chapters.size(); ++i)
        same = m_ui->cbChapter->itemData(int(i)).toString() == chapters.at(i).name;
    if (!same) {
        m_ui->cbChapter->clear();
        for (const Chapter& chapter : chapters)
            m_ui->cbChapter->addItem(QStringLiteral("第 %1 章（%2 题）").arg(chapter.name).arg(chapter.questions),
                                     chapter.name);
    }
    // A chapter that is not in the list gives -1, which leaves the box without a choice. The box
    // can be used only in chapter mode.
    m_ui->cbChapter->setCurrentIndex(m_ui->cbChapter->findData(m_session.chapter()));
    m_ui->cbChapter->setEnabled(m_session.mode() == StudyMode::Chapter && !chapters.isEmpty());
    m_ui->cbMemorise->setChecked(m_session.memorises());
    m_ui->cbShowRight->setChecked(m_session.showsRightAfterWrong());
    m_ui->btFavorite->setEnabled(m_session.canToggleFavourite());
    m_ui->btFavorite->setText(m_session.isFavourite() ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    m_ui->lbProgress->setText(m_session.bank() ? m_session.progressLine() : QString());
}

void TfrmMain::showProgressTab()
{
    const LearningMemory& memory = m_session.learningMemory();
    // setValue() would send valueChanged, whose handler redraws the window and so comes back here.
    // The blockers last until the end of the function.
    const QSignalBlocker retention(m_ui->sbRetention);
    const QSignalBlocker newPerDay(m_ui->sbNewPerDay);
    // Rounded, not cut off: a retention of 0.57 times 100 is 56.99… in floating point and would be
    // shown as 56.
    m_ui->sbRetention->setValue(qRound(memory.retention() * 100));
    m_ui->sbNewPerDay->setValue(memory.newPerDay());
    if (m_ui->PageControl1->currentWidget() == m_ui->tsProgress)
        showReadiness();
}

void TfrmMain::showReadiness()
{
    LearningMemory& memory = m_session.learningMemory();
    // All that the page depends on: the bank, the revision of the learning record and the day, as
    // chances change from one day to the next without a new answer.
    const ReadinessShown now{m_session.bank().get(), memory.revision(), memory.today()};
    if (m_readinessShown == now)
        return;
    // Cleared first and set again at the very end, so an exception in between makes the next
    // redraw start over instead of taking a half-filled page for a finished one.
    m_readinessShown.reset();
    // The outline depends on the bank alone, so it is kept across answers and days and built again
    // only for another bank.
    if (m_outlineBank != m_session.bank()) {
        m_outline = ReadinessOutline(m_session.bank());
        m_outlineBank = m_session.bank();
    }
    m_readiness = readinessOf(m_outline, memory);
    const QList<MockPoint> history = mockHistory(memory.mocks());
    // Mocks count as well as practice answers, so a user who has only sat mocks still gets the
    // outlook of the classes.
    const bool any = m_readiness.hasAnswers || !history.isEmpty();

    m_ui->lbNoAnswers->setVisible(!any);
    QLabel* const passLabels[] = {m_ui->lbPassA, m_ui->lbPassB, m_ui->lbPassC};
    for (const ClassOutlook& outlook : m_readiness.classes) {
        // The class's enum value picks the label, so classes A, B and C must be numbered 0, 1 and
        // 2.
        QLabel* label = passLabels[static_cast<int>(outlook.examClass)];
        label->setText(any && m_session.bank() ? passLine(outlook) : QString());
        label->setToolTip(any ? likelyLine(outlook) : QString());
    }

    // The chapters' squares in the order of their numbers, then those of no chapter.
    QList<CoverageGrid::Group> groups;
    const auto addGroup = [this, &groups](const QString& chapter, const QList<qsizetype>& numbers) {
        CoverageGrid::Group& group
            = groups.emplace_back(CoverageGrid::Group{chapterTitle(chapter, numbers.size()), {}, {}});
        for (const qsizetype number : numbers) {
            // The numbers are indexes into the outline's questions and into m_readiness.coverage
            // alike; the grid hands them back for tool tips and clicks.
            group.questions.append(int(number));
            group.states.append(m_readiness.coverage.at(number));
        }
    };
    for (qsizetype chapter = 0; chapter < m_outline.chapters().size(); ++chapter)
        addGroup(m_outline.chapters().at(chapter), m_outline.questionsOf(chapter));
    if (!m_outline.unchaptered().isEmpty())
        addGroup(QString(), m_outline.unchaptered());
    m_ui->wgCoverage->setGroups(groups);

    m_ui->chChapters->setChapters(m_readiness.chapters);
    m_ui->chChapters->setAccessibleDescription(chapterBarsDescription(m_readiness.chapters));
    m_ui->chHistory->setHistory(history);
    m_ui->chHistory->setAccessibleDescription(mockHistoryDescription(history));
    m_ui->lvWeak->clear();
    if (m_readiness.hasAnswers) {
        for (const ChapterChance& chapter : m_readiness.weakest)
            m_ui->lvWeak->addItem(weakLine(chapter));
    }
    // btDrillWeakClick() drills the first of the weakest chapters, so the button needs at least
    // one.
    m_ui->btDrillWeak->setEnabled(m_readiness.hasAnswers && !m_readiness.weakest.isEmpty());
    m_readinessShown = now;
}

QString TfrmMain::coverageToolTip(int question) const
{
    const QList<ReadinessOutline::Question>& questions = m_outline.questions();
    // The grid may ask with a number that does not fit the present outline; no tip is given then,
    // instead of reading past the end.
    if (question < 0 || question >= questions.size() || question >= m_readiness.coverage.size())
        return QString();
    const LearningMemory& memory = m_session.learningMemory();
    QuestionFacts facts;
    facts.code = questions.at(question).code;
    facts.coverage = m_readiness.coverage.at(question);
    facts.chance = m_readiness.chance.at(question);
    // The record is found by the question's code, not by its number; a question without one leaves
    // stability and due day at their defaults.
    const auto record = memory.memory().constFind(facts.code);
    if (record != memory.memory().cend()) {
        facts.stability = record->stability;
        facts.dueDay = record->dueDay;
    }
    facts.recall = m_readiness.recall.at(question);
    // Tips are not made inside runHandler(), so an error in reading the last five answers is
    // caught here and added as a line below the facts, which are shown all the same.
    if (const std::optional<QString> error = errorOfHandler([&] {
            for (const AnswerRecord& answer : memory.lastAnswers(facts.code, 5))
                facts.lastRight.append(answer.correct);
        })) {
        return questionToolTip(facts) + u'\n' + *error;
    }
    return questionToolTip(facts);
}

void TfrmMain::coverageClicked(int question)
{
    if (question < 0 || question >= m_outline.questions().size())
        return;
    const QByteArray entry = m_outline.questions().at(question).entry;
    // Turning the page before the handler runs means its redraw finds the progress page no longer
    // in front and skips the readiness figures.
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
    runHandler([this, &entry] { m_session.showSearchHit(entry); });
    m_ui->btCommit->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::btDrillWeakClick()
{
    if (m_readiness.weakest.isEmpty())
        return;
    // The name is copied, so it stays good should m_readiness be worked out anew before the
    // handler is done with it.
    const QString chapter = m_readiness.weakest.constFirst().chapter;
    m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
    runHandler([this, &chapter] {
        m_session.setMode(StudyMode::Chapter);
        m_session.setChapter(chapter);
    });
    reportEmptyBank();
    m_ui->btCommit->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::showChoices()
{
    const ThemeColours colours = ThemeColours::forPalette(palette());
    // Both widgets of a slot, the radio button and the tick box, get text, colour and mark; just
    // the one that suits the question is checked and swapped into view.
    const AnswerSlots& states = m_session.answerSlots();
    const bool multiple = m_session.isMultipleAnswer();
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
        choice->setChecked(!multiple && state.selected);
        tick->setChecked(multiple && state.selected);
        setTextColour(choice, colour);
        setTextColour(tick, colour);
        const AnswerMark mark = state.colour == SlotColour::Green ? AnswerMark::Right
            : state.colour == SlotColour::Red                     ? AnswerMark::Wrong
                                                                  : AnswerMark::None;
        setAnswerMark(*choice, mark);
        setAnswerMark(*tick, mark);
        if (multiple)
            swapAnswerWidget(tick, choice);
        else
            swapAnswerWidget(choice, tick);
    }
    // Made exclusive again once all four are set, so that the user's next choice clears the one
    // before.
    m_answerGroup->setExclusive(true);
    // The slots take their heights for their new answers now, not at the
    // next turn of the event loop, so that the window's state is whole when
    // a handler ends.
    m_ui->saPractice->fitPage();
    m_ui->lbMultiple->setVisible(multiple);
    setTextColour(m_ui->lbFeedback, colours.wrong);
    // An answer key that cannot be read is told first, as it takes the place of the hint that
    // right answers are still missing.
    if (m_session.isKeyUnreadable())
        m_ui->lbFeedback->setText(QStringLiteral("答案标记“%1”无法识别").arg(m_session.unreadableKey()));
    else
        m_ui->lbFeedback->setText(m_session.rightAnswersMissing() ? QStringLiteral("还有正确答案没有选出") : QString());
}

void TfrmMain::showFigure()
{
    // Goes by the count of showings, so an answer to the same question does not read the file
    // again. m_figureStale forces it when the file may have changed under the same question.
    if (!m_figureStale && m_shownFigureShows == m_session.questionShows())
        return;
    m_figureStale = false;
    m_shownFigureShows = m_session.questionShows();
    m_ui->Image1->showFigure(FigureName::figuresFolder(m_session.dataFolder()), m_session.figureName());
}

void TfrmMain::showLists()
{
    const quint64 revision = m_session.listsRevision();
    // Filling the two lists grows with the size of the bank, so it is done only when the session
    // reports a new revision of them.
    if (m_shownListsRevision == revision)
        return;
    m_shownListsRevision = revision;
    m_ui->mmAllList->setEntries(m_session.allList(), m_session.bankEncoding());
    m_ui->mmHardList->setEntries(m_session.hardList().entries());
}
