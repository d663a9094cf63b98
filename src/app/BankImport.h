#pragma once

#include <QString>

// Copies the chosen file byte for byte over "data.txt" in the data folder.
// The copy goes into a temporary file in the data folder first and takes the
// place of "data.txt" only when the whole file was copied, so a failed import
// leaves the previous "data.txt" as it was. The source is streamed in chunks,
// never loaded whole. The data folder is never created.
// Returns false on any failure: a missing or unreadable source, a missing data
// folder, a target that cannot be replaced.
bool ImportBankFile(const QString& sourcePath, const QString& dataFolder);
