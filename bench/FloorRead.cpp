#include "FloorRead.h"

#include "bank/BankLineReader.h"
#include "files/IoError.h"

#include <QFile>

#include <cstring>
#include <memory>

qint64 countLineFeeds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw IoError::forFile(FileAction::Open, path, file.errorString());
    const auto buffer = std::make_unique<char[]>(BankLineReader::BufferSize);
    qint64 lineFeeds = 0;
    for (;;) {
        const qint64 got = file.read(buffer.get(), BankLineReader::BufferSize);
        if (got < 0)
            throw IoError::forFile(FileAction::Read, path, file.errorString());
        if (got == 0)
            return lineFeeds;
        const char* p = buffer.get();
        const char* const end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
            ++lineFeeds;
            ++p;
        }
    }
}
