#pragma once

#include "bank/Entry.h"
#include "exam/ExamSources.h"
#include "files/DataFolderChoice.h"
#include "practice/AnswerShuffler.h"
#include "practice/PracticeSession.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class DrillController;
class OpenFileDialog;
class QTimer;
class QuestionsPage;
class UserDialogs;
namespace Ui {
class MainWindow;
}

// The program's one window: the command panel and the page control over the
// four pages, the keys that switch pages and those of the drill, the mock
// exam's start, and the answers still to be written at closing. The pages
// share a DrillController, which holds the drill session.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // `dataFolder` holds "data.txt" and "hald.txt"; without a shuffler one is
    // seeded from the system's source of randomness.
    MainWindow(const QString& dataFolder, UserDialogs& dialogs, std::optional<AnswerShuffler> shuffler = std::nullopt,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    const PracticeSession& session() const;
    // How the data folder given to the constructor was chosen: the "关于" page
    // names it, and a per-user folder is made when first written into.
    void setDataFolderChoice(const DataFolderChoice& choice);
    // The clock and seed every mock exam opened from here is given; without
    // them the system's clock and a random seed.
    void setExamSources(ExamSources sources) { m_examSources = std::move(sources); }

protected:
    // Answers that could not be written yet are tried once more; when they
    // still wait, the user chooses between trying again, keeping them in a
    // file elsewhere and closing without them.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completePageControl();
    void completePanel();
    // The theme and the text size, read once the learning record is open at
    // the first showing.
    void applyDisplaySettings();
    void showState();
    void loadClicked();
    void loadFiguresClicked();
    void examClicked();
    qsizetype addExamWrongAnswers(const QList<Entry>& entries);
    // Writes the answers that wait, quietly: a failure was told once already.
    void retryWaitingAnswers();
    // Asks what becomes of the answers still waiting; true to close.
    bool closeWithWaitingAnswers();
    bool switchPage(bool forward, bool goRound);

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<DrillController> m_controller;
    QuestionsPage* m_questions = nullptr;
    // The one control that is no widget, so not in the form: "OpenDialog1".
    OpenFileDialog* m_openDialog = nullptr;
    // Tries the answers that wait to be written every few seconds.
    QTimer* m_retryTimer = nullptr;
    // The folder chosen at the last import of figures in this run.
    QString m_figureFolder;
    bool m_formShown = false;
    std::optional<ExamSources> m_examSources;
};
