#include "app/widgets/ReadinessCharts.h"

#include "app/ThemeColours.h"
#include "exam/ExamClass.h"

#include <QDateTime>
#include <QEvent>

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

// A change of theme or of text size: drawn again in the new colours and text.
void ChapterBarsView::changeEvent(QEvent* event)
{
    ReadinessChartBase::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        setChapters(QList<ChapterState>(m_chapters));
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

QColor MockHistoryView::colourOf(ExamClass examClass) const
{
    return ThemeColours::forPalette(palette()).of(examClass);
}

void MockHistoryView::changeEvent(QEvent* event)
{
    ReadinessChartBase::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        setHistory(QList<MockPoint>(m_history));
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
