// Pressing keys in a screen as a person does: the window active, the key
// going to the control that has the focus.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Shows `window` and makes it the active window, so that focus moves and
// keys reach its controls as on a desktop.
inline void activate(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  window->activateWindow();
}

// Gives `control` the focus (as a click on it would) and presses `key` there.
inline void pressIn(QWidget* control, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  control->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(control, key, mods);
}

// Presses `key` in whatever control has the focus.
inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (target) QTest::keyClick(target, key, mods);
}

}  // namespace testsupport
