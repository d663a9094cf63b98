#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/AboutPage.h"
#include "app/DrillController.h"
#include "app/ListsPage.h"
#include "app/OpenFileDialog.h"
#include "app/ProgressPage.h"
#include "app/QuestionsPage.h"
#include "app/TextSizeKeys.h"
#include "app/Theme.h"
#include "app/UserDialogs.h"
#include "app/WindowPlaceKeeper.h"
#include "app/uExam.h"
#include "app/widgets/DrillKeys.h"
#include "app/widgets/TextMinimums.h"
#include "bank/BankImport.h"
#include "bank/FigureImport.h"
#include "readiness/MockRecordOf.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

// Failures listed in the box after an import of figures, at the most.
constexpr qsizetype ListedFailures = 20;
// How often answers that could not be written are tried again.
constexpr int RetryWaitingMs = 3000;

QString figureImportReport(const FigureImportResult& result)
{
    QString report = result.leftOut > 0 ? QStringLiteral("导入已取消，共导入 %1 张图片，其余 %2 个文件没有导入")
                                              .arg(result.imported)
                                              .arg(result.leftOut)
                                        : QStringLiteral("导入完毕，共 %1 张图片").arg(result.imported);
    if (result.failures.isEmpty())
        return report;
    report += QStringLiteral("\n以下 %1 个文件没有导入：").arg(result.failures.size());
    for (qsizetype i = 0; i < std::min(result.failures.size(), ListedFailures); ++i)
        report += u'\n' + result.failures.at(i).message;
    if (result.failures.size() > ListedFailures)
        report += QStringLiteral("\n……另有 %1 个").arg(result.failures.size() - ListedFailures);
    return report;
}

} // namespace

