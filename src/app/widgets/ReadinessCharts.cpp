#include "app/widgets/ReadinessCharts.h"

#include "app/ThemeColours.h"
#include "app/widgets/DayTicks.h"
#include "exam/ExamClass.h"

#include <algorithm>

namespace {

// The vertical axis of both charts: 0 % to 100 % by fifths, with its grid.
Chart::Axis percentAxis()
{
    Chart::Axis axis;
    axis.min = 0;
    axis.max = 100;
    axis.grid = true;
    for (int percent = 0; percent <= 100; percent += 20)
        axis.ticks.append({double(percent), QStringLiteral("%1%").arg(percent)});
    return axis;
}

} // namespace

ChapterBarsView::ChapterBarsView(QWidget* parent)
    : PaintedChart(parent)
{
    refresh();
}

void ChapterBarsView::setChapters(const QList<ChapterState>& chapters)
{
    m_chapters = chapters;
    refresh();
}

double ChapterBarsView::knownPercent(const ChapterState& chapter)
{
    return chapter.questions > 0 ? 100.0 * chapter.known / chapter.questions : 0.0;
}

// A chapter's number is a few characters; one that runs longer (a broken
// bank) is cut short, so that it cannot make the chart, and the window, as
// wide as its text.
QString ChapterBarsView::chapterLabel(const ChapterState& chapter)
{
    constexpr qsizetype LongestNumber = 12;
    if (chapter.chapter.isEmpty())
        return QStringLiteral("无章节");
    if (chapter.chapter.size() > LongestNumber)
        return chapter.chapter.left(LongestNumber) + u'…';
    return chapter.chapter;
}

Chart::Content ChapterBarsView::build() const
{
    const QColor known = ThemeColours::forPalette(palette()).known;
    Chart::Content content;
    content.title = QStringLiteral("各章已掌握");
    content.x.min = -0.5;
    content.x.max = double(std::max<qsizetype>(1, m_chapters.size())) - 0.5;
    content.x.title = QStringLiteral("章");
    content.y = percentAxis();
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        content.x.ticks.append({double(i), chapterLabel(m_chapters.at(i))});
        content.bars.append({double(i), {{knownPercent(m_chapters.at(i)), known}}});
    }
    content.legend = {{{Chart::Key::Bar, known, QStringLiteral("已掌握")}}};
    return content;
}

MockHistoryView::MockHistoryView(QWidget* parent)
    : PaintedChart(parent)
{
    refresh();
}

void MockHistoryView::setHistory(const QList<MockPoint>& history)
{
    m_history = history;
    refresh();
}

QColor MockHistoryView::colourOf(ExamClass examClass) const
{
    return ThemeColours::forPalette(palette()).of(examClass);
}

double MockHistoryView::passPercent(ExamClass examClass)
{
    const ExamRules& rules = ExamRules::of(examClass);
    return 100.0 * rules.passMark / rules.questions;
}

Chart::Content MockHistoryView::build() const
{
    Chart::Content content;
    content.title = QStringLiteral("模拟考试成绩");
    content.y = percentAxis();
    if (m_history.isEmpty())
        return content;

    QList<MockPoint> inTime = m_history;
    std::stable_sort(inTime.begin(), inTime.end(),
                     [](const MockPoint& a, const MockPoint& b) { return a.startedAtMs < b.startedAtMs; });
    const DayTicks days = dayTicks(inTime.constFirst().startedAtMs, inTime.constLast().startedAtMs);
    content.x.min = double(days.fromMs);
    content.x.max = double(days.toMs);
    content.x.grid = true;
    for (const DayTicks::Tick& tick : days.ticks)
        content.x.ticks.append({double(tick.atMs), tick.label});

    for (const ExamRules& rules : ExamClasses) {
        Chart::Line line;
        line.colour = colourOf(rules.examClass);
        for (const MockPoint& point : inTime) {
            if (point.examClass == rules.examClass)
                line.points.append(QPointF(double(point.startedAtMs), 100.0 * point.share));
        }
        if (line.points.isEmpty())
            continue;
        content.lines.append(line);
        content.rules.append({passPercent(rules.examClass), line.colour});
        QList<Chart::LegendEntry> legend{{Chart::Key::Line, line.colour, rules.name()},
                                         {Chart::Key::Rule, line.colour, rules.name() + QStringLiteral("及格线")}};
        // Beside each score, the pass chance the program gave before the mock.
        bool predicted = false;
        for (const MockPoint& point : inTime) {
            if (point.examClass == rules.examClass && point.predicted) {
                content.marks.append(
                    {QPointF(double(point.startedAtMs), 100.0 * *point.predicted), line.colour, Chart::Shape::Ring});
                predicted = true;
            }
        }
        if (predicted)
            legend.append(
                {Chart::Key::Mark, line.colour, rules.name() + QStringLiteral("考前预测通过概率"), Chart::Shape::Ring});
        content.legend.append(legend);
    }
    return content;
}
