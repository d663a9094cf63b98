#include "app/widgets/AnswerCard.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

const QString Tick = QStringLiteral("✓");

// The frame of the question on show, for text whose lines are `line` high.
int frameWidth(int line)
{
    return std::max(2, line / 8);
}

int gapWidth(int line)
{
    return std::max(2, line / 5);
}

QString buttonText(int number, bool answered)
{
    return answered ? QString::number(number) + Tick : QString::number(number);
}

const QColor AnsweredColour(0x8f, 0xd1, 0x8f);
const QColor CurrentColour(0x1d, 0x5f, 0xbf);

// A button of the card, as large as its bold number with the tick, framed,
// with room around it. It paints itself, as no style sheet does: a widget
// with one no longer takes its parent's font.
class CardButton final : public QPushButton
{
public:
    CardButton(int number, QWidget* parent)
        : QPushButton(buttonText(number, false), parent)
        , m_number(number)
    {
    }

    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const int line = metrics.height();
        const int frame = 2 * frameWidth(line);
        return {metrics.horizontalAdvance(buttonText(m_number, true)) + line + frame, line + line / 2 + frame};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int line = fontMetrics().height();
        const bool answered = property("answered").toBool();
        const qreal frame = isChecked() ? frameWidth(line) : 1;
        QColor fill = answered ? AnsweredColour : palette().color(QPalette::Button);
        if (isDown())
            fill = fill.darker(115);
        painter.setPen(QPen(isChecked() ? CurrentColour : palette().color(QPalette::Mid), frame));
        painter.setBrush(fill);
        const qreal corner = line / 6.0;
        const QRectF box = QRectF(rect()).adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2);
        painter.drawRoundedRect(box, corner, corner);

        QFont shown = font();
        shown.setBold(isChecked());
        painter.setFont(shown);
        // The green is light in every theme: dark text on it.
        painter.setPen(answered ? QColor(Qt::black) : palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());

        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            const int inset = frameWidth(line) + 1;
            option.rect = rect().adjusted(inset, inset, -inset, -inset);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }

private:
    int m_number;
};

// Cells of one size, the largest size hint of its items, filled row by row
// with as many columns as the width holds (at least one). Its gaps follow the
// font of the widget it lays out; it has no margins.
class FlowGrid final : public QLayout
{
public:
    explicit FlowGrid(QWidget* parent)
        : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlowGrid() override
    {
        while (QLayoutItem* item = FlowGrid::takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (m_items.isEmpty())
            return 0;
        const QSize size = cell();
        const int rows = int((m_items.size() + columns(width, size) - 1) / columns(width, size));
        return rows * size.height() + (rows - 1) * gap();
    }
    QSize minimumSize() const override { return cell(); }
    // Five columns.
    QSize sizeHint() const override
    {
        const int width = 5 * cell().width() + 4 * gap();
        return {width, heightForWidth(width)};
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        const QSize size = cell();
        const int perRow = columns(rect.width(), size);
        for (int i = 0; i < m_items.size(); ++i) {
            const QPoint place(rect.x() + (i % perRow) * (size.width() + gap()),
                               rect.y() + (i / perRow) * (size.height() + gap()));
            m_items.at(i)->setGeometry(QRect(place, size));
        }
    }

private:
    QSize cell() const
    {
        QSize size(0, 0);
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->sizeHint());
        return size;
    }
    int gap() const { return gapWidth(parentWidget() ? parentWidget()->fontMetrics().height() : 0); }
    int columns(int width, QSize size) const
    {
        return std::max(1, (width + gap()) / std::max(1, size.width() + gap()));
    }

    QList<QLayoutItem*> m_items;
};

} // namespace

AnswerCard::AnswerCard(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    new FlowGrid(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &AnswerCard::questionChosen);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int index) { describe(index); });
}

void AnswerCard::setCount(int count)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < count; ++i) {
        auto* button = new CardButton(i + 1, this);
        button->setObjectName(QStringLiteral("answerCard%1").arg(i + 1));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        button->setProperty("answered", false);
        m_group->addButton(button, i);
        layout()->addWidget(button);
        m_buttons.append(button);
        describe(i);
    }
}

void AnswerCard::setAnswered(int index, bool answered)
{
    QPushButton* shown = m_buttons.at(index);
    if (shown->property("answered").toBool() == answered)
        return;
    shown->setProperty("answered", answered);
    shown->setText(buttonText(index + 1, answered));
    describe(index);
}

void AnswerCard::setCurrent(int index)
{
    if (index >= 0 && index < count())
        m_buttons.at(index)->setChecked(true);
}

void AnswerCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The gaps follow the font.
    if (event->type() == QEvent::FontChange)
        layout()->invalidate();
}

void AnswerCard::describe(int index)
{
    QPushButton* shown = m_buttons.at(index);
    QString name = QStringLiteral("第 %1 题，%2")
                       .arg(index + 1)
                       .arg(shown->property("answered").toBool() ? QStringLiteral("已作答") : QStringLiteral("未作答"));
    if (shown->isChecked())
        name += QStringLiteral("，当前题");
    shown->setAccessibleName(name);
}
