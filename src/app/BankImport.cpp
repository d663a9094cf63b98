/*
 * Streams the chosen file into a ReplacingFileWriter for the bank file and commits it after the
 * last chunk. copyOverBank reports failure by throwing, and ImportBankFile turns the exception
 * into a result with a text for the user; success is an empty result.
 */
#include "BankImport.h"

#include "DataFolder.h"
#include "IoError.h"
#include "RegularFile.h"
#include "ReplacingFileWriter.h"

#include <QFile>

#include <cerrno>
#include <exception>
#include <memory>
#include <new>

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

void copyOverBank(const QString& sourcePath, const QString& dataFolder)
{
    QFile source(sourcePath);
    openRegularFileForReading(source);
    ReplacingFileWriter target(DataFolder::bankFile(dataFolder));
    const auto chunk = std::make_unique<char[]>(ChunkSize);
    for (;;) {
        // Cleared so that a value left by an earlier call cannot pass for the reason this read
        // failed.
        errno = 0;
        const qint64 got = source.read(chunk.get(), ChunkSize);
        if (got < 0)
            throw IoError::forFile(FileAction::Read, sourcePath, failureReason(source));
        if (got == 0)
            break;
        // Only the bytes read are written: 150,000 bytes go as 65,536, 65,536 and 18,928.
        target.write(QByteArrayView(chunk.get(), got));
    }
    // Closed before the new file takes its place, which may be the source
    // itself when "data.txt" is imported again.
    source.close();
    target.commit();
}

} // namespace

BankImportResult ImportBankFile(const QString& sourcePath, const QString& dataFolder)
{
    try {
        copyOverBank(sourcePath, dataFolder);
        return {};
    } catch (const IoError& error) {
        return {error.message()};
    } catch (const std::bad_alloc&) {
        // Caught before std::exception, its base class, which would otherwise take it.
        return {outOfMemoryText()};
    } catch (const std::exception& error) {
        return {QString::fromLocal8Bit(error.what())};
    }
}
