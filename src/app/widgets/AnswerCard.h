#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QPushButton;

// The answer card of the exam: one numbered button a question, in rows of
// five. An answered question's button is marked (its property "answered" is
// true, drawn green); the question on show is the one button pressed down. A
// click asks for that question.
class AnswerCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 5;

    explicit AnswerCard(QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return int(m_buttons.size()); }
    void setAnswered(int index, bool answered);
    void setCurrent(int index);
    // The button of question `index` (0-based); its text is the number, from 1.
    QPushButton* button(int index) const { return m_buttons.at(index); }

Q_SIGNALS:
    void questionChosen(int index);

private:
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<QPushButton*> m_buttons;
};
