#pragma once

#include "bank/Entry.h"
#include "exam/ExamSources.h"
#include "files/DataFolderChoice.h"
#include "practice/AnswerShuffler.h"
#include "practice/PracticeSession.h"
#include "readiness/Readiness.h"

#include <QByteArray>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>

class FigureWindow;
class OpenFileDialog;
class QButtonGroup;
class QTimer;
class UserDialogs;
class WindowPlaceKeeper;
class WrappingCheckBox;
class WrappingRadioButton;
namespace Ui {
class TfrmMain;
}

// The program's one window. Its controls come from the form uMain.ui, each
// named as its object name. It holds the drill in a PracticeSession, forwards
// every click to it and then shows the session's state in its controls.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    // `dataFolder` holds "data.txt" and "hald.txt"; without a shuffler one is
    // seeded from the system's source of randomness.
    TfrmMain(const QString& dataFolder, UserDialogs& dialogs, std::optional<AnswerShuffler> shuffler = std::nullopt,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    const PracticeSession& session() const { return m_session; }
    // How the data folder given to the constructor was chosen: the "关于" page
    // names it, and a per-user folder is made when first written into.
    void setDataFolderChoice(const DataFolderChoice& choice);
    // The clock and seed every mock exam opened from here is given; without
    // them the system's clock and a random seed.
    void setExamSources(ExamSources sources) { m_examSources = std::move(sources); }

public Q_SLOTS:
    void btLoadClick();
    void btLoadImgClick();
    void btLastClick();
    void btNextClick();
    void btPracticeClick();
    void cbCalAllClick();
    void formShow();
    void btCommitClick();
    void btSaveHardListClick();
    void btCoutListClick();
    void btExamClick();
    void btFavoriteClick();
    void btExportProgressClick();
    void btImportProgressClick();
    void btDrillWeakClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Answers that could not be written yet are tried once more; when they
    // still wait, the user chooses between trying again, keeping them in a
    // file elsewhere and closing without them.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completeForm();
    void completeStudyControls();
    void completeDisplayChoices();
    void applyDisplaySettings();
    void showTextSize();
    void setTextSize(int percent);
    // Keeps where `window` is left under `key` in the settings.
    WindowPlaceKeeper* keepPlace(QWidget* window, const Settings::Text& key);
    void fitToFont();
    void placeSearchHits();
    void completeThemeChoice();
    void choiceClicked(int choice);
    void tickClicked(int slot, bool ticked);
    void figureClicked();
    // Runs a handler's work; an error ends it and is shown in the error box.
    template <typename Work>
    void runHandler(Work work);
    // Makes every control show the session's state.
    void showSessionState();
    // The box that says a practice start found no question in the bank.
    void reportEmptyBank();
    void reportUndecodableFiles();
    void showChoices();
    // Reads the figure of the question on show once for each showing of a
    // question, or again when it may have changed on disk.
    void showFigure();
    void showLists();
    void showStudyControls();
    void showProgressTab();
    // The readiness of the progress page, computed again when the bank, the
    // memory or the day changed since it was last shown.
    void showReadiness();
    QString coverageToolTip(int question) const;
    void coverageClicked(int question);
    void modeChosen(int row);
    void chapterChosen(int row);
    void searchTyped(const QString& text);
    void showSearchHit();
    void hideSearchHits();
    void reportStoreNotice();
    // Writes the answers that wait, quietly: a failure was told once already.
    void retryWaitingAnswers();
    // Asks what becomes of the answers still waiting; true to close.
    bool closeWithWaitingAnswers();
    bool switchPage(bool forward, bool goRound);
    qsizetype addExamWrongAnswers(const QList<Entry>& entries);

    std::unique_ptr<Ui::TfrmMain> m_ui;
    // The one control that is no widget, so not in the form: "OpenDialog1".
    OpenFileDialog* m_openDialog = nullptr;
    UserDialogs& m_dialogs;
    PracticeSession m_session;
    QButtonGroup* m_answerGroup = nullptr;
    std::array<WrappingRadioButton*, 4> m_choiceButtons{};
    std::array<WrappingCheckBox*, 4> m_tickBoxes{};
    FigureWindow* m_figureWindow = nullptr;
    // Tries the answers that wait to be written every few seconds.
    QTimer* m_retryTimer = nullptr;
    // The folder chosen at the last import of figures in this run.
    QString m_figureFolder;
    std::optional<quint64> m_shownFigureShows;
    bool m_figureStale = false;
    int m_textSize = 100; // percent
    bool m_formShown = false;
    bool m_choicesBound = false;
    std::optional<quint64> m_shownQuestionShows;
    std::optional<quint64> m_shownListsRevision;
    std::optional<ExamSources> m_examSources;
    QList<QByteArray> m_searchEntries; // of the rows of lvSearch
    std::shared_ptr<const Bank> m_outlineBank;
    ReadinessOutline m_outline;
    Readiness m_readiness;
    struct ReadinessShown
    {
        const Bank* bank = nullptr;
        quint64 revision = 0;
        qint64 day = 0;
        friend bool operator==(const ReadinessShown&, const ReadinessShown&) = default;
    };
    std::optional<ReadinessShown> m_readinessShown;
};
