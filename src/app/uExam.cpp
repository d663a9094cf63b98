#include "app/uExam.h"

#include "ui_uExam.h"

#include "app/ExamPlanText.h"
#include "app/HandlerError.h"
#include "app/PaperPdf.h"
#include "app/TextSizeKeys.h"
#include "app/Theme.h"
#include "app/ThemeColours.h"
#include "app/UserDialogs.h"
#include "app/WindowFont.h"
#include "app/widgets/AnswerWidgetSwap.h"
#include "app/widgets/DrillKeys.h"
#include "app/widgets/MemoText.h"
#include "app/widgets/TextMinimums.h"
#include "bank/FigureName.h"
#include "bank/TextDecoding.h"
#include "exam/PaperNumber.h"
#include "files/IoError.h"
#include "files/ReplacingFileWriter.h"
#include "readiness/LastResultsText.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <utility>

namespace {

// How many of the last mocks of a class the start page lists.
constexpr qsizetype LastResultsShown = 5;

// How often the time left is read: often enough that the seconds shown never
// lag behind by a whole second.
constexpr int TimerIntervalMs = 250;

// A row of the review shows the beginning of a long text: the whole of one
// a million characters long would cost the list seconds to measure.
QString rowText(const QString& text)
{
    constexpr qsizetype Shown = 300;
    return text.size() <= Shown ? text : text.left(Shown) + u'…';
}

QString answerLetters(AnswerSet answers)
{
    return answers.isEmpty() ? QStringLiteral("未答") : answers.letters();
}

// Twice the window's text, bold.
void setBig(QLabel* label, const QFont& windowFont)
{
    QFont font = windowFont;
    font.setPixelSize(2 * (windowFont.pixelSize() > 0 ? windowFont.pixelSize() : FormTextPixels));
    font.setBold(true);
    label->setFont(font);
}

} // namespace

TfrmExam::TfrmExam(std::shared_ptr<const Bank> bank, const QString& dataFolder, UserDialogs& dialogs,
                   ExamSources sources, HardListAdder addToHardList, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmExam>())
    , m_dialogs(dialogs)
    , m_figuresFolder(FigureName::figuresFolder(dataFolder))
    , m_addToHardList(std::move(addToHardList))
    , m_clock(std::move(sources.clock))
    , m_random(sources.seed)
    , m_pool(std::move(bank))
{
    m_ui->setupUi(this);
    addClassButtons();
    fitToFont();
    addTextSizeKeys(this, [this](int steps) { Q_EMIT textSizeStepped(steps); });

    m_radios = {m_ui->rbExamA, m_ui->rbExamB, m_ui->rbExamC, m_ui->rbExamD};
    m_checks = {m_ui->cbExamA, m_ui->cbExamB, m_ui->cbExamC, m_ui->cbExamD};
    for (int position = 0; position < 4; ++position) {
        connect(m_radios[position], &QAbstractButton::clicked, this,
                [this, position] { choiceClicked(position, true); });
        connect(m_checks[position], &QAbstractButton::clicked, this,
                [this, position](bool ticked) { choiceClicked(position, ticked); });
    }
    connect(m_ui->answerCard, &AnswerCard::questionChosen, this, &TfrmExam::cardClicked);
    connect(m_ui->btStartExam, &QPushButton::clicked, this, &TfrmExam::btStartExamClick);
    connect(m_ui->btStartNumbered, &QPushButton::clicked, this, &TfrmExam::btStartNumberedClick);
    connect(m_ui->edPaperNumber, &QLineEdit::returnPressed, this, &TfrmExam::btStartNumberedClick);
    connect(m_ui->btPrintPaper, &QPushButton::clicked, this, &TfrmExam::btPrintPaperClick);
    connect(m_ui->btExamLast, &QPushButton::clicked, this, &TfrmExam::btExamLastClick);
    connect(m_ui->btExamNext, &QPushButton::clicked, this, &TfrmExam::btExamNextClick);
    connect(m_ui->btHandIn, &QPushButton::clicked, this, &TfrmExam::btHandInClick);
    connect(m_ui->btAddWrongToHardList, &QPushButton::clicked, this, &TfrmExam::btAddWrongToHardListClick);
    connect(m_ui->btCloseExam, &QPushButton::clicked, this, &QWidget::close);
    // Nothing is judged before the hand-in, so Enter goes on to the next question.
    new DrillKeys(this,
                  {
                      .answer = [this](int slot) -> QAbstractButton* {
                          const bool multiple = m_session && m_session->current().isMultiple();
                          return (multiple ? m_checks : m_radios)[slot - 1];
                      },
                      .next = m_ui->btExamNext,
                      .previous = m_ui->btExamLast,
                      .enterDefault = m_ui->btExamNext,
                      .isOnShow = [this] { return m_ui->pgExamPages->currentWidget() == m_ui->pgPaper; },
                      .escapeCloses = true,
                  });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmExam"));
    m_timer->setInterval(TimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmExam::tmExamTimer);

    m_ui->lstReview->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->lstReview->header()->setStretchLastSection(true);
    m_ui->pgExamPages->setCurrentWidget(m_ui->pgStart);
    Theme::whenPaletteChanges(this, [this] { showResultColours(); });
    showExamState();
}

