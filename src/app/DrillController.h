#pragma once

#include "app/HandlerError.h"
#include "app/UserDialogs.h"
#include "files/DataFolderChoice.h"
#include "practice/AnswerShuffler.h"
#include "practice/PracticeSession.h"
#include "practice/Settings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class WindowPlaceKeeper;

// What the pages of the main window share: the drill session, the dialogs,
// the text size and the data folder's note. A page forwards each event to
// the session through run(), which ends every handler the same way: the error
// box for what went wrong, then every page shows the session's state, then
// the boxes for undecodable files and the record's notices.
class DrillController : public QObject
{
    Q_OBJECT

public:
    DrillController(const QString& dataFolder, UserDialogs& dialogs, AnswerShuffler shuffler,
                    QObject* parent = nullptr);

    PracticeSession& session() { return m_session; }
    const PracticeSession& session() const { return m_session; }
    UserDialogs& dialogs() { return m_dialogs; }

    // `show` makes a page show the session's state; called at the end of
    // every handler, in the order added.
    void addView(std::function<void()> show);

    // Runs a handler's work; an error ends it and is shown in the error box.
    template <typename Work>
    void run(Work&& work)
    {
        std::optional<QString> error = errorOfHandler(std::forward<Work>(work));
        const std::optional<QString> shown = errorOfHandler([this] { showState(); });
        if (!error)
            error = shown;
        if (error)
            m_dialogs.showError(*error);
        reportUndecodableFiles();
        reportStoreNotice();
    }

    // The box that says a practice start found no question in the bank;
    // asked after the state is shown, so that it stands over number 0.
    void reportEmptyBank();

    // The text size in percent, kept in the settings.
    int textSize() const { return m_textSize; }
    void setTextSize(int percent);
    void stepTextSize(int steps);
    // Reads the text size kept in the settings and applies it to the program.
    void applyKeptTextSize();

    // Keeps where `window` is left under `key` in the settings.
    WindowPlaceKeeper* keepPlace(QWidget* window, const Settings::Text& key);

    // How the data folder was chosen, for the "关于" page; a per-user folder
    // is made when first written into.
    const DataFolderChoice& dataFolderChoice() const { return m_dataFolderChoice; }
    void setDataFolderChoice(const DataFolderChoice& choice);

    // Counts imports of figures, so that a figure on show is read again.
    quint64 figuresRevision() const { return m_figuresRevision; }
    void noteFiguresChanged() { ++m_figuresRevision; }

    // Shows the question of bank line `entry` on the questions page.
    void showQuestion(const QByteArray& entry);
    // Drills `chapter` on the questions page.
    void drillChapter(const QString& chapter);

Q_SIGNALS:
    // A question was put on show from another page: the questions page is wanted.
    void questionOpened();

private:
    void showState();
    void reportUndecodableFiles();
    void reportStoreNotice();

    UserDialogs& m_dialogs;
    PracticeSession m_session;
    QList<std::function<void()>> m_views;
    DataFolderChoice m_dataFolderChoice;
    int m_textSize = 100;
    quint64 m_figuresRevision = 0;
};
