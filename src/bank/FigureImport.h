#pragma once

#include <QList>
#include <QString>

// One image file that could not be imported, and the message that says why.
struct FigureImportFailure
{
    QString fileName;
    QString message;

    friend bool operator==(const FigureImportFailure&, const FigureImportFailure&) = default;
};

struct FigureImportResult
{
    qsizetype imported = 0;
    // In the order of the file names.
    QList<FigureImportFailure> failures;
};

namespace FigureImport {

// Copies every image file directly in `sourceFolder` (by its extension in any
// letter case; subfolders are not looked into) into the figures folder of
// `dataFolder`, each file put in place whole or not at all, replacing a
// figure of the same name. The figures folder is created when missing; the
// data folder never is. A file that cannot be copied, or is no regular file,
// is a failure of the result and the others are still copied. Throws IoError,
// before anything is copied, when the figures folder cannot be made or
// `sourceFolder` cannot be listed.
FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder);

} // namespace FigureImport