TfrmExam::~TfrmExam() = default;

void TfrmExam::fitToFont()
{
    fitMinimumsToText(this);
    for (QLabel* label : {m_ui->lbTimeLeft, m_ui->lbScore, m_ui->lbVerdict})
        setBig(label, font());
    // The number, code and paper number fields are as wide as the form makes
    // them at the form's text, and grow with the text.
    fitMaximumWidthsToText({m_ui->edExamNo, m_ui->edExamCode, m_ui->edPaperNumber});
    fitFieldsToText();
}

// The number and the code are shown whole, up to twice the width of a code
// of the national bank (a longer one scrolls in its field).
void TfrmExam::fitFieldsToText()
{
    for (QLineEdit* field : {m_ui->edExamNo, m_ui->edExamCode}) {
        const QMargins frame = field->contentsMargins() + field->textMargins();
        const int room = frame.left() + frame.right() + fontMetrics().averageCharWidth() * 2;
        const int widest = fontMetrics().horizontalAdvance(field == m_ui->edExamNo ? QStringLiteral("90/90")
                                                                                   : QStringLiteral("MC0000"));
        const int text = std::clamp(fontMetrics().horizontalAdvance(field->text()), widest, 2 * widest);
        field->setMinimumWidth(text + room);
        field->setMaximumWidth(std::max(field->maximumWidth(), text + room));
    }
}

void TfrmExam::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QDialog::changeEvent(event);
}

// One radio button a class, "rbClassA" for class A, the first one chosen;
// they come first in the tab order.
void TfrmExam::addClassButtons()
{
    auto* layout = static_cast<QBoxLayout*>(m_ui->gbClass->layout());
    QWidget* previous = nullptr;
    for (const ExamRules& rules : ExamClasses) {
        auto* button = new QRadioButton(rules.name(), m_ui->gbClass);
        button->setObjectName(QStringLiteral("rbClass") + QLatin1Char(rules.letter));
        button->setChecked(m_classButtons.isEmpty());
        layout->insertWidget(int(m_classButtons.size()), button);
        connect(button, &QRadioButton::clicked, this, &TfrmExam::rbClassClick);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
        m_classButtons.append(button);
    }
    setTabOrder(previous, m_ui->btStartExam);
    setTabOrder(m_ui->btStartExam, m_ui->edPaperNumber);
    setTabOrder(m_ui->edPaperNumber, m_ui->btStartNumbered);
    setTabOrder(m_ui->btStartNumbered, m_ui->btPrintPaper);
    setTabOrder(m_ui->btPrintPaper, m_ui->lvLastResults);
}

void TfrmExam::setMockHistory(QList<MockRecord> mocks)
{
    m_mockHistory = std::move(mocks);
    runHandler([] {});
}

ExamClass TfrmExam::chosenClass() const
{
    for (qsizetype i = 0; i < m_classButtons.size(); ++i) {
        if (m_classButtons.at(i)->isChecked())
            return ExamClasses[std::size_t(i)].examClass;
    }
    return ExamClasses.front().examClass;
}

