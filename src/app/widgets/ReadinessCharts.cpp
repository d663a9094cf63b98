/*
 * Turns the readiness data handed to three views into Chart::Content: axes, bars, lines, marks,
 * rules and legend rows. Each setter stores its input in members and calls refresh(), and build()
 * derives the content from those members and the palette without changing either. The two percent
 * charts share one fixed axis, while the workload chart scales its own from the plan. Positions on
 * the horizontal axis are list indexes for chapters and plan days, but milliseconds since the
 * epoch for mocks and exams.
 */
#include "app/widgets/ReadinessCharts.h"

#include "app/ThemeColours.h"
#include "app/widgets/DayTicks.h"
#include "exam/ExamClass.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace {

// The vertical axis of both charts: 0 % to 100 % by fifths, with its grid.
Chart::Axis percentAxis()
{
    Chart::Axis axis;
    axis.min = 0;
    axis.max = 100;
    axis.grid = true;
    // Both ends are included, so this gives six ticks: 0, 20, 40, 60, 80 and 100.
    for (int percent = 0; percent <= 100; percent += 20)
        axis.ticks.append({double(percent), QStringLiteral("%1%").arg(percent)});
    return axis;
}

} // namespace

ChapterBarsView::ChapterBarsView(QWidget* parent)
    : PaintedChart(parent)
{
    // A virtual call made while the base is under construction cannot reach this class's build(),
    // so the first refresh stands here, with the chapter list still empty.
    refresh();
}

void ChapterBarsView::setChapters(const QList<ChapterState>& chapters)
{
    m_chapters = chapters;
    refresh();
}

double ChapterBarsView::knownPercent(const ChapterState& chapter)
{
    // A chapter without questions counts as 0 instead of dividing by zero. Starting from 100.0
    // keeps the sum in floating point: 7 known of 8 gives 87.5.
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
    // The size counts UTF-16 units. A number of 12 stays whole; one of 13 becomes its first 12 and
    // the ellipsis.
    if (chapter.chapter.size() > LongestNumber)
        return chapter.chapter.left(LongestNumber) + u'…';
    return chapter.chapter;
}

