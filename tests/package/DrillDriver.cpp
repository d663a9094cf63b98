// Drives the installed program as a user would, from inside its own process:
// waits for the main window, imports the bank named by DRILL_DRIVER_BANK
// through the open-file dialog, starts practice, tries the answers until one
// is marked wrong (so the question is in the hard list), saves the hard list,
// and writes what it saw to DRILL_DRIVER_REPORT ("key=value" lines, UTF-8).
// Every box is answered with its OK button and its text is reported. The
// program ends with exit code 0 when every step was done, 3 when the steps
// did not finish within a minute.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <array>

namespace {

class Driver : public QObject
{
public:
    Driver()
    {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, &Driver::tick);
        m_timer.start(100);
    }

private:
    enum class Step { WaitForWindow, Import, Practise, AnswerWrongly, Save, Done };

    static constexpr std::array<const char*, 4> AnswerButtons{"rbA", "rbB", "rbC", "rbD"};

    bool answeredWrongly() const
    {
        for (const char* name : AnswerButtons) {
            auto* button = control<QAbstractButton>(name);
            // The mark a screen reader reads: the colour depends on the theme.
            if (button && button->isChecked() && button->accessibleDescription() == QStringLiteral("错误"))
                return true;
        }
        return false;
    }

    template <typename T>
    T* control(const char* name) const
    {
        return m_window ? m_window->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    QString text(const char* name) const
    {
        if (auto* edit = control<QLineEdit>(name))
            return edit->text();
        if (auto* memo = control<QPlainTextEdit>(name))
            return memo->toPlainText();
        if (auto* label = control<QLabel>(name))
            return label->text();
        if (auto* button = control<QAbstractButton>(name))
            return button->text();
        return QStringLiteral("<no control %1>").arg(QLatin1String(name));
    }

    void report(const QString& key, QString value)
    {
        value.replace(u'\n', u' ');
        m_report += key + u'=' + value + u'\n';
    }

    // A click as the window gets it from the mouse, once this tick is over:
    // a click that opens a box returns only when the box is closed.
    void clickLater(const char* name)
    {
        if (auto* button = control<QAbstractButton>(name))
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        else
            report(QStringLiteral("missing"), QLatin1String(name));
    }

    // Answers the box on show; false when there is none.
    bool answerBox()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        if (auto* fileDialog = qobject_cast<QFileDialog*>(modal)) {
            // The user types the bank's path into the name box and opens it.
            auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                report(QStringLiteral("missing"), QStringLiteral("fileNameEdit"));
                finish(3);
                return true;
            }
            name->setText(qEnvironmentVariable("DRILL_DRIVER_BANK"));
            static_cast<QDialog*>(fileDialog)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            report(QStringLiteral("error"), box->text());
            box->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("messageText"));
            report(QStringLiteral("message"), label ? label->text() : QStringLiteral("<unknown box>"));
            dialog->accept();
        } else {
            report(QStringLiteral("unknown-modal"), QString::fromLatin1(modal->metaObject()->className()));
            modal->close();
        }
        return true;
    }

    void tick()
    {
        if (answerBox())
            return;
        if (m_clock.elapsed() > 60000) {
            report(QStringLiteral("timeout"), QString::number(int(m_step)));
            finish(3);
            return;
        }
        switch (m_step) {
        case Step::WaitForWindow:
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == u"frmMain" && widget->isVisible())
                    m_window = widget;
            }
            if (!m_window)
                return;
            report(QStringLiteral("start_code"), text("edLable"));
            report(QStringLiteral("start_question"), text("mmRemark"));
            report(QStringLiteral("about"), text("lbDataFolder"));
            clickLater("btLoad");
            m_step = Step::Import;
            return;
        case Step::Import:
            clickLater("btPractice");
            m_step = Step::Practise;
            return;
        case Step::Practise:
            report(QStringLiteral("practice_code"), text("edLable"));
            report(QStringLiteral("practice_question"), text("mmRemark"));
            m_step = Step::AnswerWrongly;
            return;
        case Step::AnswerWrongly:
            // A wrong answer is marked so and goes into the hard list.
            if (answeredWrongly()) {
                report(QStringLiteral("wrong_answer"), m_answered);
                clickLater("btSaveHardList");
                m_step = Step::Save;
                return;
            }
            if (m_answer == 4) {
                report(QStringLiteral("wrong_answer"), QStringLiteral("<none of the four answers was marked wrong>"));
                finish(3);
                return;
            }
            m_answered = text(AnswerButtons[m_answer]);
            clickLater(AnswerButtons[m_answer++]);
            clickLater("btCommit");
            return;
        case Step::Save:
            finish(0);
            return;
        case Step::Done:
            return;
        }
    }

    void finish(int exitCode)
    {
        m_step = Step::Done;
        m_timer.stop();
        QFile out(qEnvironmentVariable("DRILL_DRIVER_REPORT"));
        if (out.open(QIODevice::WriteOnly))
            out.write(m_report.toUtf8());
        QApplication::exit(exitCode);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    Step m_step = Step::WaitForWindow;
    QWidget* m_window = nullptr;
    int m_answer = 0;
    QString m_answered;
    QString m_report;
};

} // namespace

class DrillDriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "drilldriver.json")

public:
    QObject* create(const QString&, const QString&) override { return new Driver; }
};

#include "DrillDriver.moc"
