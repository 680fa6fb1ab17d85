// The folder of files the program reads at run time (pictures, report fonts):
// share/kr619 as seen from the folder of the running binary. The build tree
// has the same layout (build/bin, build/share/kr619), so neither an installed
// copy nor a build ever reads from the source tree.
#pragma once

#include <QString>

namespace desktop {

// share/kr619 for binaries in binFolder (relative to the binary's folder, so
// an installation can be moved as a whole).
QString shareFolderFor(const QString& binFolder);

// share/kr619 for the running program.
QString shareFolder();

// The path of `name` (e.g. "fonts/x.ttf") in shareFolder(), or an empty text
// when no such file is there.
QString sharedFile(const QString& name);

}  // namespace desktop
