#include "files/IoError.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

QString actionText(FileAction action)
{
    switch (action) {
    case FileAction::Open:
        return QStringLiteral("无法打开文件");
    case FileAction::Read:
        return QStringLiteral("无法读取文件");
    case FileAction::Create:
        return QStringLiteral("无法创建文件");
    case FileAction::CreateFolder:
        return QStringLiteral("无法创建文件夹");
    case FileAction::OpenFolder:
        return QStringLiteral("无法打开文件夹");
    case FileAction::CopyTo:
        return QStringLiteral("无法复制文件到");
    case FileAction::Import:
        return QStringLiteral("无法导入文件");
    case FileAction::Write:
        break;
    }
    return QStringLiteral("无法写入文件");
}

} // namespace

IoError::IoError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

IoError IoError::forFile(FileAction action, const QString& path, const QString& reason)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return IoError(QStringLiteral("%1“%2”：%3").arg(actionText(action), fullPath, reason));
}

QString IoError::message() const
{
    return QString::fromStdString(what());
}

QString failureReason(const QFileDevice& file)
{
#ifdef Q_OS_UNIX
    // Qt gives the commonest reasons ("Permission denied", "No such file or
    // directory", ...) in English only; the C library has them in the
    // user's language.
    const int errorNumber = errno;
    if (errorNumber != 0)
        return systemErrorText(errorNumber);
#endif
    // Where the failure set no errno, and on Windows, where Qt asks the
    // system for the text of its own error code in the user's language.
    return file.errorString();
}

QString failureReason(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return failureReason(*file);
    return device.errorString();
}

QString systemErrorText(int errorNumber)
{
#ifdef _MSC_VER
    char text[256] = {};
    strerror_s(text, sizeof text, errorNumber);
    return QString::fromLocal8Bit(text);
#else
    // The program runs on one thread, and the text is copied at once.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
#endif
}

QString outOfMemoryText()
{
    return QStringLiteral("内存不足，操作没有完成。");
}