MainWindow::MainWindow(const QString& dataFolder, UserDialogs& dialogs, std::optional<AnswerShuffler> shuffler,
                       QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_controller(std::make_unique<DrillController>(
          dataFolder, dialogs, shuffler ? std::move(*shuffler) : AnswerShuffler::fromEntropy()))
{
    m_ui->setupUi(this);
    completePageControl();
    completePanel();
    fitMinimumsToText(m_ui->Panel1);
    m_controller->addView([this] { showState(); });
    m_controller->run([] {});
}

// The windows are hidden as they are destroyed, after the settings that keep
// their places are gone.
MainWindow::~MainWindow()
{
    qDeleteAll(findChildren<WindowPlaceKeeper*>());
}

const PracticeSession& MainWindow::session() const
{
    return m_controller->session();
}

// The four pages, the hidden one of the lists among them; the tab bar as the
// page control's one stop of the Tab key; the keys of the drill, of the text
// size and of the search.
void MainWindow::completePageControl()
{
    QTabWidget* pages = m_ui->PageControl1;
    // Each page is made in this window, so that the order of its controls for
    // the Tab key, set by its form, holds in the window's chain.
    m_questions = new QuestionsPage(*m_controller, pages);
    pages->addTab(m_questions, QStringLiteral("所有习题"));
    const int lists = pages->addTab(new ListsPage(*m_controller, pages), QStringLiteral("TabSheet2"));
    pages->addTab(new ProgressPage(*m_controller, pages), QStringLiteral("学习进度"));
    pages->addTab(new AboutPage(*m_controller, pages), QStringLiteral("关于"));
    pages->setTabVisible(lists, false);
    pages->setCurrentIndex(0);

    pages->installEventFilter(this);
    // The page control is a stop through its tab bar alone, between the panel
    // and the practice page: as the tab bar's proxy it would be a second stop
    // where the window's chain of focus holds it.
    pages->setFocusProxy(nullptr);
    pages->setFocusPolicy(Qt::NoFocus);
    pages->tabBar()->setFocusPolicy(Qt::TabFocus);
    pages->tabBar()->installEventFilter(this);
    pages->tabBar()->setAccessibleName(QStringLiteral("页面"));
    QWidget::setTabOrder(m_ui->btExam, pages->tabBar());
    // A page shows what changed while it was hidden.
    connect(pages, &QTabWidget::currentChanged, this, [this] { m_controller->run([] {}); });
    connect(m_controller.get(), &DrillController::questionOpened, this, [this] {
        m_ui->PageControl1->setCurrentWidget(m_questions);
        m_questions->focusAnswer();
    });

    new DrillKeys(this, m_questions->drillControls());
    addTextSizeKeys(this, [this](int steps) { m_controller->stepTextSize(steps); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_ui->PageControl1->setCurrentWidget(m_questions);
        m_questions->focusSearch();
    });
}

void MainWindow::completePanel()
{
    m_openDialog = new OpenFileDialog(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    PracticeSession& session = m_controller->session();
    connect(m_ui->btLoad, &QPushButton::clicked, this, &MainWindow::loadClicked);
    connect(m_ui->btLoadImg, &QPushButton::clicked, this, &MainWindow::loadFiguresClicked);
    connect(m_ui->btExam, &QPushButton::clicked, this, &MainWindow::examClicked);
    connect(m_ui->btPractice, &QPushButton::clicked, this, [this, &session] {
        m_controller->run([&session] { session.practise(); });
        m_controller->reportEmptyBank();
    });
    connect(m_ui->cbCalAll, &QCheckBox::clicked, this, [this, &session](bool checked) {
        m_controller->run([&session, checked] { session.setPractisesHardList(checked); });
        m_controller->reportEmptyBank();
    });
    connect(m_ui->btSaveHardList, &QPushButton::clicked, this, [this, &session] {
        m_controller->run([this, &session] {
            if (session.saveHardList())
                m_controller->dialogs().showMessage(QStringLiteral("保存完毕!"));
        });
    });

    m_retryTimer = new QTimer(this);
    m_retryTimer->setObjectName(QStringLiteral("tmRecordRetry"));
    m_retryTimer->setInterval(RetryWaitingMs);
    connect(m_retryTimer, &QTimer::timeout, this, &MainWindow::retryWaitingAnswers);
}

void MainWindow::setDataFolderChoice(const DataFolderChoice& choice)
{
    m_controller->setDataFolderChoice(choice);
}

void MainWindow::showState()
{
    m_ui->cbCalAll->setChecked(m_controller->session().practisesHardList());
}

// The settings are read once the learning record is open; the window is then
// placed for the text it shows.
void MainWindow::applyDisplaySettings()
{
    Theme::apply(Theme::choiceOf(m_controller->session().learningMemory().setting(Settings::Theme)));
    m_controller->applyKeptTextSize();
    // The windows take the new font from a posted event; it must be theirs
    // before the pages show their state and the window is measured for its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_formShown) {
        m_formShown = true;
        m_controller->run([this] {
            // The look and the text size are the record's even when the start fails.
            const auto display = qScopeGuard([this] { applyDisplaySettings(); });
            m_controller->session().startUp();
        });
        m_controller->reportEmptyBank();
        m_retryTimer->start();
        m_controller->keepPlace(this, Settings::MainWindowPlace)->place();
        // The drill's keys start at once: 1 to 4 answer, Enter submits.
        m_questions->focusAnswer();
    }
    QWidget::showEvent(event);
}

// The pages fit their own controls to the text.
void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitMinimumsToText(m_ui->Panel1);
    QWidget::changeEvent(event);
}

