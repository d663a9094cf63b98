#pragma once

#include "exam/ExamClass.h"
#include "practice/Coverage.h"

#include <QColor>
#include <QList>
#include <QPalette>

#include <array>

// The one place of the colours the program draws its marks and charts in,
// for the background of a palette, light or dark. Each mark and chart colour
// stands out at least 4.5 : 1 (Contrast::Text) from every background of the
// palette it was chosen for (see backgrounds()), so it reads wherever it is
// drawn: on the window, in a list (base), on the page of a tab.
struct ThemeColours
{
    QColor right; // a right answer, a pass: text, and the right part of a bar
    QColor wrong; // a wrong answer, a fail, a warning: text, and the wrong part of a bar
    // The coverage grid and its legend.
    QColor unseen;
    QColor learning;
    QColor known; // also the bars of the chapters' known share
    QColor slipping;
    // The lines of the exam classes in the chart of mock exams, in the order
    // of ExamClasses.
    std::array<QColor, ExamClasses.size()> classes;
    // The lines of a chart's grid: seen, but no text (no 4.5 : 1).
    QColor gridLine;
    // The background of a read-only field ("题目编号", "当前序号"): darker than
    // the window in a light palette, lighter in a dark one; the palette's text
    // stands out 4.5 : 1 from it.
    QColor readOnlyBase;

    QColor of(Coverage coverage) const;
    QColor of(ExamClass examClass) const;

    // The colours for `palette`: those of the light set when its window is
    // light, of the dark set when it is dark, each moved towards black (or
    // white) where the palette's own window or base would leave it short of
    // 4.5 : 1.
    static ThemeColours forPalette(const QPalette& palette);
    // What marks are drawn on: the window colour, the base colour, and the
    // page of a tab as the Fusion style draws it (a little lighter than the
    // button colour).
    static QList<QColor> backgrounds(const QPalette& palette);
    // A palette is dark when the lightness of its window colour is below the
    // middle.
    static bool isDark(const QPalette& palette);
};
