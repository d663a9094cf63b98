#pragma once

#include "app/widgets/PaintedChart.h"
#include "readiness/ExamDayPlan.h"
#include "readiness/Readiness.h"

#include <QList>

// The two charts of the readiness page, painted (see PaintedChart) in the
// colours of their palette (see ThemeColours), and again at each change of it.

// Per chapter, the share of its questions known, as bars.
class ChapterBarsView : public PaintedChart
{
    Q_OBJECT

public:
    explicit ChapterBarsView(QWidget* parent = nullptr);
    void setChapters(const QList<ChapterState>& chapters);
    const QList<ChapterState>& chapters() const { return m_chapters; }

    // The share of a chapter's questions known, 0 to 100.
    static double knownPercent(const ChapterState& chapter);
    // A chapter's label under its bar: its number; "无章节" for the
    // questions without one.
    static QString chapterLabel(const ChapterState& chapter);

protected:
    Chart::Content build() const override;

private:
    QList<ChapterState> m_chapters;
};

// The mock exams over time, as the share of the paper answered right, one
// line per class with its dashed pass line; and the real exams' results, a
// star each, filled for a pass and outlined for a fail.
class MockHistoryView : public PaintedChart
{
    Q_OBJECT

public:
    explicit MockHistoryView(QWidget* parent = nullptr);
    void setHistory(const QList<MockPoint>& history, const QList<ExamResultPoint>& exams = {});
    const QList<MockPoint>& history() const { return m_history; }
    const QList<ExamResultPoint>& examResults() const { return m_exams; }

    // The colour of a class's line in the widget's palette of now.
    QColor colourOf(ExamClass examClass) const;
    // The share of a class's paper needed to pass, 0 to 100.
    static double passPercent(ExamClass examClass);
    // Where a real exam's result stands: at its day's noon, at its score's
    // share of the paper, or on the pass line without a score.
    static QPointF placeOf(const ExamResultPoint& exam);

protected:
    Chart::Content build() const override;

private:
    QList<MockPoint> m_history;
    QList<ExamResultPoint> m_exams;
};

// The plan's questions per day from today to the eve of the exam, reviews
// and new questions stacked, today marked, and the answers the minutes a day
// hold as a dashed line.
class WorkloadView : public PaintedChart
{
    Q_OBJECT

public:
    explicit WorkloadView(QWidget* parent = nullptr);
    // `capacity`: the answers the minutes a day hold.
    void setPlan(const QList<PlanDay>& days, int capacity, int minutesPerDay);
    const QList<PlanDay>& days() const { return m_days; }

protected:
    Chart::Content build() const override;

private:
    QList<PlanDay> m_days;
    int m_capacity = 0;
    int m_minutesPerDay = 0;
};
