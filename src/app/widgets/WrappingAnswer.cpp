/*
 * Draws radio buttons and check boxes whose text wraps over several lines, with room for a right
 * or wrong mark between indicator and text. Both classes pass themselves and a constant describing
 * their indicator to shared free functions, which do the measuring and painting. Size hints,
 * heightForWidth() and painting use the same column positions, so the height asked for matches the
 * text as drawn. The mark is stored on the button as a dynamic property, which setAnswerMark()
 * writes and painting reads through answerMark().
 */
#include "app/widgets/WrappingAnswer.h"

#include "app/WindowFont.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

// The answer as it is: an "&" is shown, not taken for a mnemonic.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
// The width a long answer asks for before the layout gives it the room there is.
constexpr int PreferredTextWidth = 480;
// Kept free on all four sides, in measuring as in painting.
constexpr int Margin = 2;

// What tells the radio button and the check box apart when they are drawn.
struct IndicatorKind
{
    // The fields are keys to ask the style with, not sizes; the pixels depend on the style and the
    // button.
    QStyle::PixelMetric width;
    QStyle::PixelMetric height;
    QStyle::PixelMetric spacing;
    QStyle::PrimitiveElement element;
};

const IndicatorKind Radio{QStyle::PM_ExclusiveIndicatorWidth, QStyle::PM_ExclusiveIndicatorHeight,
                          QStyle::PM_RadioButtonLabelSpacing, QStyle::PE_IndicatorRadioButton};
const IndicatorKind Check{QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight, QStyle::PM_CheckBoxLabelSpacing,
                          QStyle::PE_IndicatorCheckBox};

const char* const MarkProperty = "answerMark";

QString markText(AnswerMark mark)
{
    switch (mark) {
    // No mark yields an empty string, which paint() takes as the sign to draw nothing.
    case AnswerMark::None:
        break;
    case AnswerMark::Right:
        return QStringLiteral("✓");
    case AnswerMark::Wrong:
        return QStringLiteral("✗");
    }
    return QString();
}

int markWidth(const QAbstractButton* button)
{
    const QFontMetrics metrics = button->fontMetrics();
    // The column is as wide as the wider mark and is reserved even without one, so the text
    // neither shifts nor wraps anew when a mark appears.
    return std::max(metrics.horizontalAdvance(markText(AnswerMark::Right)),
                    metrics.horizontalAdvance(markText(AnswerMark::Wrong)));
}

// The style's indicator, as large again as the text is larger than the
// form's, so that it stays easy to see and to hit at a large text size.
QSize indicatorSize(const QAbstractButton* button, const IndicatorKind& kind)
{
    const QStyle* style = button->style();
    const QSize metric(style->pixelMetric(kind.width, nullptr, button),
                       style->pixelMetric(kind.height, nullptr, button));
    const int pixels = QFontInfo(button->font()).pixelSize();
    // At twice the form's text size an indicator of 16 pixels becomes 32. At or below the form's
    // size the style's own measure stands.
    return pixels > FormTextPixels ? metric * pixels / FormTextPixels : metric;
}

int markLeft(const QAbstractButton* button, const IndicatorKind& kind)
{
    // The columns from the left are margin, indicator, spacing, mark, spacing and text; textLeft()
    // continues from here.
    return Margin + indicatorSize(button, kind).width() + button->style()->pixelMetric(kind.spacing, nullptr, button);
}

int textLeft(const QAbstractButton* button, const IndicatorKind& kind)
{
    return markLeft(button, kind) + markWidth(button) + button->style()->pixelMetric(kind.spacing, nullptr, button);
}

int indicatorHeight(const QAbstractButton* button, const IndicatorKind& kind)
{
    return indicatorSize(button, kind).height();
}

QRect indicatorRect(const QAbstractButton* button, const IndicatorKind& kind)
{
    const int lineHeight = button->fontMetrics().height();
    const QSize size = indicatorSize(button, kind);
    // Centres the indicator on the first line of text, not on the whole answer. One taller than
    // the line starts at the margin instead of above it.
    return {QPoint(Margin, Margin + std::max(0, (lineHeight - size.height()) / 2)), size};
}

int heightFor(const QAbstractButton* button, const IndicatorKind& kind, int width)
{
    // A width smaller than the columns before the text would give a negative room, so at least one
    // pixel is kept.
    const int textWidth = std::max(1, width - textLeft(button, kind) - Margin);
    // The rectangle is made very tall so that only its width limits the text, and the result has
    // the height of all wrapped lines.
    const QRect text = button->fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), TextFlags, button->text());
    return std::max(text.height(), indicatorHeight(button, kind)) + 2 * Margin;
}

QSize preferredSize(const QAbstractButton* button, const IndicatorKind& kind)
{
    const int oneLine = button->fontMetrics().horizontalAdvance(button->text());
    // A text of 200 pixels asks for just 200; one of 900 asks for 480, and the height below is
    // then that of its wrapped lines.
    const int width = textLeft(button, kind) + std::min(oneLine, PreferredTextWidth) + Margin;
    return {width, heightFor(button, kind, width)};
}

