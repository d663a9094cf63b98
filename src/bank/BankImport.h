#pragma once

#include <QString>

// How an import ended: on failure, the reason to show under "复制文件失败!",
// naming the file that failed and the system's reason.
struct BankImportResult
{
    QString failureReason;

    bool succeeded() const { return failureReason.isEmpty(); }
    explicit operator bool() const { return succeeded(); }
};

// Copies the chosen file byte for byte over "data.txt" in the data folder.
// The copy goes into a temporary file in the data folder first and takes the
// place of "data.txt" only when the whole file was copied, so a failed import
// leaves the previous "data.txt" as it was. The source is streamed in chunks,
// never loaded whole. The data folder is never created.
// Only a regular file is copied, after following links: a FIFO, a device or a
// folder fails at once.
// Fails on a missing or unreadable source, a missing data folder, a target
// that cannot be replaced, and a lack of memory.
BankImportResult importBankFile(const QString& sourcePath, const QString& dataFolder);
