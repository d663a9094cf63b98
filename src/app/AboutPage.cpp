/*
 * Joins the page's two combo boxes to the controller. A user's choice goes out through setTextSize
 * or run, and showState, registered as a view, writes the current values back into the widgets.
 * Both boxes listen to activated, which Qt emits for the user's choices and not for
 * setCurrentIndex, so showState does not store a value again.
 */
#include "app/AboutPage.h"

#include "ui_AboutPage.h"

#include "app/DataFolderNote.h"
#include "app/DrillController.h"
#include "app/widgets/TextMinimums.h"
#include "app/TextSize.h"
#include "app/Theme.h"

AboutPage::AboutPage(DrillController& controller, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::AboutPage>())
    , m_controller(controller)
{
    m_ui->setupUi(this);
    // Rows take their size by position, so the form may not have more rows than TextSizes.
    for (int row = 0; row < m_ui->cbFontSize->count(); ++row)
        m_ui->cbFontSize->setItemData(row, TextSizes[std::size_t(row)]);
    connect(m_ui->cbFontSize, &QComboBox::activated, this,
            [this](int row) { m_controller.setTextSize(m_ui->cbFontSize->itemData(row).toInt()); });
    // The theme is kept in the record and applied at once.
    connect(m_ui->cbTheme, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // The row number is the enum value: the form's rows must keep the order of Theme::Choice.
        const auto choice = static_cast<Theme::Choice>(index);
        m_controller.run([this, choice] {
            Theme::apply(choice);
            m_controller.session().learningMemory().setSetting(Settings::Theme, Theme::keyOf(choice));
        });
    });
    fitMinimumsToText(this);
    m_controller.addView([this] { showState(); });
}

AboutPage::~AboutPage() = default;

void AboutPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        fitMinimumsToText(this);
    QWidget::changeEvent(event);
}

void AboutPage::showState()
{
    // A size that no row holds gives -1, which leaves the box without a selection.
    m_ui->cbFontSize->setCurrentIndex(m_ui->cbFontSize->findData(m_controller.textSize()));
    const QString theme = m_controller.session().learningMemory().setting(Settings::Theme);
    m_ui->cbTheme->setCurrentIndex(static_cast<int>(Theme::choiceOf(theme)));
    m_ui->lbDataFolder->setText(dataFolderNote(m_controller.dataFolderChoice()));
}
