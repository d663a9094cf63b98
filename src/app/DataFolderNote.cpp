/*
 * Words the note from the choice: without a path one fixed sentence, whatever the place, otherwise
 * the folder and, for a per-user folder, a second line saying why it is used.
 */
#include "app/DataFolderNote.h"

#include <QDir>

QString dataFolderNote(const DataFolderChoice& choice)
{
    if (choice.path.isEmpty())
        return QStringLiteral("没有可用的数据文件夹：系统没有给出本用户存放数据的文件夹。");
    const QString folder = QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(choice.path));
    switch (choice.place) {
    case DataFolderChoice::Place::BesideProgram:
        return folder;
    case DataFolderChoice::Place::PerUser:
        return folder
            + QStringLiteral("\n（本用户的数据文件夹；程序所在文件夹中有 data 文件夹时，用的是那个文件夹。）");
    case DataFolderChoice::Place::PerUserProgramFolderUnusable:
        return folder + QStringLiteral("\n（程序所在文件夹的名称无法识别，因此使用本用户的数据文件夹。）");
    }
    // Reached only by a place outside the cases above; the folder is still shown.
    return folder;
}
