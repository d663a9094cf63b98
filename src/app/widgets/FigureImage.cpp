#include "app/widgets/FigureImage.h"

#include "files/IoError.h"
#include "files/RegularFile.h"

#include <QFile>
#include <QImageReader>

namespace {

constexpr qint64 TailSize = 4096;
constexpr qint64 LargestImageBytes = 96 * 1024 * 1024;

quint32 littleEndian32(QByteArrayView bytes)
{
    return quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8 | quint32(quint8(bytes[2])) << 16
        | quint32(quint8(bytes[3])) << 24;
}

// The JPEG and BMP decoders fill the rest of a file that was cut short with
// grey and report success; a figure with a part missing would mislead.
bool isCutShort(QFile& file)
{
    const QByteArray head = file.read(6);
    bool cutShort = false;
    if (head.startsWith("\xff\xd8\xff")) {
        // Every JPEG ends with the marker FF D9, which the coded data never holds.
        if (file.size() > TailSize)
            file.seek(file.size() - TailSize);
        cutShort = !file.readAll().contains("\xff\xd9");
    } else if (head.size() == 6 && head.startsWith("BM")) {
        const quint32 declared = littleEndian32(QByteArrayView(head).sliced(2));
        cutShort = declared != 0 && qint64(declared) > file.size();
    }
    file.seek(0);
    return cutShort;
}

QSize scaledToFit(QSize size, QSize bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// At its own size unless it would take more memory than an image may; else
// halved as often as needed, which the JPEG decoder does as it reads.
QSize withinMemory(QSize size)
{
    while (4.0 * size.width() * size.height() > double(LargestImageBytes))
        size = QSize(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
    return size;
}

} // namespace

namespace FigureImage {

QImage load(const QString& path, QSize bound)
{
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    try {
        // A pipe is never waited on, nor a device read.
        openRegularFileForReading(file);
    } catch (const IoError&) {
        return QImage();
    }
    if (isCutShort(file))
        return QImage();
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (!size.isValid())
        return QImage();
    const QSize target = bound.isEmpty() ? withinMemory(size) : scaledToFit(size, bound);
    if (target != size)
        reader.setScaledSize(target);
    return reader.read();
}

} // namespace FigureImage
