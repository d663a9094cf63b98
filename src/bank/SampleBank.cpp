/*
 * Fills a data folder that has no bank with the sample bank, then with the figures beside it. The
 * folder must be made before either copy, since importing figures does not create it.
 */
#include "bank/SampleBank.h"

#include "bank/FigureImport.h"
#include "bank/FigureName.h"
#include "files/DataFolder.h"
#include "files/IoError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

bool copySampleBank(const QString& sampleBank, const QString& dataFolder)
{
    const QString target = DataFolder::bankFile(dataFolder);
    if (dataFolder.isEmpty() || QFileInfo::exists(target) || !DataFolder::isExistingFile(sampleBank))
        return false;
    DataFolder::ensureExists(dataFolder);
    // QFile::copy never replaces a file that is already there.
    QFile sample(sampleBank);
    errno = 0;
    if (!sample.copy(target))
        throw IoError::forFile(FileAction::CopyTo, target, failureReason(sample));

    const QString sampleFigures = FigureName::figuresFolder(QFileInfo(sampleBank).absolutePath());
    if (QFileInfo(sampleFigures).isDir()) {
        // The import goes on past a bad file, so the other figures are already copied when the
        // first failure is thrown.
        const FigureImportResult figures = FigureImport::importFolder(sampleFigures, dataFolder);
        if (!figures.failures.isEmpty())
            throw IoError(figures.failures.front().message);
    }
    return true;
}
