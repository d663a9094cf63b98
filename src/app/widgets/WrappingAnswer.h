#pragma once

#include <QCheckBox>
#include <QRadioButton>

// The answer widgets of the practice page and the exam page: a radio button
// and a check box whose text wraps at the widget's width, so a long answer is
// read whole. The text is the answer (see showAnswer); the indicator stands
// beside its first line, and a click anywhere on the widget toggles it.
// Shows `answer` as the text of a wrapping answer widget, as it is: an "&" in
// it is shown and makes no keyboard shortcut.
void showAnswer(QAbstractButton& button, const QString& answer);

// A mark drawn between the indicator and the text, "✓" or "✗", so that a
// right and a wrong answer differ by more than their colour. Its column is
// always kept, so the text does not move when a mark comes.
enum class AnswerMark { None, Right, Wrong };
void setAnswerMark(QAbstractButton& button, AnswerMark mark);
AnswerMark answerMark(const QAbstractButton& button);

class WrappingRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit WrappingRadioButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the indicator is drawn: the style's, grown with the text.
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

class WrappingCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit WrappingCheckBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Where the indicator is drawn: the style's, grown with the text.
    QRect indicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
