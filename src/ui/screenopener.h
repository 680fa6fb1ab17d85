// Screens open other screens by module code through a ScreenOpener, so that
// a test can stand in for a screen that is not there or not wanted.
#pragma once

#include <QString>
#include <QVariantList>

namespace ui {

class Form;

class ScreenOpener {
 public:
  virtual ~ScreenOpener() = default;
  // Opens screen `name` (e.g. "KR619S02") as a child of `parent`, modally;
  // returns when it has closed. `args` are the screen's arguments.
  virtual void openModal(const QString& name, Form* parent, const QVariantList& args = {}) = 0;
};

}  // namespace ui
