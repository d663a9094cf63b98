/*
 * Shows how far the learner has come and edits the settings that steer the schedule. A changed
 * setting goes through DrillController::run into LearningMemory, and showState copies the stored
 * values back into the fields with their signals blocked. While the page is visible, showState
 * also calls showReadiness, which works out outline, readiness and charts again when the values
 * they rest on have changed, and then has showPlan draw the days up to the exam. Tool tips and
 * clicks on squares or weak chapters read the results kept from that last computation, so they
 * match what is on the screen.
 */
#include "app/ProgressPage.h"

#include "ui_ProgressPage.h"

#include "app/DrillController.h"
#include "app/widgets/CoverageGrid.h"
#include "app/widgets/ReadinessCharts.h"
#include "app/widgets/TextMinimums.h"
#include "practice/DayPlan.h"
#include "readiness/ExamDayPlan.h"
#include "readiness/ExamResultOf.h"
#include "readiness/MockRecordOf.h"
#include "readiness/PlanText.h"
#include "readiness/ReadinessText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// Builds the message from the counts of a finished import. The main sentence is there in each
// case, while the exam results and the future answers add their part when their count is above
// zero.
QString progressImportReport(const ProgressStore::Merged& merged)
{
    // For 12 answers, 1 mock and 3 favourites this reads "新增 12 条答题记录、1 次模拟考试、3 道收藏题目", zeros
    // included, so an import that brought nothing new still says so.
    QString added = QStringLiteral("新增 %1 条答题记录、%2 次模拟考试、%3 道收藏题目")
                        .arg(merged.answers)
                        .arg(merged.mocks)
                        .arg(merged.favourites);
    if (merged.examResults > 0)
        added += QStringLiteral("、%1 次考试结果").arg(merged.examResults);
    // The finished list goes in for %1 first. By then it holds no place marker of its own, so the
    // next arg still finds the %2 of the damaged-file text.
    QString report = merged.damaged ? QStringLiteral("文件已损坏，导入了其中能读出的记录：%1；约 %2 条答题记录读不出。")
                                          .arg(added)
                                          .arg(merged.lostAnswers)
                                    : QStringLiteral("导入完毕：%1。").arg(added);
    // These answers are counted in the import all the same; the extra line tells the user why the
    // reviews do not follow their dates.
    if (merged.futureAnswers > 0) {
        report
            += QStringLiteral("\n其中 %1 条答题记录的时间晚于现在，复习按现在的时间安排。").arg(merged.futureAnswers);
    }
    return report;
}

} // namespace

// The order matters: the pass labels and the combo box rows must exist before showState is
// registered as a view, since showState and showReadiness address both by index.
ProgressPage::ProgressPage(DrillController& controller, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ProgressPage>())
    , m_controller(controller)
{
    m_ui->setupUi(this);
    // A line for each class, after "还没有答题记录".
    for (const ExamRules& rules : ExamClasses) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbPass") + QLatin1Char(rules.letter));
        label->setWordWrap(true);
        // Counting the labels already made keeps the classes in table order: the first goes to
        // position 1, the second to 2, and the item at position 0 stays on top.
        m_ui->readinessSideLayout->insertWidget(1 + int(m_passLabels.size()), label);
        // showReadiness picks a label by the number of its ExamClass, so the rows of ExamClasses
        // must stand in the order of the enum's values.
        m_passLabels.append(label);
    }
    completeSettings();
    connect(m_ui->btDrillWeak, &QPushButton::clicked, this, &ProgressPage::drillWeakClicked);
    connect(m_ui->btExportProgress, &QPushButton::clicked, this, &ProgressPage::exportClicked);
    connect(m_ui->btImportProgress, &QPushButton::clicked, this, &ProgressPage::importClicked);
    connect(m_ui->btRecordExam, &QPushButton::clicked, this, &ProgressPage::recordExamClicked);
    // The text is made when a square asks for it, from the readiness then held, so the tips need
    // no refresh of their own.
    m_ui->wgCoverage->setToolTipOf([this](int question) { return coverageToolTip(question); });
    connect(m_ui->wgCoverage, &CoverageGrid::questionClicked, this, &ProgressPage::coverageClicked);
    fitToFont();
    m_controller.addView([this] { showState(); });
}

ProgressPage::~ProgressPage() = default;

