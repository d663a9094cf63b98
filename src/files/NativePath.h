#pragma once

#include <QString>

#include <filesystem>
#include <system_error>

// A path for the std::filesystem calls, in the file system's own form. On
// Windows it is the \\?\ form of the absolute path, which is not held to the
// 260 characters of a classic Windows path (QFile uses it too).
std::filesystem::path nativePath(const QString& path);

// The reason a std::filesystem call gives, as the system words it.
QString reasonOf(const std::error_code& error);
