#pragma once

#include <QString>

class QPlainTextEdit;

// Puts `text` into a memo that wraps its lines at its width. Text breaks at
// word boundaries, or anywhere in a run that has none for longer than a line
// can take: laying out such a run word-wise costs time that grows with the
// square of its length (a value of a million letters froze the window).
void setMemoText(QPlainTextEdit& memo, const QString& text);