// Fills the class list and connects the schedule's fields to the learning memory. The handlers
// keep a reference to that memory, so the session must go on using the same object for as long as
// this page lives.
void ProgressPage::completeSettings()
{
    LearningMemory& memory = m_controller.session().learningMemory();
    connect(m_ui->sbRetention, &QSpinBox::valueChanged, this, [this, &memory](int percent) {
        // The field counts whole percent and the memory a fraction: 90 is stored as 0.9, and
        // showState turns it back with qRound(0.9 * 100).
        m_controller.run([&memory, percent] { memory.setRetention(percent / 100.0); });
    });
    connect(m_ui->sbNewPerDay, &QSpinBox::valueChanged, this,
            [this, &memory](int count) { m_controller.run([&memory, count] { memory.setNewPerDay(count); }); });

    // The rows are added before the handler is connected. Adding the first row to an empty combo
    // box makes it the current one, and a connected handler would then store that class over the
    // user's own.
    for (const ExamRules& rules : ExamClasses)
        m_ui->cbExamClass->addItem(rules.name(), QString(QLatin1Char(rules.letter)));
    connect(m_ui->deExamDate, &QDateEdit::dateChanged, this, [this, &memory](QDate date) {
        // The least date stands for none: the edit shows "未设置" there.
        const QString text = date == m_ui->deExamDate->minimumDate() ? QString() : date.toString(Qt::ISODate);
        // A date is stored as ISO text such as "2030-06-01", and no date as an empty text.
        m_controller.run([&memory, text] { memory.setSetting(Settings::ExamDate, text); });
    });
    // Setting the least date fires dateChanged, so the handler above stores the empty text and the
    // button needs no storing code of its own.
    connect(m_ui->btClearExamDate, &QToolButton::clicked, this,
            [this] { m_ui->deExamDate->setDate(m_ui->deExamDate->minimumDate()); });
    connect(m_ui->cbExamClass, &QComboBox::currentIndexChanged, this, [this, &memory](int index) {
        // The letter is stored rather than the row, so the setting does not depend on the order of
        // the list.
        const QString letter = m_ui->cbExamClass->itemData(index).toString();
        m_controller.run([&memory, letter] { memory.setSetting(Settings::ExamClassLetter, letter); });
    });
    connect(m_ui->sbMinutesPerDay, &QSpinBox::valueChanged, this, [this, &memory](int minutes) {
        m_controller.run([&memory, minutes] { memory.setSetting(Settings::MinutesPerDay, minutes); });
    });
    // A spin box hands its focus to its line edit, which a screen reader then names.
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{m_ui->sbRetention, m_ui->sbNewPerDay,
                                                                          m_ui->sbMinutesPerDay, m_ui->deExamDate}) {
        // findChild gives null for a box without a line edit, which is then passed over.
        if (auto* field = box->findChild<QLineEdit*>()) {
            field->setAccessibleName(box->accessibleName());
            field->setAccessibleDescription(box->accessibleDescription());
        }
    }
}

// What the form gives in pixels and must follow the text size.
void ProgressPage::fitToFont()
{
    // Raises the general minimums first; the heights set below are for single widgets that need a
    // measure of their own.
    fitMinimumsToText(this);
    const QFontMetrics metrics = fontMetrics();
    // Room for the three weakest chapters, and no more.
    m_ui->lvWeak->setMaximumHeight(metrics.height() * 4 + 2 * m_ui->lvWeak->frameWidth());
    // From 150 % the two charts stand one above the other, each as wide as
    // the page allows, so that their axes keep their labels.
    m_ui->chartsLayout->setDirection(m_controller.textSize() >= 150 ? QBoxLayout::TopToBottom
                                                                    : QBoxLayout::LeftToRight);
    // From 150 % the plan's labels stand over their fields, so that the
    // column stays as narrow as the weakest chapters' list.
    m_ui->planLayout->setRowWrapPolicy(m_controller.textSize() >= 150 ? QFormLayout::WrapAllRows
                                                                      : QFormLayout::DontWrapRows);
    // The squares of a few chapters stay in sight beside the charts.
    m_ui->saCoverage->setMinimumHeight(metrics.height() * 8);
}

// A font change is what makes the page measure itself again. fitToFont also reads textSize() from
// the controller, so that value has to be the new one by the time this event arrives.
void ProgressPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitToFont();
    QWidget::changeEvent(event);
}

