/*
 * Default services for a photo screen: a pop-up menu, a guard that turns a handler's exception
 * into a message, and the lookup of a container by entry number.
 */
#include "claslibs/vklib/photohost.h"

#include <QMenu>
#include <QWidget>

#include "ui/prompter.h"

namespace vklib {

namespace {

class PopupMenu : public ShortMenu {
 public:
  int ShowMenu(const QList<MenuItem>& items, const QPoint& at) override {
    QMenu menu;
    QList<QAction*> actions;
    // Separators take a number too: with a caption, a separator and a caption, picking the last
    // returns 3.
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

void PhotoHost::run(const QString&, const std::function<void()>& handler) {
  // An error must not leave through the event loop.
  try {
    handler();
  } catch (const std::exception& e) {
    prompter().tell(ui::Icon::Exclamation, "Warning", {QString::fromUtf8(e.what())});
  }
}

QWidget* PhotoHost::container(double entry) {
  QWidget* screen = hostScreen();
  if (!screen) return nullptr;
  // The cast keeps the name in plain digits, as 3.0 gives "img3"; a large double could otherwise
  // print with an exponent.
  return screen->findChild<QWidget*>("img" + QString::number(static_cast<long long>(entry)));
}

}  // namespace vklib