// Runs a handler's work and then shows the exam's state; the error of the
// work (a printed paper that could not be written, memory run out), or of
// recording the mock, goes to the error box. The figures are read without
// throwing.
template <typename Work>
void TfrmExam::runHandler(Work work)
{
    std::optional<QString> error = errorOfHandler(work);
    if (m_session && m_session->isHandedIn() && !m_mockRecorded) {
        m_mockRecorded = true;
        const std::optional<QString> recorded
            = m_recordMock ? errorOfHandler([this] { m_recordMock(*m_session); }) : std::nullopt;
        if (!error)
            error = recorded;
    }
    const std::optional<QString> shown = errorOfHandler([this] { showExamState(); });
    if (!error)
        error = shown;
    if (error)
        m_dialogs.showError(*error);
}

// The one path from the exam's state to the window: the plan before the
// start, the question on show and the time while the paper is sat, the
// result once it is handed in.
void TfrmExam::showExamState()
{
    if (!m_session) {
        showPlan();
    } else if (m_session->isHandedIn()) {
        showResult();
    } else {
        m_ui->pgExamPages->setCurrentWidget(m_ui->pgPaper);
        showQuestion();
        showTimeLeft();
    }
}

void TfrmExam::rbClassClick()
{
    runHandler([] {});
}

void TfrmExam::showPlan()
{
    const ExamPlan shown = plan();
    m_ui->lbPlan->setText(examPlanText(shown));
    m_ui->btStartExam->setEnabled(shown.canStart());
    m_ui->btPrintPaper->setEnabled(shown.canStart());
    showLastResults();
}

void TfrmExam::showLastResults()
{
    const ExamClass chosen = chosenClass();
    m_ui->lbLastResults->setText(QStringLiteral("%1最近的模拟考试（最多 %2 次，最新的在前）：")
                                     .arg(ExamRules::of(chosen).name())
                                     .arg(LastResultsShown));
    m_ui->lvLastResults->clear();
    m_ui->lvLastResults->addItems(lastResultLines(m_mockHistory, chosen, LastResultsShown));
}

void TfrmExam::btStartExamClick()
{
    runHandler([this] {
        const ExamPlan chosen = plan();
        if (!chosen.canStart() || m_session)
            return;
        startPaper(m_pool.draw(chosen, m_random));
    });
}

// "按试卷编号考试": the paper printed with that number, of the class the
// number says, sat and scored here.
void TfrmExam::btStartNumberedClick()
{
    runHandler([this] {
        if (m_session)
            return;
        const std::optional<quint32> number = PaperNumber::parse(m_ui->edPaperNumber->text());
        if (!number) {
            m_dialogs.showError(QStringLiteral("试卷编号是印在试卷上的 9 位数字，例如 123456789。"));
            return;
        }
        const ExamClass examClass = PaperNumber::classOf(*number);
        m_classButtons.at(qsizetype(examClass))->setChecked(true);
        if (!plan().canStart())
            return;
        startPaper(m_pool.drawNumbered(*number));
    });
}

void TfrmExam::startPaper(ExamPaper paper)
{
    if (paper.questions.isEmpty())
        return;
    const QString name = paper.plan.rules.name();
    const quint32 number = paper.number;
    m_session = std::make_unique<ExamSession>(std::move(paper), m_clock);
    setWindowTitle(number != 0 ? QStringLiteral("模拟考试 - %1 - 试卷编号 %2").arg(name).arg(number)
                               : QStringLiteral("模拟考试 - %1").arg(name));
    m_ui->answerCard->setCount(int(m_session->count()));
    m_timer->start();
    // The paper opens with the focus on the first answer, where the keys answer it.
    showExamState();
    (m_session->current().isMultiple() ? m_checks : m_radios)[0]->setFocus();
}

