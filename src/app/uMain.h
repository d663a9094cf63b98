#pragma once

#include "AnswerShuffler.h"
#include "DataFolderChoice.h"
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
    // How the data folder given to the constructor was chosen: the "关于" page
    // names it, and a per-user folder is made when first written into.
    void setDataFolderChoice(const DataFolderChoice& choice);

    // The controls; each field's name is also its control's object name.
    QFrame* Panel1 = nullptr;
    QPushButton* btLoad = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QPushButton* btPractice = nullptr;
    QRadioButton* rbA = nullptr;
    QRadioButton* rbB = nullptr;
    QRadioButton* rbC = nullptr;
    QRadioButton* rbD = nullptr;
    QPushButton* btLast = nullptr;
    QPushButton* btNext = nullptr;
    QPushButton* btCommit = nullptr;
    QLineEdit* edLable = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* mmRemark = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* btSaveHardList = nullptr;
    ListMemo* mmAllList = nullptr;
    OpenFileDialog* OpenDialog1 = nullptr;
    QCheckBox* cbCalAll = nullptr;
    QPushButton* btLoadImg = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edCurNo = nullptr;
    QPushButton* btCoutList = nullptr;
    ListMemo* mmHardList = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lbDataFolder = nullptr;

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
    QString m_shownQuestionText;
    std::optional<quint64> m_shownListsRevision;
};
