/*
 * Shows groups of questions as small squares, one a question, under a legend of the four coverage
 * states. setGroups and resizeEvent run layOut, which stores the rectangles in m_placed and
 * m_legend; painting, tool tips and clicks then read these instead of computing positions again.
 * m_placed runs parallel to m_groups, and its squares to each group's questions, so an index found
 * in the one is used in the other. Colours come from the palette at each painting.
 */
#include "app/widgets/CoverageGrid.h"

#include "app/ThemeColours.h"
#include "readiness/ReadinessText.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace {

constexpr int Gap = 2;
// The legend's rectangles are matched to states by their position in this array, in layOut,
// legendSquare and paintEvent alike.
constexpr std::array<Coverage, 4> LegendOrder{Coverage::Unseen, Coverage::Learning, Coverage::Known,
                                              Coverage::Slipping};

} // namespace

CoverageGrid::CoverageGrid(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth, and the wrapped rows would not get
    // the height they need.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QColor CoverageGrid::colourOf(Coverage coverage) const
{
    return ThemeColours::forPalette(palette()).of(coverage);
}

QRect CoverageGrid::legendSquare(Coverage coverage) const
{
    const auto at = std::find(LegendOrder.begin(), LegendOrder.end(), coverage);
    const qsizetype i = at - LegendOrder.begin();
    // Before the first layout the legend is empty, and so is the answer. Otherwise the square is
    // placed just as paintEvent draws it.
    if (i >= m_legend.size())
        return {};
    const QRect& place = m_legend.at(i);
    const int side = square();
    return {place.left(), place.top() + (place.height() - side) / 2, side, side};
}

void CoverageGrid::paintSquare(QPainter& painter, const QRect& square, Coverage coverage, const QColor& ink,
                               const QColor& ground)
{
    // Each state has a pattern of its own besides its colour: a frame, a half-filled square, a
    // full one, and a full one with a stroke across.
    const QRect inside = square.adjusted(1, 1, -1, -1);
    switch (coverage) {
    case Coverage::Unseen:
        painter.fillRect(square, ink);
        painter.fillRect(inside, ground);
        break;
    case Coverage::Learning:
        painter.fillRect(square, ink);
        // Clears the upper half inside the frame: in a square of 10, rows 1 to 4 become ground and
        // rows 5 to 9 stay ink.
        painter.fillRect(QRect(inside.topLeft(), QSize(inside.width(), square.height() / 2 - 1)), ground);
        break;
    case Coverage::Known:
        painter.fillRect(square, ink);
        break;
    case Coverage::Slipping: {
        painter.fillRect(square, ink);
        const QPainter::RenderHints hints = painter.renderHints();
        // Without smoothing the thin stroke stays crisp in so small a square. The hints and the
        // pen are put back, as the caller goes on to draw text with the same painter.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPen pen = painter.pen();
        painter.setPen(QPen(ground, std::max(1, square.width() / 5)));
        painter.drawLine(square.bottomLeft(), square.topRight());
        painter.setPen(pen);
        painter.setRenderHints(hints);
        break;
    }
    }
}

void CoverageGrid::setGroups(const QList<Group>& groups)
{
    m_groups = groups;
    // Laid out here because new groups need not change the widget's size, and then no resize event
    // would come. updateGeometry tells the parent layout that the height for this width may be
    // different now.
    layOut(width(), &m_placed, &m_legend);
    updateGeometry();
    update();
}

// A square grows with the text, so that it stays easy to point at.
int CoverageGrid::square() const
{
    return std::max(6, fontMetrics().height() / 2);
}

int CoverageGrid::layOut(int width, QList<Placed>* placed, QList<QRect>* legend) const
{
    // Fills the two lists it is given and returns the height used, touching no member. That lets
    // heightForWidth try a width on lists of its own while the positions on show stay as they are.
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int side = square();
    const int step = side + Gap;
    placed->clear();
    legend->clear();

    // The legend: a square and its name, side by side, wrapping when narrow.
    int x = 0;
    int y = 0;
    for (const Coverage coverage : LegendOrder) {
        // One line's height holds the square and the space after it, the other parts the name from
        // the next entry.
        const int wide = line + metrics.horizontalAdvance(coverageName(coverage)) + line;
        // The first entry of a row stays there even if it is too wide; wrapping it would just
        // leave an empty row.
        if (x > 0 && x + wide > width) {
            x = 0;
            y += line + Gap;
        }
        legend->append(QRect(x, y, wide, line));
        x += wide;
    }
    y += line + 2 * Gap;

    // The last square of a row needs no gap after it, so one is added to the width: squares of 10
    // in a width of 118 give 120 / 12 = 10 a row. A very narrow widget still gets one.
    const int perRow = std::max(1, (width + Gap) / step);
    for (const Group& group : m_groups) {
        Placed& place = placed->emplace_back();
        place.titleRect = QRect(0, y, width, line);
        y += line + Gap;
        for (qsizetype i = 0; i < group.questions.size(); ++i) {
            const int row = int(i / perRow);
            const int column = int(i % perRow);
            place.squares.append(QRect(column * step, y + row * step, side, side));
        }
        // Rounded up: 23 questions at 10 a row take 3 rows. An empty group takes none and keeps
        // just its title.
        const int rows = int((group.questions.size() + perRow - 1) / perRow);
        y += rows * step + Gap;
    }
    return y;
}

int CoverageGrid::heightForWidth(int width) const
{
    QList<Placed> placed;
    QList<QRect> legend;
    return layOut(width, &placed, &legend);
}

QSize CoverageGrid::sizeHint() const
{
    const int width = 40 * (square() + Gap);
    return {width, heightForWidth(width)};
}

QSize CoverageGrid::minimumSizeHint() const
{
    // Less high than the content may be; the full height for a width comes from heightForWidth.
    const int width = 12 * (square() + Gap);
    return {width, fontMetrics().height() * 3};
}

void CoverageGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut(width(), &m_placed, &m_legend);
}

