/*
 * Builds a grid of numbered buttons whose ids in the button group are the 0-based question
 * indexes. setCount makes the buttons that setAnswered and setCurrent then mark, so it comes
 * first; calling it again starts with fresh, unmarked buttons. A click goes from the group
 * straight on to questionChosen.
 */
#include "app/widgets/AnswerCard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

AnswerCard::AnswerCard(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_group(new QButtonGroup(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);
    // The rows stay together at the top however tall the card is made.
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_group->setExclusive(true);
    setStyleSheet(QStringLiteral("QPushButton { min-width: 2.6em; padding: 2px; }"
                                 "QPushButton[answered=\"true\"] { background: #8fd18f; color: black; }"
                                 "QPushButton:checked { border: 2px solid #1d5fbf; font-weight: bold; }"));
    connect(m_group, &QButtonGroup::idClicked, this, &AnswerCard::questionChosen);
}

void AnswerCard::setCount(int count)
{
    // Deleting a button also takes it out of the group and the grid, so the ids can start at 0
    // again.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(QString::number(i + 1), this);
        button->setObjectName(QStringLiteral("answerCard%1").arg(i + 1));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setProperty("answered", false);
        m_group->addButton(button, i);
        m_grid->addWidget(button, i / Columns, i % Columns);
        m_buttons.append(button);
    }
}

void AnswerCard::setAnswered(int index, bool answered)
{
    // The index must be below count(): at() does no more than assert it, while setCurrent ignores
    // one out of range.
    QPushButton* shown = m_buttons.at(index);
    if (shown->property("answered").toBool() == answered)
        return;
    shown->setProperty("answered", answered);
    // A style sheet reads properties only when the style is applied again.
    shown->style()->unpolish(shown);
    shown->style()->polish(shown);
}

void AnswerCard::setCurrent(int index)
{
    // setChecked raises no idClicked, so showing a question does not ask for it again.
    if (index >= 0 && index < count())
        m_buttons.at(index)->setChecked(true);
}
