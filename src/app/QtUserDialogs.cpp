#include "app/QtUserDialogs.h"

#include "app/AppIdentity.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// One text and one "OK" button, which Enter and Esc both press. The text is
// wrapped at half the screen's width.
class MessageDialog : public QDialog
{
public:
    explicit MessageDialog(const QString& text)
    {
        setObjectName(QStringLiteral("MessageDialog"));
        setWindowTitle(applicationTitle());
        setModal(true);

        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("messageText"));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int halfScreen = screen ? screen->availableGeometry().width() / 2 : 640;
        const int textWidth = label->fontMetrics().horizontalAdvance(text);
        if (textWidth > halfScreen) {
            label->setWordWrap(true);
            label->setFixedWidth(halfScreen);
        }

        m_ok = new QPushButton(QStringLiteral("OK"), this);
        m_ok->setObjectName(QStringLiteral("okButton"));
        m_ok->setDefault(true);
        connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_ok);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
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

class QtProgressBox : public ProgressBox
{
public:
    QtProgressBox(const QString& text, qsizetype total)
        : m_dialog(text, QStringLiteral("取消"), 0, int(std::min<qsizetype>(total, INT_MAX)))
    {
        m_dialog.setObjectName(QStringLiteral("ProgressDialog"));
        m_dialog.setWindowTitle(applicationTitle());
        // Nothing else is clicked while the work runs.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setMinimumDuration(total > ManySteps ? 0 : MomentMs);
        // Esc that reaches the box itself, not its shortcut, cancels as well.
        QObject::connect(&m_dialog, &QDialog::rejected, &m_dialog, &QProgressDialog::cancel);
        m_dialog.setValue(0);
        if (total > ManySteps)
            m_dialog.show();
    }

    // A modal box that is shown handles the events waiting, its "取消" among them.
    bool advance(qsizetype done) override
    {
        m_dialog.setValue(int(std::min<qsizetype>(done, m_dialog.maximum())));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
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
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool QtUserDialogs::ask(const QString& text)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text);
    box.setObjectName(QStringLiteral("QuestionBox"));
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    m_openQuestions.append(&box);
    box.exec();
    m_openQuestions.removeAll(&box);
    return box.clickedButton() == yes;
}

int QtUserDialogs::choose(const QString& text, const QStringList& buttons, int defaultButton)
{
    QMessageBox box(QMessageBox::Warning, applicationTitle(), text);
    box.setObjectName(QStringLiteral("ChoiceBox"));
    QList<QPushButton*> pushed;
    for (const QString& button : buttons)
        pushed.append(box.addButton(button, QMessageBox::ActionRole));
    if (defaultButton >= 0 && defaultButton < pushed.size())
        box.setDefaultButton(pushed.at(defaultButton));
    box.exec();
    return int(pushed.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::chooseFileToSave(const QString& suggestedFile)
{
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setFileMode(QFileDialog::AnyFile);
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
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::unique_ptr<ProgressBox> QtUserDialogs::showProgress(const QString& text, qsizetype total)
{
    return std::make_unique<QtProgressBox>(text, total);
}
