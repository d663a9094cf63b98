// The readiness charts drawn by Qt Charts.
#include "app/widgets/ReadinessCharts.h"

#include "app/ThemeColours.h"
#include "exam/ExamClass.h"
#include "practice/StudyDay.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

QChart* freshChart(const QString& title)
{
    // The chart has no owner until the setters below pass it to setChart().
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

// The chart in the colours and the text of `view`, as the page around it: the
// window's background, the window's text for the title, the axes, their
// labels and the legend, and grid lines that are seen but stay behind.
void paintIn(QChart* chart, const QWidget& view)
{
    const QPalette palette = view.palette();
    QFont titleFont = view.font();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setFont(view.font());
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor grid = ThemeColours::forPalette(palette).gridLine;
    chart->setBackgroundBrush(window);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    chart->legend()->setBrush(Qt::NoBrush);
    chart->legend()->setPen(Qt::NoPen);
    // axes() lists only what was already added to the chart, so paintIn() must run after every
    // addAxis(), or an axis would keep its default colours and fonts.
    const QList<QAbstractAxis*> axes = chart->axes();
    for (QAbstractAxis* axis : axes) {
        axis->setLabelsColor(text);
        axis->setLabelsFont(view.font());
        axis->setTitleFont(view.font());
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(grid);
        axis->setShadesVisible(false);
    }
}

QValueAxis* percentAxis(const QString& title)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, 100);
    // Six ticks include both ends, which makes steps of 20.
    axis->setTickCount(6);
    // The format is in printf style, where a doubled percent sign prints one: 40 becomes "40%".
    axis->setLabelFormat(QStringLiteral("%d%%"));
    axis->setTitleText(title);
    return axis;
}

} // namespace

void ChapterBarsView::setChapters(const QList<ChapterState>& chapters)
{
    m_chapters = chapters;
    QChart* chart = freshChart(QStringLiteral("各章已掌握"));
    auto* known = new QBarSet(QStringLiteral("已掌握"));
    known->setColor(ThemeColours::forPalette(palette()).known);
    known->setBorderColor(known->color());
    QStringList names;
    // Values and names are filled side by side, since the bar set and the category axis are
    // matched by position alone.
    for (const ChapterState& chapter : chapters) {
        *known << knownPercent(chapter);
        names << chapter.chapter;
    }
    auto* series = new QBarSeries;
    series->append(known);
    series->setLabelsVisible(false);
    // The chart takes ownership of the series. Both the series and the axis must belong to the
    // chart before attachAxis() can join them, hence the order of these calls.
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(names);
    axisX->setTitleText(QStringLiteral("章"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    QValueAxis* axisY = percentAxis(QString());
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->hide();
    paintIn(chart, *this);
    // setChart() hands ownership of the new chart to the view and that of the previous one back to
    // the caller. The old chart is therefore fetched first and deleted only once it is no longer
    // shown; its series and axes go with it.
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}

void MockHistoryView::setHistory(const QList<MockPoint>& history)
{
    m_history = history;
    QChart* chart = freshChart(QStringLiteral("模拟考试成绩"));
    // An empty history has no first element to read, so the axis is laid around the present moment
    // instead.
    qint64 first = history.isEmpty() ? QDateTime::currentMSecsSinceEpoch() : history.constFirst().startedAtMs;
    qint64 last = first;
    for (const MockPoint& point : history) {
        first = std::min(first, point.startedAtMs);
        last = std::max(last, point.startedAtMs);
    }
    // Room on both sides, two days at the least, so that a single mock stands inside the chart
    // and no two ticks name the same day.
    const qint64 margin = std::max<qint64>((last - first) / 20, 2 * StudyDay::DayMs);
    // Mocks 100 days apart get 5 days on each side. For 10 days apart a twentieth is half a day,
    // so the minimum of two days applies. A single mock spans four days, which the five ticks
    // below divide into steps of one day.
    first -= margin;
    last += margin;

    auto* axisX = new QDateTimeAxis;
    axisX->setFormat(QStringLiteral("M/d"));
    axisX->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    axisX->setTickCount(5);
    chart->addAxis(axisX, Qt::AlignBottom);
    QValueAxis* axisY = percentAxis(QString());
    chart->addAxis(axisY, Qt::AlignLeft);

    for (const ExamRules& rules : ExamClasses) {
        auto* scores = new QLineSeries;
        for (const MockPoint& point : history)
            if (point.examClass == rules.examClass)
                scores->append(double(point.startedAtMs), 100.0 * point.share);
        // This series was not added to the chart, so nothing else owns it and it is deleted here.
        // The class then gets no pass line either.
        if (scores->count() == 0) {
            delete scores;
            continue;
        }
        const QColor colour = colourOf(rules.examClass);
        scores->setName(rules.name());
        scores->setColor(colour);
        // A class with a single mock has no segment to draw, so without visible points it would
        // not show at all.
        scores->setPointsVisible(true);
        auto* passLine = new QLineSeries;
        passLine->setName(rules.name() + QStringLiteral("及格线"));
        // Two points suffice for a level line. `first` and `last` already include the margins, so
        // it crosses the full width of the axis.
        passLine->append(double(first), passPercent(rules.examClass));
        passLine->append(double(last), passPercent(rules.examClass));
        QPen pen(colour);
        pen.setStyle(Qt::DashLine);
        pen.setWidth(1);
        passLine->setPen(pen);
        // Both series share the same two axes, which puts scores and pass line on one scale. Each
        // is added to the chart before it is attached.
        for (QLineSeries* series : {scores, passLine}) {
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Without mocks there is no series to explain, so the legend is hidden.
    chart->legend()->setVisible(!history.isEmpty());
    // By now the axes and the legend's settings are in place, and the swap of charts follows as in
    // ChapterBarsView::setChapters().
    paintIn(chart, *this);
    QChart* old = this->chart();
    setChart(chart);
    delete old;
}
