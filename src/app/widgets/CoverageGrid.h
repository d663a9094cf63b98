#pragma once

#include "practice/Coverage.h"

#include <QList>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <functional>

// One small square per question, grouped by chapter under the chapter's
// name, coloured by what the candidate's record says of it and drawn in a
// shape of its own, so that the states differ without their colours too: an
// empty frame, the lower half filled, filled whole, filled whole with a
// diagonal cut out. The legend above shows the same squares. Hovering a square
// shows what the window says of its question; a click on one tells which.
class CoverageGrid : public QWidget
{
    Q_OBJECT

public:
    struct Group
    {
        QString title;          // "第 3 章（112 题）"
        QList<int> questions;   // numbers the window knows them by
        QList<Coverage> states; // one per question
    };

    explicit CoverageGrid(QWidget* parent = nullptr);

    void setGroups(const QList<Group>& groups);
    const QList<Group>& groups() const { return m_groups; }
    // The text of a question's tooltip.
    void setToolTipOf(std::function<QString(int question)> toolTipOf) { m_toolTipOf = std::move(toolTipOf); }

    // The question whose square holds `point`; -1 for none.
    int questionAt(QPoint point) const;
    // Where the square of a question is; empty when it is not shown.
    QRect squareOf(int question) const;

    // The colour of a square in the widget's palette of now (see ThemeColours).
    QColor colourOf(Coverage coverage) const;
    // Where the legend's square of a state is.
    QRect legendSquare(Coverage coverage) const;

    // Draws the square of a state in `ink` on `ground`, the background it
    // stands on.
    static void paintSquare(QPainter& painter, const QRect& square, Coverage coverage, const QColor& ink,
                            const QColor& ground);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void questionClicked(int question);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed
    {
        QRect titleRect;
        QList<QRect> squares;
    };
    // Lays the legend, the titles and the squares out for `width`; returns the height used.
    int layOut(int width, QList<Placed>* placed, QList<QRect>* legend) const;
    int square() const;

    QList<Group> m_groups;
    QList<Placed> m_placed;
    QList<QRect> m_legend;
    std::function<QString(int)> m_toolTipOf;
};
