#pragma once

#include <QFile>
#include <QString>

// Opens `file` for reading only when its name is that of a regular file, after
// following links. A FIFO, a device or a folder is refused at once: a FIFO is
// never waited on for a writer, and a device such as /dev/zero is never read.
// Throws IoError naming the file and the reason.
void openRegularFileForReading(QFile& file);

// The permissions of the open `file` as its owner, group and others have
// them. Where the system has no such modes (Windows), every permission.
QFileDevice::Permissions permissionsOfOpenFile(const QFile& file);

// The reason given for a file that exists but is no regular file or folder.
QString notRegularFileText();
