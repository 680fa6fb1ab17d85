#include "desktop/appidentity.h"

#include <QApplication>

namespace desktop {

QIcon appIcon() {
  QIcon icon;
  for (int size : {KR619_ICON_SIZES}) icon.addFile(QString(":/kr619/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

void setAppIdentity() {
  // The name also places the demo under the user's data location: keep it.
  QApplication::setApplicationName("kr619");
  QApplication::setApplicationVersion(KR619_VERSION);
  QApplication::setApplicationDisplayName("KR619");
  // Lets Wayland compositors and task bars match windows to kr619.desktop.
  QGuiApplication::setDesktopFileName("kr619");
  // Windows without an icon of their own (every screen, message box and
  // dialog) show the application's.
  QApplication::setWindowIcon(appIcon());
}

}  // namespace desktop
