#pragma once

#include <QString>

#include <stdexcept>

class QFileDevice;
class QIODevice;

// What was being done to a file when it failed.
enum class FileAction { Open, Read, Create, Write, CreateFolder, OpenFolder, CopyTo, Import };

// A file that could not be opened, read or written. The message says in
// Chinese what failed, names the file's full path and gives the system's
// reason, ready to be shown to the user.
class IoError : public std::runtime_error
{
public:
    explicit IoError(const QString& message);

    // 无法打开文件“<absolute path>”：<reason>
    static IoError forFile(FileAction action, const QString& path, const QString& reason);

    QString message() const;
};

// The system's reason for the call on `file` that has just failed, in the
// user's language. It reads errno, so it must be called right after the
// failing call, with errno cleared before that call.
QString failureReason(const QFileDevice& file);
// The same for any device: a file's reason as above, else the device's own text.
QString failureReason(const QIODevice& device);

// The system's text for an errno value, in the user's language.
QString systemErrorText(int errorNumber);

// The message of a std::bad_alloc.
QString outOfMemoryText();
