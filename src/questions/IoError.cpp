/*
 * Carries the message through std::runtime_error as UTF-8 and turns it back into text in
 * message().
 */
#include "IoError.h"

#include <QDir>
#include <QFileInfo>

IoError::IoError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

IoError IoError::forFile(const QString& what, const QString& path, const QString& reason)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Filling all places in one call keeps a "%1" inside a path unchanged.
    return IoError(QStringLiteral("%1 \"%2\": %3").arg(what, fullPath, reason));
}

QString IoError::message() const
{
    return QString::fromStdString(what());
}
