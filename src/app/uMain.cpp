#include "uMain.h"

#include "AppIdentity.h"
#include "BankImport.h"
#include "DataFolder.h"
#include "DataFolderNote.h"
#include "IoError.h"
#include "ListMemo.h"
#include "OpenFileDialog.h"
#include "UserDialogs.h"
#include "WindowFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace {

// Where the window opens, its frame included.
constexpr QRect OuterGeometry(328, 163, 903, 613);
constexpr int PanelHeight = 51;
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
// The grey of the two read-only boxes: the scroll-bar colour.
const QColor ReadOnlyGrey(200, 200, 200);

template <typename Control>
Control* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* control = place<QPushButton>(parent, name, left, top, width, height);
    control->setText(caption);
    control->setAutoDefault(false);
    return control;
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = place<QLineEdit>(parent, name, left, top, width, height);
    control->setReadOnly(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, ReadOnlyGrey);
    control->setPalette(palette);
    return control;
}

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* control = new QPlainTextEdit(parent);
    control->setObjectName(QLatin1String(name));
    control->setTabChangesFocus(true);
    return control;
}

// A memo on show wraps long lines at its width and has no scroll bars.
void wrapWithoutScrollBars(QPlainTextEdit* control)
{
    control->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Radio button captions treat "&" as a mnemonic; answers show it as it is.
QString captionText(QString text)
{
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

} // namespace

TfrmMain::TfrmMain(const QString& dataFolder, UserDialogs& dialogs, std::optional<AnswerShuffler> shuffler,
                   QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_session(dataFolder, shuffler ? std::move(*shuffler) : AnswerShuffler::fromEntropy())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(windowCaption());
    setFont(windowFont());
    move(OuterGeometry.topLeft());
    resize(OuterGeometry.size());

    createControls();
    showSessionState();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    createPanelControls();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->installEventFilter(this);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("所有习题"));
    PageControl1->addTab(TabSheet2, QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet3, QStringLiteral("关于"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    PageControl1->setCurrentWidget(TabSheet1);
    createPracticePage();
    createListsPage();
    createAboutPage();

    OpenDialog1 = new OpenFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    arrangeTabOrder();
    connectClicks();
}

void TfrmMain::createPanelControls()
{
    btLoad = button(Panel1, "btLoad", QStringLiteral("导入习题"), 16, 8, 105, 33);
    btPractice = button(Panel1, "btPractice", QStringLiteral("练习"), 440, 8, 97, 33);
    btSaveHardList = button(Panel1, "btSaveHardList", QStringLiteral("保存易错列表"), 696, 8, 147, 33);
    cbCalAll = place<QCheckBox>(Panel1, "cbCalAll", 552, 16, 97, 17);
    cbCalAll->setText(QStringLiteral("练习易错题目"));
    cbCalAll->setToolTip(QStringLiteral("在练习中错误一次的记录到易错题中，选中后会只训练易错题"));
    btLoadImg = button(Panel1, "btLoadImg", QStringLiteral("导入图库"), 168, 8, 81, 33);
    btLoadImg->setEnabled(false);
}

void TfrmMain::createPracticePage()
{
    rbA = place<QRadioButton>(TabSheet1, "rbA", 16, 240, 849, 33);
    rbB = place<QRadioButton>(TabSheet1, "rbB", 16, 288, 857, 33);
    rbC = place<QRadioButton>(TabSheet1, "rbC", 16, 336, 857, 25);
    rbD = place<QRadioButton>(TabSheet1, "rbD", 16, 376, 857, 41);
    btLast = button(TabSheet1, "btLast", QStringLiteral("上一题"), 424, 8, 113, 49);
    btNext = button(TabSheet1, "btNext", QStringLiteral("下一题"), 584, 8, 113, 49);
    btCommit = button(TabSheet1, "btCommit", QStringLiteral("提交"), 424, 72, 281, 41);
    edLable = readOnlyBox(TabSheet1, "edLable", 80, 16, 121, 20);
    Label1 = place<QLabel>(TabSheet1, "Label1", 16, 24, 60, 12);
    Label1->setText(QStringLiteral("试题代码："));
    mmRemark = memo(TabSheet1, "mmRemark");
    mmRemark->setGeometry(16, 120, 625, 89);
    wrapWithoutScrollBars(mmRemark);
    Image1 = place<QLabel>(TabSheet1, "Image1", 648, 120, 225, 89);
    Label2 = place<QLabel>(TabSheet1, "Label2", 16, 64, 60, 12);
    Label2->setText(QStringLiteral("当前序号："));
    edCurNo = readOnlyBox(TabSheet1, "edCurNo", 80, 56, 121, 20);
    btCoutList = button(TabSheet1, "btCoutList", QStringLiteral("从易错题目中剔除"), 256, 8, 121, 41);

    m_slotButtons = {rbA, rbB, rbC, rbD};
    m_answerGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i)
        m_answerGroup->addButton(m_slotButtons[i], i);
}

// The hidden page: the hard list, and the all list at the page's right edge.
void TfrmMain::createListsPage()
{
    mmAllList = new ListMemo(TabSheet2);
    mmAllList->setObjectName(QStringLiteral("mmAllList"));
    mmHardList = new ListMemo(TabSheet2);
    mmHardList->setObjectName(QStringLiteral("mmHardList"));
    for (ListMemo* list : {mmHardList, mmAllList}) {
        list->setTabChangesFocus(true);
        list->setFixedWidth(185);
    }
    auto* listsLayout = new QHBoxLayout(TabSheet2);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(0);
    listsLayout->addStretch(1);
    listsLayout->addWidget(mmHardList);
    listsLayout->addWidget(mmAllList);
}

void TfrmMain::createAboutPage()
{
    Memo1 = memo(TabSheet3, "Memo1");
    wrapWithoutScrollBars(Memo1);
    Memo1->setPlainText(
        QStringLiteral("这是本人为了考A证，简单编写的一个学习软件，大家先凑合用下啦。等考试完了再完善。"));
    auto* aboutLayout = new QVBoxLayout(TabSheet3);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->addWidget(Memo1);
    lbDataFolder = new QLabel(TabSheet3);
    lbDataFolder->setObjectName(QStringLiteral("lbDataFolder"));
    lbDataFolder->setWordWrap(true);
    lbDataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbDataFolder->setText(dataFolderNote({m_session.dataFolder(), DataFolderChoice::Place::BesideProgram}));
    aboutLayout->addWidget(lbDataFolder);
}

void TfrmMain::setDataFolderChoice(const DataFolderChoice& choice)
{
    Q_ASSERT(choice.path == m_session.dataFolder());
    m_session.setCreatesDataFolder(choice.isPerUser());
    lbDataFolder->setText(dataFolderNote(choice));
}

void TfrmMain::arrangeTabOrder()
{
    // The Tab key visits the panel's controls, then the page control's tabs,
    // then the controls of the practice page.
    const QList<QWidget*> tabOrder = {
        btLoad, btPractice, btSaveHardList, cbCalAll, btLoadImg, PageControl1->tabBar(),
        rbA, rbB, rbC, rbD, btLast, btNext, btCommit, edLable, mmRemark, edCurNo, btCoutList,
        Memo1,
    };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The page control is a stop through its tab bar alone: as the tab bar's
    // proxy it would be a second stop where the window's chain of focus holds it.
    PageControl1->setFocusProxy(nullptr);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::TabFocus);
}

