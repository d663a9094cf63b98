/*
 * Puts the program's questions to the user as modal Qt windows and hands the answers back as plain
 * values. Apart from the progress box, each dialog lives on the stack of its method, which blocks
 * in exec() until the user is done; a cancelled file, folder or exam dialog comes back as an empty
 * optional. The yes/no questions are also listed in m_openQuestions while open, so that
 * dismissQuestions can end them from code running inside their event loop. The progress box
 * belongs to the caller instead, who drives it with advance and closes it by destroying it.
 */
#include "app/QtUserDialogs.h"

#include "app/AppIdentity.h"
#include "exam/ExamClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// One text and one "OK" button, which Enter and Esc both press. The text is
// wrapped at half the screen's width.
class MessageDialog : public QDialog
{
public:
    // Measures the text as a single line and wraps it only when that is too wide. On a screen with
    // 1920 pixels available the limit is 960: a text of 300 keeps its natural width, one of 1200
    // is set to 960 and wrapped.
    explicit MessageDialog(const QString& text)
    {
        setObjectName(QStringLiteral("MessageDialog"));
        setWindowTitle(applicationTitle());
        setModal(true);

        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("messageText"));
        // Plain text keeps characters such as "<" in a file name from being read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen a fixed width takes the place of the half.
        const int halfScreen = screen ? screen->availableGeometry().width() / 2 : 640;
        const int textWidth = label->fontMetrics().horizontalAdvance(text);
        if (textWidth > halfScreen) {
            label->setWordWrap(true);
            label->setFixedWidth(halfScreen);
        }

        m_ok = new QPushButton(QStringLiteral("OK"), this);
        m_ok->setObjectName(QStringLiteral("okButton"));
        m_ok->setDefault(true);
        // Esc and the window's close button arrive here too, since reject() clicks this button;
        // exec() then returns Accepted in these cases as well.
        connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_ok);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        // The window takes the size its contents ask for and cannot be resized by hand.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(label);
        layout->addLayout(buttons);
    }

    // Esc presses the one button, as Enter does.
    void reject() override { m_ok->click(); }

private:
    QPushButton* m_ok = nullptr;
};

// Work of more steps than this shows its box at once.
constexpr qsizetype ManySteps = 100;
// Work of fewer steps shows its box once it has taken this long.
constexpr int MomentMs = 500;

// Adapts QProgressDialog to ProgressBox. The dialog is a member, so destroying the box removes it
// from the screen.
class QtProgressBox : public ProgressBox
{
public:
    // QProgressDialog counts in int, so a larger total is cut to INT_MAX: 5,000,000,000 steps
    // become a range up to 2,147,483,647.
    QtProgressBox(const QString& text, qsizetype total)
        : m_dialog(text, QStringLiteral("取消"), 0, int(std::min<qsizetype>(total, INT_MAX)))
    {
        m_dialog.setObjectName(QStringLiteral("ProgressDialog"));
        m_dialog.setWindowTitle(applicationTitle());
        // Nothing else is clicked while the work runs.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Reaching the maximum must neither hide nor rewind the box; its end is left to the owner.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // The limit itself counts as few: 100 steps wait for MomentMs, 101 show the box at once.
        m_dialog.setMinimumDuration(total > ManySteps ? 0 : MomentMs);
        // Esc that reaches the box itself, not its shortcut, cancels as well.
        QObject::connect(&m_dialog, &QDialog::rejected, &m_dialog, &QProgressDialog::cancel);
        // Setting the least value starts the dialog's measuring of the time that the minimum
        // duration is compared with.
        m_dialog.setValue(0);
        if (total > ManySteps)
            m_dialog.show();
    }

