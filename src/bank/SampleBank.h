#pragma once

#include <QString>

// The first start of an installed copy: when the data folder holds no
// "data.txt" (nor anything else of that name), the sample bank is copied there
// so that the first start shows a real question, and with it the figures in
// the folder "figures" beside the sample. An existing "data.txt" is never
// replaced. Makes the data folder when it is missing.
// Returns whether the sample was copied; false also when there is no sample
// file. Throws IoError when the folder cannot be made or the copy fails.
bool copySampleBank(const QString& sampleBank, const QString& dataFolder);
