#pragma once

#include <QString>

// What one pass over a bank costs at the least: the file read with the
// reader's own buffering (unbuffered QFile, BankLineReader::BufferSize chunks)
// and its LF bytes counted with memchr. Throws IoError.
qint64 countLineFeeds(const QString& path);
