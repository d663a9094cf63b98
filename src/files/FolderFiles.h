#pragma once

#include <QString>

class QFile;

// The files of a folder that the user chose, read without reaching out of it.

// Opens `file`, whose name is that of an entry of `folder`, for reading as
// openRegularFileForReading() does, and only when it is a file inside
// `folder`: a link is followed only when it leads to a file in `folder` or
// below it. A link that leads out is refused without being opened, whoever
// runs the program. Throws IoError naming the entry and the reason.
void openRegularFileInFolder(QFile& file, const QString& folder);

// The reason given for a link that leads out of the folder.
QString linkLeavesFolderText();
