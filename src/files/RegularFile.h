#pragma once

#include <QFile>
#include <QString>

// Opens `file` for reading only when its name is that of a regular file, after
// following links. A FIFO, a device or a folder is refused at once: a FIFO is
// never waited on for a writer, and a device such as /dev/zero is never read.
// Throws IoError naming the file and the reason.
void openRegularFileForReading(QFile& file);

// The reason given for a file that exists but is no regular file or folder.
QString notRegularFileText();
