#pragma once

#include <QFileDevice>
#include <QString>

class QFile;

// Copies the regular file `source` over `target` in 64 KiB chunks: the
// target is replaced whole or, on any failure, left as it was. The source is
// closed before the copy takes its place, which may be the source itself when
// a file is imported onto itself. Throws IoError naming the file and the reason.
void copyRegularFileOver(const QString& source, const QString& target);

// The same for `in`, a file open for reading, from where it stands. The new
// file gets no permission that `limit` lacks.
void copyOpenFileOver(QFile& in, const QString& target,
                      QFileDevice::Permissions limit = QFileDevice::Permissions::fromInt(0xffff));
