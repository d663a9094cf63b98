#pragma once

#include <QList>

class QWidget;

// The minimum sizes the form gives the controls of `window` hold at the
// smallest text; a larger text makes a control as large as its text needs.
// Called again whenever the window's font changed.
void fitMinimumsToText(QWidget* window);

// The maximum widths the form gives `controls` hold at the smallest text and
// grow in proportion with it. Called again whenever their font changed.
void fitMaximumWidthsToText(const QList<QWidget*>& controls);
