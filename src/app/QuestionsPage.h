#pragma once

#include "app/widgets/DrillKeys.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class DrillController;
class FigureWindow;
class QButtonGroup;
class QTimer;
class WrappingCheckBox;
class WrappingRadioButton;
namespace Ui {
class QTimer;
class QuestionsPage;
}

// The page "所有习题": the question on show with its answers and figure, the
// study mode and chapter, the search and the favourites.
class QuestionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionsPage(DrillController& controller, QWidget* parent = nullptr);
    ~QuestionsPage() override;

    // The controls the drill's keys press, for the window that watches the keys.
    DrillKeys::Controls drillControls();
    // The focus on "提交", where the keys of a drill start.
    void focusAnswer();
    // The focus in the search field, its text selected (Ctrl+F).
    void focusSearch();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completeAnswers();
    void completeStudyControls();
    void completeSearch();
    void completeNote();
    void saveNote();
    void showNote();
    void fitToFont();
    void placeSearchHits();
    void showState();
    void showChoices();
    // Reads the figure of the question on show once for each showing of a
    // question, or again when it may have changed on disk.
    void showFigure();
    void showStudyControls();
    void choiceClicked(int choice);
    void tickClicked(int slot, bool ticked);
    void figureClicked();
    void modeChosen(int row);
    void chapterChosen(int row);
    void searchTyped(const QString& text);
    void showSearchHit();

    std::unique_ptr<Ui::QuestionsPage> m_ui;
    DrillController& m_controller;
    QButtonGroup* m_answerGroup = nullptr;
    std::array<WrappingRadioButton*, 4> m_choiceButtons{};
    std::array<WrappingCheckBox*, 4> m_tickBoxes{};
    FigureWindow* m_figureWindow = nullptr;
    std::optional<quint64> m_shownQuestionShows;
    struct FigureShown
    {
        quint64 questionShows = 0;
        quint64 figuresRevision = 0;
        friend bool operator==(const FigureShown&, const FigureShown&) = default;
    };
    std::optional<FigureShown> m_figureShown;
    QList<QByteArray> m_searchEntries; // of the rows of lvSearch
    QTimer* m_noteTimer = nullptr;
    std::optional<quint64> m_noteShownFor; // the question showing whose note is in edNote
    bool m_noteRevealed = false;
};
