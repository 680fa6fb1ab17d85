/*
 * Builds a fixed row of captioned buttons and separators, and finds a button again by its caption.
 */
#include "claslibs/vklib/vktoolbar.h"

#include <QAction>

namespace vklib {

vktoolbar::vktoolbar(QWidget* parent) : QToolBar(parent) {
  setObjectName("vktoolbar");
  setWindowTitle("Toolbar1");
  auto add = [this](const char* caption) {
    QAction* a = addAction(caption);
    a->setObjectName(QString("Command") + caption);
    // The action and its button share one object name, "Command1" for caption "1", so a search by
    // name finds either.
    widgetForAction(a)->setObjectName(QString("Command") + caption);
  };
  addSeparator();
  add("1");
  addSeparator();
  addSeparator();
  add("2");
  addSeparator();
  add("4");
  add("3");
  addSeparator();
  addSeparator();
}

QToolButton* vktoolbar::button(const QString& caption) const {
  for (QAction* a : actions())
    if (!a->isSeparator() && a->text() == caption) return qobject_cast<QToolButton*>(widgetForAction(a));
  return nullptr;
}

}  // namespace vklib
