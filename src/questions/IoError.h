#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be opened, read or written. The message names the
// file's full path and the system's reason, ready to be shown to the user.
class IoError : public std::runtime_error
{
public:
    explicit IoError(const QString& message);

    // "<what> "<absolute path>": <reason>"
    static IoError forFile(const QString& what, const QString& path, const QString& reason);

    QString message() const;
};
