#pragma once

#include <QCheckBox>
#include <QRadioButton>

// The answer slots: a radio button for a question with one right answer and a
// check box for one with several. A plain button shows its text on one line
// and cuts off what does not fit; these wrap a long answer onto more lines,
// ask their layout for the height that takes, and react to a click anywhere
// on them. text() is the answer itself: an "&" in it is no shortcut.
class AnswerRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit AnswerRadioButton(QWidget* parent = nullptr);

    void showAnswer(const QString& answer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

class AnswerCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit AnswerCheckBox(QWidget* parent = nullptr);

    void showAnswer(const QString& answer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
