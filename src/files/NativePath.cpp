/*
 * Converts Qt paths and std::error_code values between Qt and std::filesystem.
 */
#include "files/NativePath.h"

#include "files/IoError.h"

#include <QFile>
#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#endif

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // \\server\share\x becomes \\?\UNC\server\share\x, its first two backslashes dropped, and
    // C:\data becomes \\?\C:\data. A path that already has the prefix matches neither branch.
    if (native.startsWith(QLatin1String("\\\\")) && !native.startsWith(QLatin1String("\\\\?\\")))
        native = QLatin1String("\\\\?\\UNC\\") + native.sliced(2);
    else if (native.size() >= 3 && native.at(1) == u':' && native.at(2) == u'\\')
        native = QLatin1String("\\\\?\\") + native;
    return std::filesystem::path(native.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString reasonOf(const std::error_code& error)
{
#ifdef Q_OS_WIN
    // Windows' own error codes, which are no errno values, in the user's language.
    if (error.category() == std::system_category())
        return qt_error_string(error.value());
#endif
    // On Unix both categories carry errno values. Other categories number their errors in their
    // own way, so their own message is used.
    return error.category() == std::generic_category() || error.category() == std::system_category()
        ? systemErrorText(error.value())
        : QString::fromLocal8Bit(error.message());
}