int CoverageGrid::questionAt(QPoint point) const
{
    // Each square is widened by half the gap on every side, so neighbours meet and a point between
    // two squares still finds a question. Titles, the legend and empty space give -1.
    for (qsizetype g = 0; g < m_placed.size(); ++g) {
        const QList<QRect>& squares = m_placed.at(g).squares;
        for (qsizetype i = 0; i < squares.size(); ++i)
            if (squares.at(i).adjusted(-Gap / 2, -Gap / 2, Gap / 2, Gap / 2).contains(point))
                return m_groups.at(g).questions.at(i);
    }
    return -1;
}

QRect CoverageGrid::squareOf(int question) const
{
    // A question that stands in several groups is found in the first of them.
    for (qsizetype g = 0; g < m_placed.size(); ++g) {
        const qsizetype i = m_groups.at(g).questions.indexOf(question);
        if (i >= 0)
            return m_placed.at(g).squares.at(i);
    }
    return {};
}

bool CoverageGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int question = questionAt(help->pos());
        // The square given to showText makes the tip vanish once the mouse leaves it, so it does
        // not linger over a neighbour. Elsewhere, or with no text function set, a tip still open
        // is hidden.
        if (question >= 0 && m_toolTipOf)
            QToolTip::showText(help->globalPos(), m_toolTipOf(question), this, squareOf(question));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CoverageGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Other buttons count as a click on nothing; the base class gets the event either way.
    const int question = event->button() == Qt::LeftButton ? questionAt(event->position().toPoint()) : -1;
    if (question >= 0)
        Q_EMIT questionClicked(question);
    QWidget::mouseReleaseEvent(event);
}

void CoverageGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int side = square();
    const ThemeColours colours = ThemeColours::forPalette(palette());
    const QColor ground = palette().color(backgroundRole());
    for (qsizetype i = 0; i < m_legend.size(); ++i) {
        const QRect& place = m_legend.at(i);
        const Coverage coverage = LegendOrder.at(std::size_t(i));
        paintSquare(painter, QRect(place.left(), place.top() + (line - side) / 2, side, side), coverage,
                    colours.of(coverage), ground);
        painter.drawText(place.adjusted(side + Gap * 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         coverageName(coverage));
    }
    for (qsizetype g = 0; g < m_placed.size(); ++g) {
        const Placed& place = m_placed.at(g);
        painter.drawText(place.titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_groups.at(g).title, Qt::ElideRight, place.titleRect.width()));
        const QList<Coverage>& states = m_groups.at(g).states;
        for (qsizetype i = 0; i < place.squares.size(); ++i) {
            // value() gives the enumeration's zero value where a group has fewer states than
            // questions, while at() would go out of range.
            const Coverage coverage = states.value(i);
            paintSquare(painter, place.squares.at(i), coverage, colours.of(coverage), ground);
        }
    }
}
