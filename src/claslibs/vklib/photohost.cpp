#include "claslibs/vklib/photohost.h"

#include <QMenu>
#include <QWidget>

namespace vklib {

namespace {

class PopupMenu : public ShortMenu {
 public:
  int ShowMenu(const QList<MenuItem>& items, const QPoint& at) override {
    QMenu menu;
    QList<QAction*> actions;
    for (const MenuItem& item : items) actions << (item.separator ? menu.addSeparator() : menu.addAction(item.caption));
    QAction* picked = menu.exec(at);
    return picked ? static_cast<int>(actions.indexOf(picked)) + 1 : 0;
  }
};

}  // namespace

ShortMenu& popupMenu() {
  static PopupMenu menu;
  return menu;
}

QWidget* PhotoHost::container(double entry) {
  QWidget* screen = hostScreen();
  if (!screen) return nullptr;
  return screen->findChild<QWidget*>("img" + QString::number(static_cast<long long>(entry)));
}

}  // namespace vklib
