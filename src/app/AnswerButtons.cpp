/*
 * Measures and paints both answer buttons with one set of helpers, which ButtonKind tells whether
 * to ask the style for radio button or check box parts. The size hints go through sizeFor to
 * heightFor, and heightForWidth goes there directly. Painting wraps the text with the same
 * WrappedText at the width of the contents rectangle, so the lines drawn match the height that was
 * asked for. A change to the wrapping or the margins has to keep measuring and painting in step.
 */
#include "AnswerButtons.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <cmath>

namespace {

// What tells a radio button from a check box to the style.
struct ButtonKind
{
    QStyle::SubElement indicator;
    QStyle::SubElement contents;
    QStyle::PrimitiveElement primitive;
};

constexpr ButtonKind Radio{QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents,
                           QStyle::PE_IndicatorRadioButton};
constexpr ButtonKind Check{QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents, QStyle::PE_IndicatorCheckBox};

// A short answer that fits the slot keeps to one line; a long one breaks
// between words, or between any two characters when a word is too long.
class WrappedText
{
public:
    // Breaks the text into lines at once and stacks them from 0 downwards, m_height being the top
    // of the next line and at last the height of them all.
    WrappedText(const QString& text, const QFont& font, int width)
        : m_layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (;;) {
            QTextLine line = m_layout.createLine();
            // An invalid line means that the text is used up; an empty text may end here with
            // little or no height.
            if (!line.isValid())
                break;
            // A very narrow button can leave a contents width of zero or less, so the line gets at
            // least one pixel.
            line.setLineWidth(std::max(1, width));
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }

    // Rounded up, so that a fraction of a pixel does not cut the last line.
    int height() const { return int(std::ceil(m_height)); }
    void draw(QPainter& painter, QPointF at) const { m_layout.draw(&painter, at); }

private:
    QTextLayout m_layout;
    qreal m_height = 0;
};

QRect contentsRect(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonKind& kind)
{
    return button.style()->subElementRect(kind.contents, &option, &button);
}

// The taller of the indicator and the wrapped text with its margin. With a font height of 20,
// three lines of 20 and an indicator of 16, that is max(16, 60 + 10) = 70.
int heightFor(const QAbstractButton& button, QStyleOptionButton option, const ButtonKind& kind, int width)
{
    // The contents rectangle is used for its width alone; 1000 is just ample height for the style
    // to work in.
    option.rect = QRect(0, 0, width, 1000);
    const QRect text = contentsRect(button, option, kind);
    const int indicator = button.style()->subElementRect(kind.indicator, &option, &button).height();
    // A line of text sits in a slot a little taller than itself, as a plain button's does.
    const int margin = button.fontMetrics().height() / 2;
    return std::max(indicator, WrappedText(button.text(), button.font(), text.width()).height() + margin);
}

QSize sizeFor(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonKind& kind,
              int textWidth)
{
    // A trial width of 1000 shows what the style keeps for the indicator and the gaps. If the
    // contents come out 976 wide, 24 lie beside the text, and a text width of 200 makes a button
    // 224 wide.
    QStyleOptionButton measure = option;
    measure.rect = QRect(0, 0, 1000, 1000);
    const int besideText = 1000 - contentsRect(button, measure, kind).width();
    const int width = besideText + textWidth;
    return QSize(width, heightFor(button, option, kind, width));
}

QSize preferredSize(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonKind& kind)
{
    // The whole answer on one line, but not wider than a slot is at the least:
    // the slot's own width decides how it wraps.
    const int oneLine = button.fontMetrics().horizontalAdvance(button.text());
    // With an average character of 8 pixels the limit is 320: an answer 500 long asks for 320 and
    // wraps, one 150 long asks for 150.
    return sizeFor(button, option, kind, std::min(oneLine, 40 * button.fontMetrics().averageCharWidth()));
}

void paintButton(QAbstractButton& button, QStyleOptionButton option, const ButtonKind& kind)
{
    QStylePainter painter(&button);
    const QString text = option.text;
    // The text is drawn by the wrapped layout below, so the style is handed an option without it.
    option.text.clear();
    QStyleOptionButton indicator = option;
    indicator.rect = button.style()->subElementRect(kind.indicator, &option, &button);
    painter.drawPrimitive(kind.primitive, indicator);

    const QRect area = contentsRect(button, option, kind);
    const WrappedText wrapped(text, button.font(), area.width());
    // Centres the text vertically. In an area 60 high, text 40 high starts 10 down; text higher
    // than the area starts at its top, so the beginning of the answer stays visible.
    const int top = area.top() + std::max(0, (area.height() - wrapped.height()) / 2);
    // The layout draws with the painter's pen, so the colour for a disabled button has to be
    // chosen here.
    painter.setPen(option.palette.color(button.isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::WindowText));
    wrapped.draw(painter, QPointF(area.left(), top));

    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        // Wrapped text can be higher than the button, so the frame is cut to the button's own
        // rectangle.
        focus.rect = QRect(area.left(), top, area.width(), wrapped.height()).intersected(button.rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

AnswerRadioButton::AnswerRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
    // The slot may grow and shrink in both directions, and its height follows from its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AnswerRadioButton::showAnswer(const QString& answer)
{
    // The same answer again costs no new layout.
    if (answer == text())
        return;
    setText(answer);
    // setText makes a shortcut out of an "&" in the text, so the shortcut is cleared after it, not
    // before.
    setShortcut(QKeySequence());
    setAccessibleName(answer);
    updateGeometry();
}

QSize AnswerRadioButton::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return preferredSize(*this, option, Radio);
}

// Four average characters are the narrowest text column. The height returned is that of the whole
// answer wrapped into this column.
QSize AnswerRadioButton::minimumSizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return sizeFor(*this, option, Radio, 4 * fontMetrics().averageCharWidth());
}

int AnswerRadioButton::heightForWidth(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return heightFor(*this, option, Radio, width);
}

void AnswerRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintButton(*this, option, Radio);
}

// The base class accepts clicks in the style's click rectangle only, which can leave out part of a
// wide or high slot.
bool AnswerRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// Repeats AnswerRadioButton member for member on another Qt base class, with Check in place of
// Radio; a change to one is needed in the other too.
AnswerCheckBox::AnswerCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AnswerCheckBox::showAnswer(const QString& answer)
{
    if (answer == text())
        return;
    setText(answer);
    // As for the radio button, this has to follow setText, which would set the shortcut again.
    setShortcut(QKeySequence());
    setAccessibleName(answer);
    updateGeometry();
}

QSize AnswerCheckBox::sizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return preferredSize(*this, option, Check);
}

QSize AnswerCheckBox::minimumSizeHint() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return sizeFor(*this, option, Check, 4 * fontMetrics().averageCharWidth());
}

// Gives the layout the height for the width it offers, wrapped as paintEvent will wrap it.
int AnswerCheckBox::heightForWidth(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return heightFor(*this, option, Check, width);
}

void AnswerCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintButton(*this, option, Check);
}

bool AnswerCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