Chart::Content ChapterBarsView::build() const
{
    const QColor known = ThemeColours::forPalette(palette()).known;
    Chart::Content content;
    content.title = QStringLiteral("各章已掌握");
    // Bars stand at the whole numbers 0 to n - 1, so half a unit on either side holds the outer
    // bars: five chapters span -0.5 to 4.5. With no chapter the range is still one unit wide, not
    // empty.
    content.x.min = -0.5;
    content.x.max = double(std::max<qsizetype>(1, m_chapters.size())) - 0.5;
    content.x.title = QStringLiteral("章");
    content.y = percentAxis();
    for (qsizetype i = 0; i < m_chapters.size(); ++i) {
        content.x.ticks.append({double(i), chapterLabel(m_chapters.at(i))});
        // The bar and its tick share position i, which keeps each label under its own bar. The
        // inner list is the bar's stack, here of a single segment.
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

void MockHistoryView::setHistory(const QList<MockPoint>& history, const QList<ExamResultPoint>& exams)
{
    // Both lists are replaced together. As `exams` defaults to an empty list, a call that passes
    // the history alone also clears the exams set before.
    m_history = history;
    m_exams = exams;
    refresh();
}

QColor MockHistoryView::colourOf(ExamClass examClass) const
{
    return ThemeColours::forPalette(palette()).of(examClass);
}

double MockHistoryView::passPercent(ExamClass examClass)
{
    const ExamRules& rules = ExamRules::of(examClass);
    // A pass mark of 30 in a paper of 40 questions gives 75.
    return 100.0 * rules.passMark / rules.questions;
}

QPointF MockHistoryView::placeOf(const ExamResultPoint& exam)
{
    // Noon is taken in local time, so the star stands in the middle of its day. A double holds
    // milliseconds of this size exactly, so build() can turn the value back into qint64 without
    // loss.
    const double atMs = double(QDateTime(exam.date, QTime(12, 0)).toMSecsSinceEpoch());
    const ExamRules& rules = ExamRules::of(exam.examClass);
    // Without a score all that is known is on which side of the pass line
    // it fell, which the star's fill tells: it stands on the line, where it
    // claims no score it does not know, rather than at the top or the bottom,
    // where it would read as a full or an empty paper.
    if (!exam.score)
        return {atMs, passPercent(exam.examClass)};
    return {atMs, 100.0 * *exam.score / rules.questions};
}

Chart::Content MockHistoryView::build() const
{
    Chart::Content content;
    content.title = QStringLiteral("模拟考试成绩");
    content.y = percentAxis();
    // An empty chart keeps its title and percent axis. Returning here also guarantees that `times`
    // below has an element, without which the iterators from minmax_element could not be
    // dereferenced.
    if (m_history.isEmpty() && m_exams.isEmpty())
        return content;

    // A line joins its points in list order, so the mocks are sorted by start in a copy, which
    // leaves m_history as it was given. Mocks with the same start keep their given order.
    QList<MockPoint> inTime = m_history;
    std::stable_sort(inTime.begin(), inTime.end(),
                     [](const MockPoint& a, const MockPoint& b) { return a.startedAtMs < b.startedAtMs; });
    QList<qint64> times;
    for (const MockPoint& point : inTime)
        times.append(point.startedAtMs);
    // Exams widen the time range too, so one taken before the first or after the last mock still
    // falls within the range passed to dayTicks().
    for (const ExamResultPoint& exam : m_exams)
        times.append(qint64(placeOf(exam).x()));
    const auto [first, last] = std::minmax_element(times.cbegin(), times.cend());
    const DayTicks days = dayTicks(*first, *last);
    content.x.min = double(days.fromMs);
    content.x.max = double(days.toMs);
    content.x.grid = true;
    for (const DayTicks::Tick& tick : days.ticks)
        content.x.ticks.append({double(tick.atMs), tick.label});

    // Each class adds its score line, pass line, rings and stars in one colour, and a legend row
    // of its own that names just what it added.
    for (const ExamRules& rules : ExamClasses) {
        Chart::Line line;
        line.colour = colourOf(rules.examClass);
        for (const MockPoint& point : inTime) {
            if (point.examClass == rules.examClass)
                line.points.append(QPointF(double(point.startedAtMs), 100.0 * point.share));
        }
        // These pointers refer to elements of m_exams. They hold because build() does not change
        // that list and they are dropped at the end of this pass.
        QList<const ExamResultPoint*> exams;
        for (const ExamResultPoint& exam : m_exams) {
            if (exam.examClass == rules.examClass)
                exams.append(&exam);
        }
        // A class with neither mocks nor exams gets no pass line and no legend row. One with exams
        // alone still gets its pass line, on which exams without a score stand.
        if (line.points.isEmpty() && exams.isEmpty())
            continue;
        QList<Chart::LegendEntry> legend;
        if (!line.points.isEmpty()) {
            content.lines.append(line);
            legend.append({Chart::Key::Line, line.colour, rules.name()});
        }
        content.rules.append({passPercent(rules.examClass), line.colour});
        legend.append({Chart::Key::Rule, line.colour, rules.name() + QStringLiteral("及格线")});
        // Beside each score, the pass chance the program gave before the mock.
        bool predicted = false;
        for (const MockPoint& point : inTime) {
            if (point.examClass == rules.examClass && point.predicted) {
                // The ring shares the mock's time, so it stands straight above or below the score.
                // The chance is a fraction like the share: 0.7 is drawn at 70.
                content.marks.append(
                    {QPointF(double(point.startedAtMs), 100.0 * *point.predicted), line.colour, Chart::Shape::Ring});
                predicted = true;
            }
        }
        if (predicted)
            legend.append(
                {Chart::Key::Mark, line.colour, rules.name() + QStringLiteral("考前预测通过概率"), Chart::Shape::Ring});
        // The real exams over the mocks, so that none hides behind a mock's point.
        bool passed = false;
        bool failed = false;
        // The two flags record which star shapes occur, so that the legend explains no shape
        // missing from the chart. The conditional expression below picks the variable that is
        // assigned.
        for (const ExamResultPoint* exam : std::as_const(exams)) {
            content.marks.append(
                {placeOf(*exam), line.colour, exam->passed ? Chart::Shape::Star : Chart::Shape::HollowStar});
            (exam->passed ? passed : failed) = true;
        }
        if (passed)
            legend.append(
                {Chart::Key::Mark, line.colour, rules.name() + QStringLiteral("考试通过"), Chart::Shape::Star});
        if (failed)
            legend.append(
                {Chart::Key::Mark, line.colour, rules.name() + QStringLiteral("考试未通过"), Chart::Shape::HollowStar});
        content.legend.append(legend);
    }
    return content;
}

WorkloadView::WorkloadView(QWidget* parent)
    : PaintedChart(parent)
{
    refresh();
}

void WorkloadView::setPlan(const QList<PlanDay>& days, int capacity, int minutesPerDay)
{
    m_days = days;
    m_capacity = capacity;
    m_minutesPerDay = minutesPerDay;
    refresh();
}

Chart::Content WorkloadView::build() const
{
    const ThemeColours colours = ThemeColours::forPalette(palette());
    Chart::Content content;
    content.title = QStringLiteral("每天的学习量");
    content.x.min = -0.5;
    content.x.max = double(std::max<qsizetype>(1, m_days.size())) - 0.5;
    content.x.title = QStringLiteral("日期");
    // Starting from the capacity keeps its dashed line within the axis even when every day of the
    // plan is lighter.
    int most = m_capacity;
    for (const PlanDay& day : m_days)
        most = std::max(most, day.reviews + day.newQuestions);
    // Round steps of the count of questions, four or five of them.
    int step = 1;
    // Takes the first step of which four reach `most`. For 37, steps 1, 2 and 5 reach only 4, 8
    // and 20, so 10 is chosen. Beyond 20000 the step stays at 5000 and the ticks grow in number
    // instead.
    for (const int each : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000}) {
        step = each;
        if (most <= 4 * each)
            break;
    }
    content.y.min = 0;
    // Integer division rounds `most` up to a whole step: (37 + 9) / 10 * 10 is 40. If `most` is 0
    // the quotient is 0 too, and the outer max keeps the axis one step high.
    content.y.max = double(std::max(step, (most + step - 1) / step * step));
    content.y.grid = true;
    for (int value = 0; value <= content.y.max; value += step)
        content.y.ticks.append({double(value), QString::number(value)});
    // Below here the first day is read with constFirst(), which needs a list that is not empty.
    if (m_days.isEmpty())
        return content;

    // Today, then a day a week on, and the eve of the exam.
    for (qsizetype i = 0; i < m_days.size(); ++i) {
        const bool last = i + 1 == m_days.size();
        // A weekly label is dropped when it would crowd the last one. With 17 days, index 14 has
        // only 3 days left, so 0, 7 and 16 are labelled; with 18 days, 14 is labelled as well as
        // 17.
        if (i == 0 || (i % 7 == 0 && m_days.size() - i > 3) || (last && i > 0)) {
            const QDate date = QDate::fromJulianDay(m_days.at(i).day);
            content.x.ticks.append(
                {double(i),
                 i == 0 ? QStringLiteral("今天") : QStringLiteral("%1/%2").arg(date.month()).arg(date.day())});
        }
        content.bars.append(
            {double(i),
             {{double(m_days.at(i).reviews), colours.known}, {double(m_days.at(i).newQuestions), colours.learning}}});
    }
    // Today is index 0, and the sum of both counts puts the diamond on top of its stack.
    content.marks.append({QPointF(0, double(m_days.constFirst().reviews + m_days.constFirst().newQuestions)),
                          colours.right, Chart::Shape::Diamond});
    // Two short rows: the chart stands in the page's narrow column.
    content.legend = {{{Chart::Key::Bar, colours.known, QStringLiteral("复习")},
                       {Chart::Key::Bar, colours.learning, QStringLiteral("新学")}},
                      {{Chart::Key::Mark, colours.right, QStringLiteral("今天"), Chart::Shape::Diamond}}};
    // Without a positive capacity there is no line and no legend entry. The entry joins the row of
    // today's mark, so the legend must be filled before. The line's height counts answers, while
    // its label names minutes.
    if (m_capacity > 0) {
        content.rules.append({double(m_capacity), colours.wrong});
        content.legend.last().append(
            {Chart::Key::Rule, colours.wrong, QStringLiteral("每天 %1 分钟").arg(m_minutesPerDay)});
    }
    return content;
}
