/*
 * Passes the pages' events to the drill session and the outcome back to the pages. Work that can
 * fail goes as a lambda into run(), which then calls the functions gathered by addView() and shows
 * the boxes. The text size lives both in m_textSize, from which steps are counted, and in the
 * settings, from which applyKeptTextSize() reads it back.
 */
#include "app/DrillController.h"

#include "app/EmptyBankText.h"
#include "app/TextSize.h"
#include "app/WindowPlaceKeeper.h"
#include "files/DataFolder.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

// The folder counts as lying beside the program until setDataFolderChoice() says otherwise.
DrillController::DrillController(const QString& dataFolder, UserDialogs& dialogs, AnswerShuffler shuffler,
                                 QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_session(dataFolder, std::move(shuffler))
    , m_dataFolderChoice{dataFolder, DataFolderChoice::Place::BesideProgram}
{
    // The memory model follows the candidate's answers, fitted in the background.
    m_session.learningMemory().setFitsInBackground(true);
}

void DrillController::addView(std::function<void()> show)
{
    m_views.append(std::move(show));
}

void DrillController::showState()
{
    for (const std::function<void()>& show : std::as_const(m_views))
        show();
}

void DrillController::reportStoreNotice()
{
    const QString notice = m_session.takeStoreNotice();
    if (!notice.isEmpty())
        m_dialogs.showError(notice);
}

// One box a file whose lines show stand-in characters, naming those lines.
void DrillController::reportUndecodableFiles()
{
    // With 25 such lines the box names the first 20 and then gives the total, 25, not the 5 left
    // over.
    constexpr qsizetype NamedLines = 20;
    for (const UndecodableFile& file : m_session.takeUndecodableFiles()) {
        QStringList numbers;
        for (qsizetype i = 0; i < std::min(file.lines.size(), NamedLines); ++i)
            numbers.append(QString::number(file.lines.at(i)));
        QString lines = numbers.join(u'、');
        if (file.lines.size() > NamedLines)
            lines += QStringLiteral(" 等 %1 行").arg(file.lines.size());
        // Only the path tells the two kinds apart: whatever is not the hard list's file is called
        // a bank file.
        const bool hardList = file.path == DataFolder::hardListFile(m_session.dataFolder());
        m_dialogs.showMessage(
            QStringLiteral("%1“%2”第 %3 行不是有效的 %4 文字，这些行中认不出的字显示为“\uFFFD”。")
                .arg(hardList ? QStringLiteral("易错题文件") : QStringLiteral("题库文件"),
                     QDir::toNativeSeparators(file.path), lines,
                     file.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GBK（GB18030）")));
    }
}

void DrillController::reportEmptyBank()
{
    switch (m_session.emptyBank()) {
    case EmptyBank::No:
        return;
    case EmptyBank::Plain:
    case EmptyBank::Utf16:
        m_dialogs.showMessage(emptyBankText(m_session.emptyBank() == EmptyBank::Utf16));
        return;
    }
}

void DrillController::setTextSize(int percent)
{
    // The size is applied before it is stored, so a failed write still leaves the new size on
    // screen, and run() shows the error.
    m_textSize = percent;
    applyTextSize(percent);
    run([this, percent] { m_session.learningMemory().setSetting(Settings::TextSize, percent); });
}

void DrillController::stepTextSize(int steps)
{
    setTextSize(steppedTextSize(m_textSize, steps));
}

void DrillController::applyKeptTextSize()
{
    m_textSize = textSizeFrom(m_session.learningMemory().setting(Settings::TextSize));
    applyTextSize(m_textSize);
}

// Both lambdas hold `key` by reference and use the session, so the key must outlive the keeper,
// and the keeper must be gone before this controller is.
WindowPlaceKeeper* DrillController::keepPlace(QWidget* window, const Settings::Text& key)
{
    return new WindowPlaceKeeper(
        window, [this, &key] { return m_session.learningMemory().setting(key); },
        [this, &key](const QString& place) {
            run([this, &key, &place] { m_session.learningMemory().setSetting(key, place); });
        });
}

void DrillController::setDataFolderChoice(const DataFolderChoice& choice)
{
    // The choice only tells how the folder was found; it can't move the session to another one.
    Q_ASSERT(choice.path == m_session.dataFolder());
    m_dataFolderChoice = choice;
    m_session.setCreatesDataFolder(choice.isPerUser());
    // No work of its own: run() is called for its ending, which makes the pages show the new
    // choice.
    run([] {});
}

void DrillController::showQuestion(const QByteArray& entry)
{
    run([this, &entry] { m_session.showSearchHit(entry); });
    // run() keeps a handler's error to itself, so the signal goes out even when the question could
    // not be shown.
    Q_EMIT questionOpened();
}

void DrillController::drillChapter(const QString& chapter)
{
    run([this, &chapter] {
        m_session.setMode(StudyMode::Chapter);
        m_session.setChapter(chapter);
    });
    reportEmptyBank();
    Q_EMIT questionOpened();
}
