#pragma once

#include "AnswerShuffler.h"
#include "ListMemo.h"
#include "PracticeSession.h"

#include <QByteArray>
#include <QWidget>

#include <array>
#include <optional>

class OpenFileDialog;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class UserDialogs;

// The program's one window. It holds the drill in a PracticeSession, forwards
// every click to it and then shows the session's state in its controls.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // `dataFolder` holds "data.txt" and "hald.txt"; without a shuffler one is
    // seeded from the system's source of randomness.
    TfrmMain(const QString& dataFolder, UserDialogs& dialogs,
             std::optional<AnswerShuffler> shuffler = std::nullopt, QWidget* parent = nullptr);
    ~TfrmMain() override;

    const PracticeSession& session() const { return m_session; }

    QFrame* Panel1;
    QPushButton* btLoad;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QPushButton* btPractice;
    QRadioButton* rbA;
    QRadioButton* rbB;
    QRadioButton* rbC;
    QRadioButton* rbD;
    QPushButton* btLast;
    QPushButton* btNext;
    QPushButton* btCommit;
    QLineEdit* edLable;
    QLabel* Label1;
    QPlainTextEdit* mmRemark;
    QLabel* Image1;
    QPushButton* btSaveHardList;
    ListMemo* mmAllList;
    OpenFileDialog* OpenDialog1;
    QCheckBox* cbCalAll;
    QPushButton* btLoadImg;
    QLabel* Label2;
    QLineEdit* edCurNo;
    QPushButton* btCoutList;
    ListMemo* mmHardList;
    QPlainTextEdit* Memo1;

public Q_SLOTS:
    void btLoadClick();
    void btLastClick();
    void btNextClick();
    void btPracticeClick();
    void cbCalAllClick();
    void FormShow();
    void btCommitClick();
    void btSaveHardListClick();
    void btCoutListClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createPanelControls();
    void createPracticePage();
    void createListsPage();
    void createAboutPage();
    void arrangeTabOrder();
    void connectClicks();
    void fitOuterSize();
    void slotClicked(int slot);
    // Runs a handler's work; an error ends it and is shown in the error box.
    template <typename Work>
    void runHandler(Work work);
    // Makes every control show the session's state.
    void showSessionState();
    void showAnswerSlots();
    void showLists();
    bool switchPage(bool forward);

    UserDialogs& m_dialogs;
    PracticeSession m_session;
    QButtonGroup* m_answerGroup = nullptr;
    std::array<QRadioButton*, 4> m_slotButtons{};
    bool m_formShown = false;
    bool m_slotsBound = false;
    QByteArray m_shownQuestionText;
    std::optional<quint64> m_shownListsRevision;
};
