#pragma once

#include <QList>
#include <QString>

class QFile;

// The files of a folder that the user chose, listed as the file system names
// them and read without reaching out of the folder.

struct FolderEntry
{
    // The name as text. On Unix a name may be any bytes: one that is no
    // UTF-8 shows each byte that is no part of a character as \xHH.
    QString name;
    // Whether `name` is the entry's own name, which reaches it from the folder.
    bool nameIsText = true;
    // A folder, or a link to one.
    bool isFolder = false;
};

// The entries of `folder` but "." and "..", in the order of their names.
// Throws IoError when the folder cannot be listed.
QList<FolderEntry> listFolder(const QString& folder);

// Opens `file`, whose name is that of an entry of `folder`, for reading as
// openRegularFileForReading() does, and only when it is a file inside
// `folder`: a link is followed only when it leads to a file in `folder` or
// below it. A link that leads out is refused without being opened, whoever
// runs the program. Throws IoError naming the entry and the reason.
void openRegularFileInFolder(QFile& file, const QString& folder);
