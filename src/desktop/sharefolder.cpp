#include "desktop/sharefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace desktop {

QString shareFolderFor(const QString& binFolder) {
  return QDir::cleanPath(binFolder + "/" + KR619_SHARE_FROM_BIN);
}

QString shareFolder() {
  // applicationDirPath resolves symbolic links, so a link to the binary
  // (say /usr/local/bin/kr619 -> /opt/kr619/bin/kr619) finds /opt/kr619/share.
  return shareFolderFor(QCoreApplication::applicationDirPath());
}

QString sharedFile(const QString& name) {
  QFileInfo f(shareFolder() + "/" + name);
  return f.isFile() ? f.filePath() : QString();
}

}  // namespace desktop
