#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Writes a new file into a temporary file beside the target and puts it in
// place of the target only when all of it was written: a write that fails
// half-way (a full disk) leaves the previous file byte for byte as it was.
// Every failure throws IoError naming the target's full path.
class ReplacingFileWriter
{
public:
    explicit ReplacingFileWriter(const QString& path);

    void write(QByteArrayView bytes);
    // Puts the new file in place. Without it the temporary file is removed.
    void commit();

private:
    QString m_path;
    QSaveFile m_file;
};
