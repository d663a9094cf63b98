#include "app/widgets/ReadinessCharts.h"

#include "exam/ExamClass.h"

#include <QDateTime>

#include <algorithm>

ChapterBarsView::ChapterBarsView(QWidget* parent)
    : ReadinessChartBase(parent)
{
#ifdef DRILL_WITH_CHARTS
    setRenderHint(QPainter::Antialiasing);
#endif
    setChapters({});
}

double ChapterBarsView::knownPercent(const ChapterState& chapter)
{
    return chapter.questions > 0 ? 100.0 * chapter.known / chapter.questions : 0.0;
}

QSize ChapterBarsView::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 30, fontMetrics().height() * 10};
}

MockHistoryView::MockHistoryView(QWidget* parent)
    : ReadinessChartBase(parent)
{
#ifdef DRILL_WITH_CHARTS
    setRenderHint(QPainter::Antialiasing);
#endif
    setHistory({});
}

QColor MockHistoryView::colourOf(ExamClass examClass)
{
    switch (examClass) {
    case ExamClass::A:
        return QColor(21, 101, 192);
    case ExamClass::B:
        return QColor(123, 31, 162);
    case ExamClass::C:
        return QColor(0, 121, 107);
    }
    return {};
}

double MockHistoryView::passPercent(ExamClass examClass)
{
    const ExamRules& rules = ExamRules::of(examClass);
    return 100.0 * rules.passMark / rules.questions;
}

QSize MockHistoryView::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 30, fontMetrics().height() * 10};
}