// "打印试卷…": a new paper of the class chosen, as a PDF file written whole
// or not at all.
void TfrmExam::btPrintPaperClick()
{
    runHandler([this] {
        if (!plan().canStart())
            return;
        const ExamPaper paper = m_pool.drawNumbered(PaperNumber::next(chosenClass(), m_random));
        if (paper.questions.isEmpty())
            return;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const std::optional<QString> path = m_dialogs.chooseFileToSave(QDir(folder).filePath(paperFileName(paper)));
        if (!path)
            return;
        // Laid out and painted behind a box with "取消" once it takes more than a moment.
        std::unique_ptr<ProgressBox> box;
        const std::optional<QByteArray> pdf
            = paperPdf(paper, m_figuresFolder, font(), [this, &box](qint64 done, qint64 total) {
                  if (!box)
                      box = m_dialogs.showProgress(QStringLiteral("正在生成试卷……"), total);
                  return box->advance(done);
              });
        box.reset();
        if (!pdf)
            return;
        ReplacingFileWriter writer(*path);
        writer.write(*pdf);
        writer.commit();
        m_dialogs.showMessage(
            QStringLiteral("试卷已存为“%1”，试卷编号 %2。用这个编号“按试卷编号考试”，可以在这里做同一份试卷并评分。")
                .arg(QDir::toNativeSeparators(*path))
                .arg(paper.number));
    });
}

void TfrmExam::btExamLastClick()
{
    runHandler([this] {
        if (!isSitting())
            return;
        m_session->stepBack();
    });
}

void TfrmExam::btExamNextClick()
{
    runHandler([this] {
        if (!isSitting())
            return;
        m_session->stepForward();
    });
}

void TfrmExam::cardClicked(int index)
{
    runHandler([this, index] {
        if (!isSitting())
            return;
        m_session->goTo(index);
    });
}

void TfrmExam::choiceClicked(int position, bool ticked)
{
    runHandler([this, position, ticked] {
        if (!isSitting())
            return;
        if (m_session->current().isMultiple())
            m_session->setTicked(position, ticked);
        else
            m_session->select(position);
    });
}

void TfrmExam::showQuestion()
{
    const ExamSession& session = *m_session;
    const PaperQuestion& question = session.current();
    const ExamPaper& paper = session.paper();
    const qsizetype index = session.currentIndex();

    m_ui->edExamNo->setText(session.numberText());
    m_ui->edExamCode->setText(paper.text(question.question.code));
    fitFieldsToText();
    m_ui->lbExamKind->setText(question.isMultiple() ? QStringLiteral("多选题（选出全部正确答案）")
                                                    : QStringLiteral("单选题"));
    const QString questionText = paper.text(question.question.text);
    if (m_ui->mmExamQuestion->toPlainText() != questionText)
        setMemoText(*m_ui->mmExamQuestion, questionText);
    // The figure is read when its question comes on show, not at every answer.
    if (m_figureIndex != index) {
        m_figureIndex = index;
        m_ui->imgExamFigure->showFigure(m_figuresFolder, question.question.figureName());
    }

    const AnswerSet chosen = session.chosen(index);
    for (int position = 0; position < 4; ++position) {
        QAbstractButton* shown = question.isMultiple() ? m_checks[position] : m_radios[position];
        QAbstractButton* hidden = question.isMultiple() ? m_radios[position] : m_checks[position];
        hidden->setChecked(false);
        showAnswer(*shown, paper.text(question.shownAnswer(position)));
        shown->setChecked(chosen.contains(position));
        swapAnswerWidget(shown, hidden);
    }

    m_ui->btExamLast->setEnabled(session.canStepBack());
    m_ui->btExamNext->setEnabled(session.canStepForward());
    for (int i = 0; i < m_ui->answerCard->count(); ++i)
        m_ui->answerCard->setAnswered(i, session.isAnswered(i));
    m_ui->answerCard->setCurrent(int(index));
}

void TfrmExam::showTimeLeft()
{
    m_ui->lbTimeLeft->setText(m_session->remainingText());
}

void TfrmExam::tmExamTimer()
{
    runHandler([this] {
        // A hand-in by the clock settles what an open question asks.
        if (isSitting() && m_session->tick())
            m_dialogs.dismissQuestions();
    });
}

void TfrmExam::btHandInClick()
{
    runHandler([this] {
        if (!isSitting())
            return;
        const qsizetype unanswered = m_session->unansweredCount();
        if (unanswered > 0 && !m_dialogs.ask(QStringLiteral("还有 %1 道题没有作答，确定交卷吗？").arg(unanswered))) {
            return;
        }
        // The time may have run out while the question was open: then the
        // paper is in already, and handIn() gives that result.
        m_session->handIn();
    });
}