// Copies the stored settings into the fields, then refreshes the readiness if the page can be
// seen. It changes no setting itself.
void ProgressPage::showState()
{
    const LearningMemory& memory = m_controller.session().learningMemory();
    // The blockers last until the function returns. Without them setValue would run the handlers
    // and write the shown value back: a retention of 0.904 shows as 90 and would be stored as 0.9.
    const QSignalBlocker retention(m_ui->sbRetention);
    const QSignalBlocker newPerDay(m_ui->sbNewPerDay);
    const QSignalBlocker examDate(m_ui->deExamDate);
    const QSignalBlocker examClass(m_ui->cbExamClass);
    const QSignalBlocker minutesPerDay(m_ui->sbMinutesPerDay);
    m_ui->sbRetention->setValue(qRound(memory.retention() * 100));
    m_ui->sbNewPerDay->setValue(memory.newPerDay());
    const std::optional<qint64> examDay = examDayOf(memory);
    // With no exam day the edit goes to its least date, the same mark for "none" that the
    // dateChanged handler reads.
    m_ui->deExamDate->setDate(examDay ? QDate::fromJulianDay(*examDay) : m_ui->deExamDate->minimumDate());
    m_ui->btClearExamDate->setEnabled(examDay.has_value());
    // The rows were added in the order of ExamClasses, so the enum's value serves as the row.
    m_ui->cbExamClass->setCurrentIndex(int(examClassOf(memory)));
    m_ui->sbMinutesPerDay->setValue(int(memory.setting(Settings::MinutesPerDay)));
    m_ui->lbMemoryModel->setText(memoryModelText(memory.modelState()));
    m_ui->lbBankChanged->setText(
        bankChangedText(memory.setting(Settings::BankChanged), memory.setting(Settings::BankChangedAt)));
    m_ui->lbBankChanged->setVisible(!m_ui->lbBankChanged->text().isEmpty());
    // Hidden while another page is the current one.
    if (isVisible())
        showReadiness();
}

// Compares the values the readiness rests on with those of the last showing and returns early when
// they are equal. Otherwise it computes outline, readiness and histories, fills the widgets and
// ends with the plan.
void ProgressPage::showReadiness()
{
    const PracticeSession& session = m_controller.session();
    LearningMemory& memory = m_controller.session().learningMemory();
    const QStringList planSettings{memory.setting(Settings::ExamDate), memory.setting(Settings::ExamClassLetter),
                                   QString::number(memory.setting(Settings::MinutesPerDay))};
    // The bank is compared by address. That is sound because m_outlineBank keeps the bank last
    // shown alive, so a newly loaded one cannot get the same address.
    const ReadinessShown now{session.bank().get(), memory.revision(), memory.today(), planSettings, memory.retention()};
    if (m_readinessShown == now)
        return;
    // Forgotten before the work starts and set again at its end: if something below throws, the
    // next call does not take a half-filled page for a current one.
    m_readinessShown.reset();
    // The outline depends on the bank alone, so an answer or a changed setting reuses it, and a
    // new bank replaces it before readinessOf reads it.
    if (m_outlineBank != session.bank()) {
        m_outline = ReadinessOutline(session.bank());
        m_outlineBank = session.bank();
    }
    m_readiness = readinessOf(m_outline, memory);
    const QList<MockPoint> history = mockHistory(memory.mocks());
    const QList<ExamResultPoint> exams = examResultHistory(memory.examResults());
    // Mock exams or real results count too: someone who has imported a mock but has no answers
    // still gets the pass lines.
    const bool any = m_readiness.hasAnswers || !history.isEmpty() || !exams.isEmpty();

    m_ui->lbNoAnswers->setVisible(!any);
    for (const ClassOutlook& outlook : m_readiness.classes) {
        // Texts are emptied when there is nothing to say, so lines from an earlier bank or record
        // do not stay behind.
        QLabel* label = m_passLabels.at(static_cast<int>(outlook.examClass));
        label->setText(any && session.bank() ? passLine(outlook) : QString());
        label->setToolTip(any ? likelyLine(outlook) : QString());
    }

    // The chapters' squares in the order of their numbers, then those of no chapter.
    QList<CoverageGrid::Group> groups;
    // Makes one group of squares. The numbers are positions in the outline, and coverage is
    // indexed by the same positions, so questions and states stay side by side.
    const auto addGroup = [this, &groups](const QString& chapter, const QList<qsizetype>& numbers) {
        CoverageGrid::Group& group
            = groups.emplace_back(CoverageGrid::Group{chapterTitle(chapter, numbers.size()), {}, {}});
        for (const qsizetype number : numbers) {
            group.questions.append(int(number));
            group.states.append(m_readiness.coverage.at(number));
        }
    };
    for (qsizetype chapter = 0; chapter < m_outline.chapters().size(); ++chapter)
        addGroup(m_outline.chapters().at(chapter), m_outline.questionsOf(chapter));
    // An empty chapter name stands for the questions of no chapter; without such questions the
    // group is left out.
    if (!m_outline.unchaptered().isEmpty())
        addGroup(QString(), m_outline.unchaptered());
    m_ui->wgCoverage->setGroups(groups);

    m_ui->chChapters->setChapters(m_readiness.chapters);
    m_ui->chChapters->setAccessibleDescription(chapterBarsDescription(m_readiness.chapters));
    m_ui->chHistory->setHistory(history, exams);
    m_ui->chHistory->setAccessibleDescription(mockHistoryDescription(history, exams));
    // The chapters that cost the most points on the paper of the class sat.
    const ExamClass examClass = examClassOf(memory);
    const bool paperFilled = m_readiness.classes[std::size_t(examClass)].canFill;
    // Without answers there is nothing to rank, so the list stays empty and the drill button is
    // disabled below.
    m_weakest = m_readiness.hasAnswers ? chaptersLosingMost(m_readiness.chapters, examClass) : QList<ChapterState>();
    m_ui->lvWeak->clear();
    // The rows name the points lost when the bank can fill a paper of this class, and otherwise
    // describe the chapter's weakness without them.
    for (const ChapterState& chapter : std::as_const(m_weakest))
        m_ui->lvWeak->addItem(paperFilled ? pointsLostLine(chapter, examClass) : weakLine(chapter));
    m_ui->btDrillWeak->setEnabled(!m_weakest.isEmpty());
    showPlan(memory);
    // Remembered only now that all widgets are filled, which is what the early return above relies
    // on.
    m_readinessShown = now;
}

