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
// next start knows as its own.
//
// One case writes the target in place instead: a folder that is read-only
// while the target in it is a writable file, where no temporary file can be
// made beside the target.
// Every failure throws IoError naming the target's full path.
class ReplacingFileWriter
{
public:
    explicit ReplacingFileWriter(const QString& path);

    void write(QByteArrayView bytes);
    // The new file gets no permission that `limit` lacks. A file written in
    // place loses them at once, before any new byte reaches it.
    void limitPermissions(QFileDevice::Permissions limit);
    // Puts the new file in place. Without it the temporary file is removed.
    void commit();

    bool writesInPlace() const { return m_writesInPlace; }

private:
    QFileDevice& device();

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_temporary; // null when writing in place
    QFile m_inPlace;
    bool m_writesInPlace = false;
    QFileDevice::Permissions m_permissionLimit = QFileDevice::Permissions::fromInt(0xffff);
};
