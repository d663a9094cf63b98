#include "BankImport.h"

#include "DataFolder.h"
#include "ReplacingFileWriter.h"

#include <QFile>

#include <exception>
#include <memory>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

} // namespace

bool ImportBankFile(const QString& sourcePath, const QString& dataFolder)
{
    try {
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        ReplacingFileWriter target(DataFolder::bankFile(dataFolder));
        const auto chunk = std::make_unique<char[]>(ChunkSize);
        for (;;) {
            const qint64 got = source.read(chunk.get(), ChunkSize);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            target.write(QByteArrayView(chunk.get(), got));
        }
        // Closed before the new file takes its place, which may be the source
        // itself when "data.txt" is imported again.
        source.close();
        target.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
