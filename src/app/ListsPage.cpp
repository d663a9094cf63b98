/*
 * Fills two text memos from the session's lists, as one of the views called after every handler.
 */
#include "app/ListsPage.h"

#include "ui_ListsPage.h"

#include "app/DrillController.h"
#include "app/widgets/TextMinimums.h"

ListsPage::ListsPage(DrillController& controller, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ListsPage>())
    , m_controller(controller)
{
    m_ui->setupUi(this);
    fitMinimumsToText(this);
    // The controller keeps this function and has no way to drop it, so the page must live as long
    // as handlers run.
    m_controller.addView([this] { showState(); });
}

ListsPage::~ListsPage() = default;

void ListsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitMinimumsToText(this);
    QWidget::changeEvent(event);
}

void ListsPage::showState()
{
    const PracticeSession& session = m_controller.session();
    const quint64 revision = session.listsRevision();
    // m_shownRevision starts empty, which equals no revision, so the first call fills the memos.
    if (m_shownRevision == revision)
        return;
    m_shownRevision = revision;
    m_ui->mmAllList->setEntries(session.allList(), session.bankEncoding());
    m_ui->mmHardList->setEntries(session.hardList().entries());
}
