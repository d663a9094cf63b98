#pragma once

#include <QString>

// "业余无线电台题库练习软件": the application's title, which titles every box.
QString applicationTitle();
// "无线电学习软件": the caption of the main window.
QString windowCaption();

// Gives the running application its title and the program's icon. Call once,
// after the QApplication is made.
void applyAppIdentity();