// Shows the plan up to the exam day, or today's line when there is none. It reads m_outline, so
// showReadiness must have brought that up to date first.
void ProgressPage::showPlan(const LearningMemory& memory)
{
    const TodayPlan today = m_controller.session().todayPlan();
    // A plan needs both an exam day still to be planned for and a bank to take the questions from.
    const bool planned = today.state == TodayPlan::State::Planned && m_controller.session().bank();
    ExamDayPlan plan;
    const int minutes = int(memory.setting(Settings::MinutesPerDay));
    if (planned) {
        const PlanSettings settings{today.examDay,      examClassOf(memory), minutes, memory.secondsPerQuestion(),
                                    memory.retention(), memory.todayCounts()};
        plan = examDayPlanOf(m_outline, readinessRecordOf(memory), settings);
        m_ui->lbPlanChance->setText(examDayChanceLine(plan, today.examDay, settings.examClass));
    } else {
        m_ui->lbPlanChance->setText(todayLine(today));
    }
    m_ui->lbPlanChance->setVisible(!m_ui->lbPlanChance->text().isEmpty());
    m_ui->lbPlanShort->setText(planned ? planShortLine(plan, minutes) : QString());
    m_ui->lbPlanShort->setVisible(!m_ui->lbPlanShort->text().isEmpty());
    // Without a plan this hands over an empty list of days, which clears the bars of an earlier
    // plan before the chart is hidden. The minutes are turned into questions by the learner's own
    // seconds per question.
    m_ui->chWorkload->setPlan(plan.days, DayPlan::questionsIn(minutes, memory.secondsPerQuestion()), minutes);
    m_ui->chWorkload->setAccessibleDescription(workloadDescription(plan.days));
    m_ui->chWorkload->setVisible(planned);
}

// Gathers the facts of one question from the last readiness and from the memory. A number outside
// the outline or the coverage gives an empty text, hence no tip.
QString ProgressPage::coverageToolTip(int question) const
{
    const QList<ReadinessOutline::Question>& questions = m_outline.questions();
    if (question < 0 || question >= questions.size() || question >= m_readiness.coverage.size())
        return QString();
    const LearningMemory& memory = m_controller.session().learningMemory();
    QuestionFacts facts;
    facts.code = questions.at(question).code;
    facts.coverage = m_readiness.coverage.at(question);
    facts.chance = m_readiness.chance.at(question);
    // A question without a memory record keeps the default stability and due day of QuestionFacts.
    const auto record = memory.memory().constFind(facts.code);
    if (record != memory.memory().cend()) {
        facts.stability = record->stability;
        facts.dueDay = record->dueDay;
    }
    facts.recall = m_readiness.recall.at(question);
    // Reading the last five answers can fail. The error then becomes the last line of the tip, and
    // the facts already gathered are still shown.
    if (const std::optional<QString> error = errorOfHandler([&] {
            for (const AnswerRecord& answer : memory.lastAnswers(facts.code, 5))
                facts.lastRight.append(answer.correct);
        })) {
        return questionToolTip(facts) + u'\n' + *error;
    }
    return questionToolTip(facts);
}