QSize smallestSize(const QAbstractButton* button, const IndicatorKind& kind)
{
    // Leaves room for four wide characters. The height covers a single line, as the real height
    // for a narrow width comes from heightForWidth().
    const int width = textLeft(button, kind) + button->fontMetrics().horizontalAdvance(QStringLiteral("一二三四"));
    return {width, std::max(button->fontMetrics().height(), indicatorHeight(button, kind)) + 2 * Margin};
}

void paint(QAbstractButton* button, const IndicatorKind& kind, QStyleOptionButton option)
{
    QStylePainter painter(button);
    const int lineHeight = button->fontMetrics().height();
    // `option` is a copy, so its rectangle can be narrowed to the indicator without touching the
    // caller's.
    option.rect = indicatorRect(button, kind);
    painter.drawPrimitive(kind.element, option);

    const QString mark = markText(answerMark(*button));
    if (!mark.isEmpty()) {
        painter.drawItemText(QRect(markLeft(button, kind), Margin, markWidth(button), lineHeight), Qt::AlignCenter,
                             button->palette(), button->isEnabled(), mark, QPalette::WindowText);
    }

    const int left = textLeft(button, kind);
    // The text width is computed as in heightFor(), so the lines break where they were measured to
    // break.
    const QRect textArea(left, Margin, std::max(1, button->width() - left - Margin), button->height() - 2 * Margin);
    painter.drawItemText(textArea, TextFlags, button->palette(), button->isEnabled(), button->text(),
                         QPalette::WindowText);
    if (button->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        // The frame surrounds the lines actually filled, one pixel outside them, and not the whole
        // text area.
        focus.rect = button->fontMetrics().boundingRect(textArea, TextFlags, button->text()).adjusted(-1, -1, 1, 1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

void showAnswer(QAbstractButton& button, const QString& answer)
{
    // An unchanged answer needs no new layout.
    if (button.text() == answer)
        return;
    button.setText(answer);
    // setText() takes an "&" in the text for a mnemonic and makes a shortcut of it.
    button.setShortcut(QKeySequence());
    // The accessible name is the answer as given, so that an "&" in it is kept for screen readers
    // too.
    button.setAccessibleName(answer);
    button.updateGeometry();
}

void setAnswerMark(QAbstractButton& button, AnswerMark mark)
{
    // Setting the same mark again neither repaints nor touches the description.
    if (answerMark(button) == mark)
        return;
    button.setProperty(MarkProperty, static_cast<int>(mark));
    // The description says in words what the drawn mark shows, for users who cannot see it, and is
    // emptied when the mark is removed.
    switch (mark) {
    case AnswerMark::None:
        button.setAccessibleDescription(QString());
        break;
    case AnswerMark::Right:
        button.setAccessibleDescription(QStringLiteral("正确"));
        break;
    case AnswerMark::Wrong:
        button.setAccessibleDescription(QStringLiteral("错误"));
        break;
    }
    // A repaint is enough: the mark's column is always reserved, so no size changes.
    button.update();
}

AnswerMark answerMark(const QAbstractButton& button)
{
    // A button that was never marked lacks the property; toInt() then gives 0, and the enumerator
    // of that value is returned.
    return static_cast<AnswerMark>(button.property(MarkProperty).toInt());
}

WrappingRadioButton::WrappingRadioButton(QWidget* parent)
    : QRadioButton(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not call heightForWidth() and would give a long answer too
    // little height. It also makes fitMinimumsToText() pass this control over.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingRadioButton::sizeHint() const
{
    return preferredSize(this, Radio);
}
QSize WrappingRadioButton::minimumSizeHint() const
{
    return smallestSize(this, Radio);
}
int WrappingRadioButton::heightForWidth(int width) const
{
    return heightFor(this, Radio, width);
}
bool WrappingRadioButton::hitButton(const QPoint& pos) const
{
    // The whole widget takes clicks, so every line of a wrapped answer and the space beside it can
    // be hit.
    return rect().contains(pos);
}

QRect WrappingRadioButton::indicatorRect() const
{
    // The leading :: is needed because this method hides the free function of the same name.
    return ::indicatorRect(this, Radio);
}

void WrappingRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    // Fills in the state, such as checked, disabled or hovered, by which the style draws the
    // indicator.
    initStyleOption(&option);
    paint(this, Radio, option);
}

WrappingCheckBox::WrappingCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // As for the radio button, this makes layouts ask for the height that fits the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingCheckBox::sizeHint() const
{
    return preferredSize(this, Check);
}
QSize WrappingCheckBox::minimumSizeHint() const
{
    return smallestSize(this, Check);
}
int WrappingCheckBox::heightForWidth(int width) const
{
    return heightFor(this, Check, width);
}
bool WrappingCheckBox::hitButton(const QPoint& pos) const
{
    // Replaces the style's smaller hit area, as in WrappingRadioButton.
    return rect().contains(pos);
}

QRect WrappingCheckBox::indicatorRect() const
{
    return ::indicatorRect(this, Check);
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The same painting as for the radio button; only the indicator's measures and shape differ.
    paint(this, Check, option);
}
