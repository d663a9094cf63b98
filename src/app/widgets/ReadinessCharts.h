#pragma once

#include "readiness/Readiness.h"

#include <QList>

#ifdef DRILL_WITH_CHARTS
#include <QChartView>
using ReadinessChartBase = QChartView;
#else
#include <QWidget>
using ReadinessChartBase = QWidget;
#endif

// The two charts of the readiness page. Both take the colours of their
// palette (see ThemeColours), and again at each change of it: the bars, the
// lines, and with Qt Charts the chart's background, texts, axes and legend.

// Per chapter, the share of its questions known, as bars.
class ChapterBarsView : public ReadinessChartBase
{
    Q_OBJECT

public:
    explicit ChapterBarsView(QWidget* parent = nullptr);
    void setChapters(const QList<ChapterState>& chapters);
    const QList<ChapterState>& chapters() const { return m_chapters; }
    QSize minimumSizeHint() const override;

    // The share of a chapter's questions known, 0 to 100.
    static double knownPercent(const ChapterState& chapter);

protected:
    void changeEvent(QEvent* event) override;
#ifndef DRILL_WITH_CHARTS
    void paintEvent(QPaintEvent* event) override;
#endif

private:
    QList<ChapterState> m_chapters;
};

// The mock exams over time, as the share of the paper answered right, one
// line per class with its pass line.
class MockHistoryView : public ReadinessChartBase
{
    Q_OBJECT

public:
    explicit MockHistoryView(QWidget* parent = nullptr);
    void setHistory(const QList<MockPoint>& history);
    const QList<MockPoint>& history() const { return m_history; }
    QSize minimumSizeHint() const override;

    // The colour of a class's line in the widget's palette of now.
    QColor colourOf(ExamClass examClass) const;
    // The share of a class's paper needed to pass, 0 to 100.
    static double passPercent(ExamClass examClass);

protected:
    void changeEvent(QEvent* event) override;
#ifndef DRILL_WITH_CHARTS
    void paintEvent(QPaintEvent* event) override;
#endif

private:
    QList<MockPoint> m_history;
};