// Hands over the bank entry of the square rather than its position, after checking the position
// against the outline.
void ProgressPage::coverageClicked(int question)
{
    if (question < 0 || question >= m_outline.questions().size())
        return;
    m_controller.showQuestion(m_outline.questions().at(question).entry);
}

// The first chapter of the list is the one that costs the most points, as showReadiness ordered
// it.
void ProgressPage::drillWeakClicked()
{
    if (!m_weakest.isEmpty())
        m_controller.drillChapter(m_weakest.constFirst().chapter);
}

// Runs inside the controller's run, as the export may throw; the message that names the file is
// reached only when exportTo has returned.
void ProgressPage::exportClicked()
{
    m_controller.run([this] {
        UserDialogs& dialogs = m_controller.dialogs();
        const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                      .filePath(QStringLiteral("学习记录.db"));
        const std::optional<QString> path = dialogs.chooseFileToSave(suggested);
        if (!path)
            return;
        m_controller.session().learningMemory().exportTo(*path);
        dialogs.showMessage(QStringLiteral("学习记录已导出到“%1”。").arg(QDir::toNativeSeparators(*path)));
    });
}

// Merges another learning record into this one, with a progress box that can stop it. A cancelled
// file dialog ends it without a word.
void ProgressPage::importClicked()
{
    m_controller.run([this] {
        UserDialogs& dialogs = m_controller.dialogs();
        const std::optional<QString> path = dialogs.chooseFileToOpen(QString());
        if (!path)
            return;
        std::unique_ptr<ProgressBox> box;
        // The box is made at the first report, since the total is not known earlier. What advance
        // returns goes back to the import as its sign to go on or stop.
        const WorkProgress progress = [&dialogs, &box](qint64 done, qint64 total) {
            if (!box)
                box = dialogs.showProgress(QStringLiteral("正在导入学习记录……"), total);
            return box->advance(done);
        };
        try {
            const ProgressStore::Merged merged = m_controller.session().learningMemory().importFrom(*path, progress);
            // The box goes before the message appears, so that the two modal windows do not stand
            // over each other; the cancelled case does the same.
            box.reset();
            dialogs.showMessage(progressImportReport(merged));
        } catch (const WorkCancelled&) {
            box.reset();
            dialogs.showMessage(QStringLiteral("导入已取消，学习记录没有改变。"));
        }
    });
}

// Asks for the result of a real exam and stores it. The entry is checked before it is recorded, so
// one with a problem never reaches the memory.
void ProgressPage::recordExamClicked()
{
    m_controller.run([this] {
        UserDialogs& dialogs = m_controller.dialogs();
        LearningMemory& memory = m_controller.session().learningMemory();
        // The day comes from the memory's clock, the same one the schedule uses, and is also the
        // day the entry is checked against.
        const QDate today = QDateTime::fromMSecsSinceEpoch(memory.now()).date();
        // Today, and the class of the last result recorded (a second try), or A.
        ExamResultEntry suggested{today, ExamClass::A, 0, true};
        if (!memory.examResults().isEmpty()) {
            const QString& last = memory.examResults().constLast().examClass;
            // The stored class is a text. One that matches no letter leaves the suggestion at A.
            for (const ExamRules& rules : ExamClasses) {
                if (last == QLatin1Char(rules.letter))
                    suggested.examClass = rules.examClass;
            }
        }
        const std::optional<ExamResultEntry> entry = dialogs.askExamResult(suggested);
        if (!entry)
            return;
        if (const QString problem = examResultProblem(*entry, today); !problem.isEmpty()) {
            dialogs.showError(problem);
            return;
        }
        // False means that the same result was there before; the user is told, since nothing on
        // the page would change.
        if (!memory.recordExamResult(examResultRecordOf(*entry)))
            dialogs.showMessage(QStringLiteral("这次考试的结果已经记录过了。"));
    });
}
