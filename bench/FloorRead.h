#pragma once

#include <QString>

// What reading a bank costs at the least: the whole file read into one buffer
// and its LF bytes counted with memchr. Throws IoError.
qint64 countLineFeeds(const QString& path);