    // A modal box that is shown handles the events waiting, its "取消" among them.
    bool advance(qsizetype done) override
    {
        // Counts beyond the cut maximum stay at the full bar instead of overflowing int.
        m_dialog.setValue(int(std::min<qsizetype>(done, m_dialog.maximum())));
        // Read after setValue, so that a click on "取消" handled during that call already counts in
        // this step.
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// The result of a real exam: the date, the class, and the score or, when it
// is not known, whether it was passed.
class ExamResultDialog : public QDialog
{
public:
    // Builds the fields, sets the suggested values and only then connects the signals; the two
    // follow methods are called once by hand to bring the fields in line.
    explicit ExamResultDialog(const ExamResultEntry& suggested)
    {
        setObjectName(QStringLiteral("ExamResultDialog"));
        setWindowTitle(applicationTitle());
        setModal(true);

        const QDate today = QDate::currentDate();
        m_date = new QDateEdit(this);
        m_date->setObjectName(QStringLiteral("deExamDate"));
        m_date->setAccessibleName(QStringLiteral("考试日期"));
        m_date->setAccessibleDescription(QStringLiteral("参加考试的日期，最晚是今天"));
        m_date->setCalendarPopup(true);
        m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_date->setMaximumDate(today);
        // An invalid or future suggestion is replaced by today, the latest date the field accepts.
        m_date->setDate(suggested.date.isValid() && suggested.date <= today ? suggested.date : today);

        m_class = new QComboBox(this);
        m_class->setObjectName(QStringLiteral("cbExamClass"));
        m_class->setAccessibleName(QStringLiteral("考试类别"));
        for (const ExamRules& rules : ExamClasses)
            m_class->addItem(rules.name());
        // The class's numeric value is used as the row, so the rows must keep the order of
        // ExamClasses.
        m_class->setCurrentIndex(static_cast<int>(suggested.examClass));

        m_score = new QSpinBox(this);
        m_score->setObjectName(QStringLiteral("sbExamScore"));
        m_score->setAccessibleName(QStringLiteral("考试分数"));
        m_score->setAccessibleDescription(QStringLiteral("答对的题数"));
        m_score->setSuffix(QStringLiteral(" 分"));
        m_scoreRange = new QLabel(this);
        m_scoreRange->setObjectName(QStringLiteral("lbExamScoreRange"));

        m_unknown = new QCheckBox(QStringLiteral("不知道分数"), this);
        m_unknown->setObjectName(QStringLiteral("cbScoreUnknown"));
        m_unknown->setAccessibleDescription(QStringLiteral("只知道是否通过时选它"));
        // Two radio buttons with the same parent exclude each other, so no button group is needed.
        m_passed = new QRadioButton(QStringLiteral("通过"), this);
        m_passed->setObjectName(QStringLiteral("rbExamPassed"));
        m_failed = new QRadioButton(QStringLiteral("未通过"), this);
        m_failed->setObjectName(QStringLiteral("rbExamFailed"));
        (suggested.passed ? m_passed : m_failed)->setChecked(true);
        // A suggestion without a score opens the dialog with the score marked unknown.
        m_unknown->setChecked(!suggested.score.has_value());

        auto* buttons = new QDialogButtonBox(this);
        buttons->setObjectName(QStringLiteral("examResultButtons"));
        QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("okButton"));
        ok->setDefault(true);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("cancelButton"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* form = new QFormLayout;
        // Adds a labelled row. The label's buddy is the field even when a whole layout stands
        // beside it, so the score's label still belongs to the spin box and not to the range text.
        const auto row = [this, form](const QString& text, QWidget* field, QLayout* beside = nullptr) {
            auto* label = new QLabel(text, this);
            label->setBuddy(field);
            if (beside)
                form->addRow(label, beside);
            else
                form->addRow(label, field);
        };
        row(QStringLiteral("考试日期"), m_date);
        row(QStringLiteral("类别"), m_class);
        auto* scoreLine = new QHBoxLayout;
        scoreLine->addWidget(m_score);
        scoreLine->addWidget(m_scoreRange);
        scoreLine->addStretch();
        row(QStringLiteral("分数"), m_score, scoreLine);
        auto* outcome = new QHBoxLayout;
        outcome->addWidget(m_passed);
        outcome->addWidget(m_failed);
        outcome->addStretch();
        // The check box takes the label's place, with the two outcomes beside it.
        form->addRow(m_unknown, outcome);
        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addLayout(form);
        layout->addWidget(buttons);

        // A spin box hands its focus to its line edit, which a screen reader then names.
        for (QAbstractSpinBox* box :
             {static_cast<QAbstractSpinBox*>(m_date), static_cast<QAbstractSpinBox*>(m_score)}) {
            if (auto* field = box->findChild<QLineEdit*>()) {
                field->setAccessibleName(box->accessibleName());
                field->setAccessibleDescription(box->accessibleDescription());
            }
        }
        connect(m_class, &QComboBox::currentIndexChanged, this, [this] { followClass(); });
        connect(m_unknown, &QCheckBox::toggled, this, [this] { followUnknown(); });
        // The range has to be set before the score: a new spin box ends at 99, so a suggested 100
        // would be cut to 99.
        followClass();
        m_score->setValue(suggested.score.value_or(0));
        followUnknown();
    }

    // Reads the fields as they stand; meant to be called after the dialog was accepted.
    ExamResultEntry entry() const
    {
        ExamResultEntry entry;
        entry.date = m_date->date();
        // With no row selected the index is -1, which is raised to 0 and gives the first class.
        entry.examClass = ExamClasses.at(std::size_t(std::max(0, m_class->currentIndex()))).examClass;
        if (!m_unknown->isChecked())
            entry.score = m_score->value();
        // Filled in either case: next to a score it merely holds what the disabled buttons show,
        // so a reader of the entry looks at the score first.
        entry.passed = m_passed->isChecked();
        return entry;
    }

private:
    // The score runs up to the chosen class's questions.
    void followClass()
    {
        const ExamRules& rules = ExamClasses.at(std::size_t(std::max(0, m_class->currentIndex())));
        // Lowering the maximum also lowers a score above it: 85 becomes 40 on changing to a class
        // of 40 questions, and changing back does not restore it.
        m_score->setMaximum(rules.questions);
        m_scoreRange->setText(QStringLiteral("满分 %1 分，及格 %2 分").arg(rules.questions).arg(rules.passMark));
    }

    // A score, or whether it was passed: one of the two.
    void followUnknown()
    {
        const bool unknown = m_unknown->isChecked();
        // Disabled fields keep their values, so ticking and unticking the box brings the typed
        // score back.
        m_score->setEnabled(!unknown);
        m_passed->setEnabled(unknown);
        m_failed->setEnabled(unknown);
    }

    // The widgets are children of the dialog, which deletes them; these pointers serve entry() and
    // the follow methods.
    QDateEdit* m_date = nullptr;
    QComboBox* m_class = nullptr;
    QSpinBox* m_score = nullptr;
    QLabel* m_scoreRange = nullptr;
    QCheckBox* m_unknown = nullptr;
    QRadioButton* m_passed = nullptr;
    QRadioButton* m_failed = nullptr;
};

} // namespace

void QtUserDialogs::showMessage(const QString& text)
{
    MessageDialog box(text);
    box.exec();
}

void QtUserDialogs::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // Esc and closing the window count as OK.
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

// True only when "是" was clicked. Enter and Esc both lead to "否", so a hasty key press does not
// agree to anything.
bool QtUserDialogs::ask(const QString& text)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text);
    box.setObjectName(QStringLiteral("QuestionBox"));
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    // Listed for as long as exec() runs. The box is on the stack, so its entry is taken out again
    // before the method returns.
    m_openQuestions.append(&box);
    box.exec();
    m_openQuestions.removeAll(&box);
    // A question ended by dismissQuestions has no click on "是" either and therefore counts as a
    // no.
    return box.clickedButton() == yes;
}

