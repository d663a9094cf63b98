#pragma once

class QWidget;

// Shows `shown` and hides `hidden`, the other widget of the same answer slot
// (a radio button and a check box). The focus on the one passes to the other:
// hiding a focused widget would send the focus on along the tab order, out of
// the answers and onto a button that Enter would then press.
void swapAnswerWidget(QWidget* shown, QWidget* hidden);
