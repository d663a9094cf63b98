#pragma once

#include <QList>
#include <QString>

#include <functional>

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
    // Image files that were not tried because the import was stopped.
    qsizetype leftOut = 0;
};

// Told how far an import has come: `done` of its `total` image files tried,
// before the first and after each. Returning false stops the import.
using FigureImportProgress = std::function<bool(qsizetype done, qsizetype total)>;

namespace FigureImport {

// Copies every image file directly in `sourceFolder` (by its extension in any
// letter case; subfolders are not looked into) into the figures folder of
// `dataFolder`, each file put in place whole or not at all, replacing a
// figure of the same name. The figures folder is created when missing; the
// data folder never is. A figure gets the permissions of a new file, or of
// the figure it replaces, less those its source lacks.
//
// A file is a failure of the result, and the others are still copied, when
// it cannot be copied, is no regular file, is reached through a link that
// leads out of `sourceFolder`, does not start as a PNG, JPEG, GIF or BMP
// image does, or has a name that is no text (on Unix, no UTF-8). Throws
// IoError, before anything is copied, when the figures folder cannot be
// made or `sourceFolder` cannot be listed.
//
// Stopped by `progress`, it leaves out the files not yet tried; those it
// imported stay, and no file is left half-written.
FigureImportResult importFolder(const QString& sourceFolder, const QString& dataFolder,
                                const FigureImportProgress& progress = {});

} // namespace FigureImport