// Returns the position of the clicked button in `buttons`; the pushed list mirrors that order.
int QtUserDialogs::choose(const QString& text, const QStringList& buttons, int defaultButton)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text);
    box.setObjectName(QStringLiteral("ChoiceBox"));
    QList<QPushButton*> pushed;
    for (const QString& button : buttons)
        pushed.append(box.addButton(button, QMessageBox::ActionRole));
    // A default outside the list is ignored, and the choice is left to QMessageBox.
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed.at(defaultButton));
    box.exec();
    // Without a clicked button the cast gives null, which is not in the list, so the result is -1.
    return int(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

// Ends the open questions as if refused. done() only tells each event loop to stop; ask() removes
// its entry after exec() has returned, so the list does not change while it is walked here.
void QtUserDialogs::dismissQuestions()
{
    for (const QPointer<QMessageBox>& box : m_openQuestions) {
        if (box)
            box->done(QDialog::Rejected);
    }
}

std::optional<QString> QtUserDialogs::chooseFileToOpen(const QString& startFile)
{
    // The default settings: every file listed, one file, a typed name of a
    // missing file accepted, the platform's own title.
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!startFile.isEmpty())
        dialog.selectFile(startFile);
    // An accepted dialog without a file is treated like a cancelled one, which keeps constFirst()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::chooseFileToSave(const QString& suggestedFile)
{
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setFileMode(QFileDialog::AnyFile);
    // In save mode the dialog itself asks before an existing file is chosen, as its default
    // options do.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(suggestedFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::chooseFolder(const QString& startFolder)
{
    QFileDialog dialog(nullptr, QString(), startFolder);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    // This option takes effect only together with the Directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The caller owns the box and must keep it for as long as the work runs.
std::unique_ptr<ProgressBox> QtUserDialogs::showProgress(const QString& text, qsizetype total)
{
    return std::make_unique<QtProgressBox>(text, total);
}

std::optional<ExamResultEntry> QtUserDialogs::askExamResult(const ExamResultEntry& suggested)
{
    ExamResultDialog dialog(suggested);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The fields are read while the dialog still exists; the entry returned holds values and no
    // widgets.
    return dialog.entry();
}
