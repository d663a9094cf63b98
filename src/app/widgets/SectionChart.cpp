/*
 * Paints one row per section: its name, a bar split into right and wrong answers, and the counts.
 * setSections() stores the scores with the encoding of their names, then asks for a new layout and
 * a repaint. The size hints and paintEvent() take their measures from the same helpers, so the
 * space asked for follows the rows and names that are drawn.
 */
#include "app/widgets/SectionChart.h"

#include "app/ThemeColours.h"
#include "bank/TextDecoding.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int Gap = 6;

} // namespace

SectionChart::SectionChart(QWidget* parent)
    : QWidget(parent)
{
}

void SectionChart::setSections(const QList<SectionScore>& sections, TextEncoding encoding)
{
    m_sections = sections;
    m_encoding = encoding;
    // The hints depend on the names and the number of rows, so the layout must ask for them again;
    // update() alone would repaint at the old size.
    updateGeometry();
    update();
}

// A section number is a few characters; one that runs longer (a broken bank)
// is cut short, so that it cannot make the chart, and the window, as wide as
// its text.
QString SectionChart::sectionName(const SectionScore& section, TextEncoding encoding)
{
    constexpr qsizetype LongestNumber = 12;
    if (section.isWithoutSection())
        return QStringLiteral("无章节");
    // The bytes are cut before decoding, so a huge value is not decoded whole. A UTF-8 character
    // takes at most four bytes, so 48 bytes hold at least 12 characters, and the cut below then
    // limits the decoded text.
    QString number = decodeText(section.section.left(4 * LongestNumber), encoding);
    if (number.size() > LongestNumber)
        number = number.left(LongestNumber) + u'…';
    return QStringLiteral("第 %1 章").arg(number);
}

int SectionChart::rowHeight() const
{
    return fontMetrics().height() + Gap;
}

int SectionChart::nameWidth() const
{
    int widest = 0;
    for (const SectionScore& section : m_sections)
        widest = std::max(widest, fontMetrics().horizontalAdvance(sectionName(section, m_encoding)));
    return widest;
}

QSize SectionChart::sizeHint() const
{
    // An empty list still asks for the height of one row.
    return {nameWidth() + 320, int(std::max<qsizetype>(1, m_sections.size())) * rowHeight() + Gap};
}

QSize SectionChart::minimumSizeHint() const
{
    return {nameWidth() + 120, int(std::max<qsizetype>(1, m_sections.size())) * rowHeight() + Gap};
}

void SectionChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ThemeColours colours = ThemeColours::forPalette(palette());
    // Starting at 1 keeps the division below valid when there are no questions at all.
    int largest = 1;
    for (const SectionScore& section : m_sections)
        largest = std::max(largest, section.total);
    const int nameRoom = nameWidth() + Gap;
    const int countRoom = fontMetrics().horizontalAdvance(QStringLiteral("000 / 000")) + Gap;
    const int barRoom = std::max(1, width() - nameRoom - countRoom);
    const int barHeight = fontMetrics().height();
    int top = Gap / 2;
    for (const SectionScore& section : m_sections) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, top, nameRoom, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         sectionName(section, m_encoding));
        // Multiplying first keeps the integer precision: with 300 pixels of room, 10 questions
        // against a largest section of 40 give a bar of 75.
        const int length = barRoom * section.total / largest;
        // Of that 75, 6 right answers in 10 take 45. The wrong part gets the remainder, not a
        // rounded share of its own, so the two parts fill the bar exactly.
        const int rightLength = section.total == 0 ? 0 : length * section.right / section.total;
        painter.fillRect(QRect(nameRoom, top, rightLength, barHeight), colours.right);
        painter.fillRect(QRect(nameRoom + rightLength, top, length - rightLength, barHeight), colours.wrong);
        painter.drawText(QRect(nameRoom + length + Gap, top, countRoom, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 / %2").arg(section.right).arg(section.total));
        top += rowHeight();
    }
}
