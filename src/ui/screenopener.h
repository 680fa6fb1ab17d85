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
  // Opens screen `name` without waiting for it: it stays open beside
  // `parent` (and goes when `parent` goes). A stand-in that does not tell
  // the two apart records it as it records a modal one.
  virtual void openModeless(const QString& name, Form* parent, const QVariantList& args = {}) {
    openModal(name, parent, args);
  }
};

}  // namespace ui