// Switching pages from the keyboard passes over the hidden page: Ctrl+Tab
// anywhere on the page control goes round, ← and → on the focused tab bar
// stop at the first and the last tab.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->PageControl1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            return switchPage(!back, true);
        }
    }
    if (watched == m_ui->PageControl1->tabBar() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        if (arrow && key->modifiers() == Qt::NoModifier)
            return switchPage(key->key() == Qt::Key_Right, false);
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::switchPage(bool forward, bool goRound)
{
    const int count = m_ui->PageControl1->count();
    int page = m_ui->PageControl1->currentIndex();
    for (int pass = 1; pass < count; ++pass) {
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

void MainWindow::retryWaitingAnswers()
{
    LearningMemory& memory = m_controller->session().learningMemory();
    if (!memory.hasWorkWaiting())
        return;
    m_controller->run([&memory] {
        memory.retryWaiting();
        memory.startFitIfDue();
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeWithWaitingAnswers())
        QWidget::closeEvent(event);
    else
        event->ignore();
}

bool MainWindow::closeWithWaitingAnswers()
{
    // A note typed a moment ago is kept like the answers.
    m_controller->run([this] { m_controller->session().saveNote(); });
    LearningMemory& memory = m_controller->session().learningMemory();
    UserDialogs& dialogs = m_controller->dialogs();
    enum Choice { Retry, Export, Close };
    for (;;) {
        std::optional<QString> failure;
        bool written = false;
        failure = errorOfHandler([&memory, &written] { written = memory.retryWaiting(); });
        // What the write said was told when it first failed.
        memory.takeNotice();
        if (written)
            return true;
        const QString text = QStringLiteral("有 %1 条答题记录还没有写入学习记录（%2）。")
                                 .arg(memory.waitingAnswers())
                                 .arg(failure.value_or(memory.waitingReason()));
        switch (dialogs.choose(text, {QStringLiteral("重试"), QStringLiteral("导出到其他位置…"), QStringLiteral("仍然退出")},
                               Retry)) {
        case Retry:
            continue;
        case Export: {
            const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                          .filePath(QStringLiteral("未写入的学习记录.db"));
            const std::optional<QString> path = dialogs.chooseFileToSave(suggested);
            if (!path)
                continue;
            if (const std::optional<QString> error
                = errorOfHandler([&memory, &path] { memory.exportWaiting(*path); })) {
                dialogs.showError(*error);
                continue;
            }
            dialogs.showMessage(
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

void MainWindow::loadClicked()
{
    m_controller->run([this] {
        PracticeSession& session = m_controller->session();
        UserDialogs& dialogs = m_controller->dialogs();
        std::optional<QString> chosen = m_openDialog->execute(dialogs);
        if (!chosen)
            return;
        session.prepareDataFolderForWriting();
        const BankImportResult imported = importBankFile(*chosen, session.dataFolder());
        if (!imported) {
            dialogs.showMessage(QStringLiteral("复制文件失败!\n") + imported.failureReason);
            return;
        }
        dialogs.showMessage(QStringLiteral("导入完毕，点击练习开始训练!"));
        session.readImportedBank();
    });
}

void MainWindow::loadFiguresClicked()
{
    m_controller->run([this] {
        PracticeSession& session = m_controller->session();
        UserDialogs& dialogs = m_controller->dialogs();
        const std::optional<QString> folder = dialogs.chooseFolder(m_figureFolder);
        if (!folder)
            return;
        m_figureFolder = *folder;
        session.prepareDataFolderForWriting();
        FigureImportResult result;
        {
            std::unique_ptr<ProgressBox> progress;
            result = FigureImport::importFolder(*folder, session.dataFolder(), [&](qsizetype done, qsizetype total) {
                if (!progress)
                    progress = dialogs.showProgress(QStringLiteral("正在导入图片……"), total);
                return progress->advance(done);
            });
        }
        // The question on show shows its figure before the box is read.
        m_controller->noteFiguresChanged();
        m_controller->run([] {});
        dialogs.showMessage(figureImportReport(result));
    });
}

// The mock exam, modal to this window; its wrong answers can join the hard list.
void MainWindow::examClicked()
{
    m_controller->run([this] {
        PracticeSession& session = m_controller->session();
        UserDialogs& dialogs = m_controller->dialogs();
        auto* exam = new TfrmExam(
            session.bankForExam(), session.dataFolder(), dialogs, m_examSources.value_or(ExamSources::real()),
            [this](const QList<Entry>& entries) { return addExamWrongAnswers(entries); }, this);
        exam->setMockRecorder([this](const ExamSession& sitting) {
            m_controller->run([this, &sitting] {
                PracticeSession& drill = m_controller->session();
                LearningMemory& memory = drill.learningMemory();
                MockRecord mock = mockRecordOf(sitting);
                // The chance the progress page gave the class when the mock began,
                // so that the history shows how the prediction fared.
                mock.startedAtMs = memory.now() - mock.usedMs;
                if (drill.bank())
                    mock.prediction = predictionAt(ReadinessOutline(drill.bank()), memory,
                                                   sitting.paper().plan.examClass, mock.startedAtMs);
                memory.recordMock(mock);
            });
        });
        connect(exam, &TfrmExam::textSizeStepped, this, [this](int steps) { m_controller->stepTextSize(steps); });
        m_controller->keepPlace(exam, Settings::ExamWindowPlace);
        // A record that cannot be read costs the start page its last results, not the exam.
        if (const std::optional<QString> error
            = errorOfHandler([&session, exam] { exam->setMockHistory(session.learningMemory().mocks()); }))
            dialogs.showError(*error);
        exam->setAttribute(Qt::WA_DeleteOnClose);
        exam->setWindowModality(Qt::WindowModal);
        exam->show();
    });
}

qsizetype MainWindow::addExamWrongAnswers(const QList<Entry>& entries)
{
    qsizetype added = 0;
    m_controller->run([this, &entries, &added] { added = m_controller->session().addToHardList(entries); });
    return added;
}
