#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// The answer card of the exam: one numbered button a question, all of one
// size taken from the font, flowed row by row into as many columns as the
// card's width holds (its height follows its width). An answered question's
// button is marked twice: a tick after its number and a green background (its
// property "answered" is true). The question on show is the one button
// pressed down, framed thickly, its number bold. Each button's accessible name
// says its number, whether it is answered and whether it is on show. A click
// asks for that question.
class AnswerCard : public QWidget
{
    Q_OBJECT

public:
    explicit AnswerCard(QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return int(m_buttons.size()); }
    void setAnswered(int index, bool answered);
    void setCurrent(int index);
    // The button of question `index` (0-based); its text is the number, from
    // 1, followed by a tick once the question is answered.
    QPushButton* button(int index) const { return m_buttons.at(index); }

Q_SIGNALS:
    void questionChosen(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void describe(int index);

    QButtonGroup* m_group = nullptr;
    QList<QPushButton*> m_buttons;
};
