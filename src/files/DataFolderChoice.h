#pragma once

#include <QString>

// Which folder holds "data.txt" and "hald.txt" in this run.
struct DataFolderChoice
{
    enum class Place {
        // The folder "data" beside the program file, used as it is found.
        BesideProgram,
        // There is no folder "data" beside the program: the user's own folder.
        PerUser,
        // The program's folder is not known as an absolute path (Qt reports
        // an empty one when the folder's name is not valid text): the user's
        // own folder, rather than a folder built from nothing.
        PerUserProgramFolderUnusable,
    };

    // Empty only when the system names no per-user folder.
    QString path;
    Place place = Place::BesideProgram;

    // The per-user folder is made when the program first writes into it; the
    // folder beside the program never is.
    bool isPerUser() const { return place != Place::BesideProgram; }
};

// `programFolder` is the program file's folder as Qt reports it; `perUserFolder`
// the program's per-user application-data folder, whose "data" is used when
// there is no folder "data" beside the program.
DataFolderChoice chooseDataFolder(const QString& programFolder, const QString& perUserFolder);

// Where an installed copy finds its sample bank: share/radio-exam-drill beside
// the bin folder that holds the program. Empty for an unusable program folder.
QString installedSampleBank(const QString& programFolder);
