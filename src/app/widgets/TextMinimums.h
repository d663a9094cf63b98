#pragma once

class QWidget;

// The minimum sizes the form gives the controls of `window` hold at the
// smallest text; a larger text makes a control as large as its text needs.
// Called again whenever the window's font changed.
void fitMinimumsToText(QWidget* window);