void TfrmExam::reject()
{
    if (isSitting()) {
        bool leave = false;
        runHandler([this, &leave] {
            leave = m_dialogs.ask(QStringLiteral("考试还没有交卷，关闭窗口将放弃这次考试。确定关闭吗？"));
        });
        if (!leave)
            return;
        m_timer->stop();
    }
    QDialog::reject();
}

void TfrmExam::showResult()
{
    m_timer->stop();
    if (m_resultShown)
        return;
    m_resultShown = true;
    const ExamResult& result = m_session->result();

    m_ui->lbTimeLeft->setText(m_session->remainingText());
    m_ui->lbScore->setText(QStringLiteral("%1 / %2").arg(result.right).arg(result.total));
    m_ui->lbVerdict->setText(result.passed() ? QStringLiteral("合格") : QStringLiteral("不合格"));
    QString used
        = QStringLiteral("用时 %1（合格线 %2 题）").arg(ExamClock::minutesSeconds(result.usedMs)).arg(result.passMark);
    if (result.timeRanOut)
        used += QStringLiteral("，时间到，已自动交卷");
    m_ui->lbTimeUsed->setText(used);
    m_ui->sectionChart->setSections(result.sections, result.encoding);
    fillReview();
    showResultColours();
    m_ui->btAddWrongToHardList->setEnabled(!result.wrongEntries.isEmpty());
    m_ui->pgExamPages->setCurrentWidget(m_ui->pgResult);
}

// One row a question, its four answers below it: "✓" where an answer was
// chosen and where a right answer stands.
void TfrmExam::fillReview()
{
    const ExamPaper& paper = m_session->paper();
    const ExamResult& result = m_session->result();
    m_ui->lstReview->clear();
    for (const ExamReviewItem& item : result.review) {
        const PaperQuestion& question = paper.questions.at(item.number - 1);
        auto* row = new QTreeWidgetItem(m_ui->lstReview);
        row->setText(0, QString::number(item.number));
        row->setText(1, paper.text(item.code));
        row->setText(2, answerLetters(item.chosen));
        row->setText(3, item.right.letters());
        row->setText(4, item.isRight() ? QStringLiteral("对") : QStringLiteral("错"));
        row->setText(5, rowText(paper.text(question.question.text)));
        for (int position = 0; position < 4; ++position) {
            auto* answer = new QTreeWidgetItem(row);
            answer->setText(0, QString(QChar(u'A' + position)));
            answer->setText(2, item.chosen.contains(position) ? QStringLiteral("✓") : QString());
            answer->setText(3, item.right.contains(position) ? QStringLiteral("✓") : QString());
            answer->setText(5, rowText(paper.text(question.shownAnswer(position))));
        }
    }
}

// The verdict in the colour of a pass or a fail, the rows of wrong answers in
// that of a fail, for the palette of now: again at each change of theme.
void TfrmExam::showResultColours()
{
    if (!m_resultShown)
        return;
    const ThemeColours colours = ThemeColours::forPalette(palette());
    const ExamResult& result = m_session->result();
    QPalette verdictPalette = m_ui->lbVerdict->palette();
    verdictPalette.setColor(QPalette::WindowText, result.passed() ? colours.right : colours.wrong);
    m_ui->lbVerdict->setPalette(verdictPalette);
    const int rows = std::min(m_ui->lstReview->topLevelItemCount(), int(result.review.size()));
    for (int i = 0; i < rows; ++i) {
        if (result.review.at(i).isRight())
            continue;
        QTreeWidgetItem* row = m_ui->lstReview->topLevelItem(i);
        for (int column = 0; column < m_ui->lstReview->columnCount(); ++column)
            row->setForeground(column, colours.wrong);
    }
}

void TfrmExam::btAddWrongToHardListClick()
{
    runHandler([this] {
        if (!m_session || !m_session->isHandedIn())
            return;
        const qsizetype added = m_addToHardList(m_session->result().wrongEntries);
        if (added == 0) {
            m_dialogs.showMessage(QStringLiteral("错题都已在易错题中，没有新加入的题。"));
        } else {
            m_dialogs.showMessage(QStringLiteral("已将 %1 道错题加入易错题，点击“保存易错列表”保存。").arg(added));
        }
    });
}
