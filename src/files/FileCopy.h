#pragma once

#include <QString>

// Copies the regular file `source` over `target` in 64 KiB chunks: the
// target is replaced whole or, on any failure, left as it was. The source is
// closed before the copy takes its place, which may be the source itself when
// a file is imported onto itself. Throws IoError naming the file and the reason.
void copyRegularFileOver(const QString& source, const QString& target);
