#pragma once

#include "files/DataFolderChoice.h"

#include <QString>

// The lines on the "关于" page that tell the user where their files are.
QString dataFolderNote(const DataFolderChoice& choice);
