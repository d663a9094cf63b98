#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// Writes a new file into a temporary file beside the target, named as
// TemporaryFiles says, and renames it over the target only when all of it
// was written: a write that fails half-way (a full disk) leaves the previous
// file byte for byte as it was, and a killed program leaves a file that the
// next start, or the next write into that folder, knows as its own and removes.
//
// A folder that refuses new files is refused, also when the target in it is
// writable: writing the only copy in place could leave it cut short.
// Every failure throws IoError naming the target's full path, and the
// folder when it is the folder that refuses.
class ReplacingFileWriter
{
public:
    explicit ReplacingFileWriter(const QString& path);

    void write(QByteArrayView bytes);
    // The new file gets no permission that `limit` lacks.
    void limitPermissions(QFileDevice::Permissions limit) { m_permissionLimit = limit; }
    // Puts the new file in place. Without it the temporary file is removed.
    void commit();

private:
    QFileDevice& device();

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_temporary;
    QFileDevice::Permissions m_permissionLimit = QFileDevice::Permissions::fromInt(0xffff);
};
