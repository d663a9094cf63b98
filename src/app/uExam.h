#pragma once

#include "bank/Bank.h"
#include "bank/Entry.h"
#include "exam/ExamPlan.h"
#include "exam/ExamPool.h"
#include "exam/ExamSession.h"
#include "exam/ExamSources.h"
#include "practice/ProgressStore.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <random>

class QAbstractButton;
class QRadioButton;
class QTimer;
class UserDialogs;
namespace Ui {
class TfrmExam;
}

// The mock exam window: the class and what its paper will be, then the paper
// sat against the clock, then the result with its review. Its controls come
// from the form uExam.ui. It draws from the bank the main window holds; the
// paper drawn holds copies of its questions, so an import during the exam
// changes nothing on show.
class TfrmExam : public QDialog
{
    Q_OBJECT

public:
    // Adds entries to the main window's hard list; returns how many were added.
    using HardListAdder = std::function<qsizetype(const QList<Entry>&)>;
    // Keeps a handed-in paper in the learning record; called once a paper.
    using MockRecorder = std::function<void(const ExamSession&)>;

    // Papers are drawn from `bank` (null: there is no "data.txt"); figures
    // are looked for in the data folder `dataFolder`.
    TfrmExam(std::shared_ptr<const Bank> bank, const QString& dataFolder, UserDialogs& dialogs, ExamSources sources,
             HardListAdder addToHardList, QWidget* parent = nullptr);
    ~TfrmExam() override;

    void setMockRecorder(MockRecorder record) { m_recordMock = std::move(record); }
    // The mocks handed in before, in any order: the start page lists the
    // last ones of the chosen class.
    void setMockHistory(QList<MockRecord> mocks);

    ExamClass chosenClass() const;
    ExamPlan plan() const { return m_pool.plan(chosenClass()); }
    // The paper being sat or handed in; null before the start.
    const ExamSession* session() const { return m_session.get(); }
    // A paper is being sat: started and not handed in.
    bool isSitting() const { return m_session && !m_session->isHandedIn(); }
    const QTimer* examTimer() const { return m_timer; }

public Q_SLOTS:
    void rbClassClick();
    void btStartExamClick();
    void btStartNumberedClick();
    void btPrintPaperClick();
    void startPaper(ExamPaper paper);
    void btExamLastClick();
    void btExamNextClick();
    void btHandInClick();
    void btAddWrongToHardListClick();
    // The timer's event: shows the time left and hands the paper in at 00:00.
    void tmExamTimer();
    // Esc and closing the window: during the exam only after asking.
    void reject() override;

Q_SIGNALS:
    // Ctrl+= / Ctrl+- / Ctrl+0 asked for the text one size larger (1),
    // smaller (-1) or back to 100 % (0).
    void textSizeStepped(int steps);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitToFont();
    void fitFieldsToText();
    void addClassButtons();
    void choiceClicked(int position, bool ticked);
    void cardClicked(int index);
    template <typename Work>
    void runHandler(Work work);
    void showExamState();
    void showPlan();
    void showLastResults();
    void showQuestion();
    void showTimeLeft();
    void showResult();
    void fillReview();
    void showResultColours();

    std::unique_ptr<Ui::TfrmExam> m_ui;
    // The classes to choose from, in the order of the table of classes.
    QList<QRadioButton*> m_classButtons;
    UserDialogs& m_dialogs;
    QString m_figuresFolder;
    HardListAdder m_addToHardList;
    MockRecorder m_recordMock;
    QList<MockRecord> m_mockHistory;
    bool m_mockRecorded = false;
    ExamClock::Source m_clock;
    std::mt19937_64 m_random;
    ExamPool m_pool;
    std::unique_ptr<ExamSession> m_session;
    QTimer* m_timer = nullptr;
    std::array<QAbstractButton*, 4> m_radios{};
    std::array<QAbstractButton*, 4> m_checks{};
    qsizetype m_figureIndex = -1; // the question whose figure is on show
    bool m_resultShown = false;
};
