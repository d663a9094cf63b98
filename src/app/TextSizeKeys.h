#pragma once

#include <functional>

class QWidget;

// Ctrl+= (and Ctrl++) one text size larger, Ctrl+- one smaller, Ctrl+0 back
// to 100 %, anywhere in `window`: `step` is given 1, -1 or 0.
void addTextSizeKeys(QWidget* window, std::function<void(int steps)> step);