void TfrmMain::connectClicks()
{
    connect(btLoad, &QPushButton::clicked, this, &TfrmMain::btLoadClick);
    connect(btLoadImg, &QPushButton::clicked, this, &TfrmMain::btLoadClick);
    connect(btPractice, &QPushButton::clicked, this, &TfrmMain::btPracticeClick);
    connect(cbCalAll, &QCheckBox::clicked, this, &TfrmMain::cbCalAllClick);
    connect(btSaveHardList, &QPushButton::clicked, this, &TfrmMain::btSaveHardListClick);
    connect(btLast, &QPushButton::clicked, this, &TfrmMain::btLastClick);
    connect(btNext, &QPushButton::clicked, this, &TfrmMain::btNextClick);
    connect(btCommit, &QPushButton::clicked, this, &TfrmMain::btCommitClick);
    connect(btCoutList, &QPushButton::clicked, this, &TfrmMain::btCoutListClick);
}

// The panel keeps its height along the bottom edge; the page control fills
// the rest. The window can be made as small as the user likes.
void TfrmMain::resizeEvent(QResizeEvent* event)
{
    const int width = event->size().width();
    const int height = event->size().height();
    Panel1->setGeometry(0, std::max(0, height - PanelHeight), width, std::min(height, PanelHeight));
    PageControl1->setGeometry(0, 0, width, std::max(0, height - PanelHeight));
    QWidget::resizeEvent(event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    if (!m_formShown) {
        m_formShown = true;
        fitOuterSize();
        FormShow();
    }
    QWidget::showEvent(event);
}

// The frame is known once the window exists; where the platform learns it
// only later, the inner size stays the outer one.
void TfrmMain::fitOuterSize()
{
    if (const QWindow* handle = windowHandle()) {
        const QMargins frame = handle->frameMargins();
        resize(OuterGeometry.width() - frame.left() - frame.right(),
               OuterGeometry.height() - frame.top() - frame.bottom());
    }
}

// Switching pages from the keyboard passes over the hidden page.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageControl1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            return switchPage(!back);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::switchPage(bool forward)
{
    const int count = PageControl1->count();
    int page = PageControl1->currentIndex();
    for (int pass = 1; pass < count; ++pass) {
        page = (page + (forward ? 1 : count - 1)) % count;
        if (PageControl1->isTabVisible(page) && PageControl1->isTabEnabled(page)) {
            PageControl1->setCurrentIndex(page);
            return true;
        }
    }
    return true;
}

template <typename Work>
void TfrmMain::runHandler(Work work)
{
    std::optional<QString> error;
    try {
        work();
    } catch (const IoError& e) {
        error = e.message();
    } catch (const std::bad_alloc&) {
        error = outOfMemoryText();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    try {
        showSessionState();
    } catch (const std::bad_alloc&) {
        if (!error)
            error = outOfMemoryText();
    } catch (const std::exception& e) {
        if (!error)
            error = QString::fromLocal8Bit(e.what());
    }
    if (error)
        m_dialogs.showError(*error);
}

void TfrmMain::FormShow()
{
    if (!m_slotsBound) {
        m_slotsBound = true;
        connect(m_answerGroup, &QButtonGroup::idClicked, this, &TfrmMain::slotClicked);
    }
    runHandler([this] { m_session.startUp(); });
}

void TfrmMain::btLoadClick()
{
    runHandler([this] {
        std::optional<QString> chosen = OpenDialog1->execute(m_dialogs);
        if (!chosen)
            return;
        m_session.prepareDataFolderForWriting();
        const BankImportResult imported = ImportBankFile(*chosen, m_session.dataFolder());
        if (imported)
            m_dialogs.showMessage(QStringLiteral("导入完毕，点击练习开始训练!"));
        else
            m_dialogs.showMessage(QStringLiteral("复制文件失败!\n") + imported.failureReason);
    });
}

void TfrmMain::btLastClick()
{
    runHandler([this] { m_session.StepQuestion(false); });
}

void TfrmMain::btNextClick()
{
    runHandler([this] { m_session.StepQuestion(true); });
}

void TfrmMain::btPracticeClick()
{
    runHandler([this] { m_session.practise(); });
}

void TfrmMain::cbCalAllClick()
{
    runHandler([this] { m_session.setPractisesHardList(cbCalAll->isChecked()); });
}

void TfrmMain::btCommitClick()
{
    runHandler([this] { m_session.commit(); });
}

void TfrmMain::btSaveHardListClick()
{
    runHandler([this] {
        if (m_session.saveHardList())
            m_dialogs.showMessage(QStringLiteral("保存完毕!"));
    });
}

void TfrmMain::btCoutListClick()
{
    runHandler([this] { m_session.removeCurrentFromHardList(); });
}

void TfrmMain::slotClicked(int slot)
{
    runHandler([this, slot] { m_session.selectSlot(slot); });
}

void TfrmMain::showSessionState()
{
    edLable->setText(m_session.questionCodeText());
    edLable->setToolTip(m_session.currentEntryText());
    edCurNo->setText(QString::number(m_session.currentNumber()));
    // What the user typed into the question memo stays until another text comes.
    if (m_session.questionText() != m_shownQuestionText) {
        m_shownQuestionText = m_session.questionText();
        mmRemark->document()->setPlainText(m_shownQuestionText);
        mmRemark->moveCursor(QTextCursor::Start);
    }
    showAnswerSlots();
    btLast->setEnabled(m_session.canStep());
    btNext->setEnabled(m_session.canStep());
    btCommit->setEnabled(m_session.canStep());
    btCoutList->setEnabled(m_session.canRemove());
    cbCalAll->setChecked(m_session.practisesHardList());
    showLists();
}

void TfrmMain::showAnswerSlots()
{
    const QColor windowText = palette().color(QPalette::WindowText);
    const AnswerSlots& slotStates = m_session.answerSlots();
    // An exclusive group cannot have its checked button unchecked.
    m_answerGroup->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        const AnswerSlot& state = slotStates[i];
        QRadioButton* rb = m_slotButtons[i];
        const QString text = captionText(state.text);
        if (rb->text() != text)
            rb->setText(text);
        rb->setChecked(state.selected);
        const QColor colour = state.colour == SlotColour::Green ? Green
                              : state.colour == SlotColour::Red ? Red
                                                                : windowText;
        if (rb->palette().color(QPalette::WindowText) != colour) {
            QPalette slotPalette = rb->palette();
            slotPalette.setColor(QPalette::WindowText, colour);
            rb->setPalette(slotPalette);
        }
    }
    m_answerGroup->setExclusive(true);
}

void TfrmMain::showLists()
{
    const quint64 revision = m_session.listsRevision();
    if (m_shownListsRevision == revision)
        return;
    m_shownListsRevision = revision;
    mmAllList->setEntries(m_session.allList(), m_session.bankEncoding());
    mmHardList->setEntries(m_session.hardList().entries(), m_session.hardList().encodings());
}
