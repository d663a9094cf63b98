#pragma once

#include <QString>

// "业余无线电台题库练习软件": the application's title, which titles every box.
QString applicationTitle();

// Gives the running application its title and the program's icon. Call once,
// after the QApplication is made.
void applyAppIdentity();
