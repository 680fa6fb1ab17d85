// The parts of a photo's path as the suite writes paths (with "\" or "/"),
// and finding a path of the suite's on this system.
#pragma once

#include <QString>

namespace vklib {

// The file name part; the folder part without its trailing separator.
QString fileNamePart(const QString& path);
QString folderPart(const QString& path);

// The file `path` names (a drive letter or network path of the suite's, or
// a path of this system), whatever the case of its name; empty when no
// such file is there.
QString existingFile(const QString& path);

}  // namespace vklib
