// A screen's mark of pending changes in the open-forms register: set while
// what its boxes hold differs from what they held when it opened (or were
// last saved), cleared when they are saved or back to that, and when the
// screen closes, so that the register asks "Discard changes?" before it
// closes a screen that holds typing, and only then.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

#include "ui/context.h"

class QLineEdit;
class QPlainTextEdit;

namespace ui {
class Form;
}

namespace v6common {

class PendingChanges : public QObject {
  Q_OBJECT
 public:
  // `state` reads what the screen's boxes hold now; what it reads at this
  // moment is the state to compare with. Owned by `form`.
  PendingChanges(ui::Form& form, std::function<QStringList()> state);
  ~PendingChanges() override;

  // Each change of the box's text compares again.
  void watch(QLineEdit* box);
  void watch(QPlainTextEdit* box);
  // What the boxes hold now has been stored.
  void saved();
  // Compares what the boxes hold with the stored state and marks or clears.
  void update();
  bool pending() const { return marked_; }
  // The mark of `form`, when it has one.
  static PendingChanges* of(const ui::Form& form);

 private:
  void mark(bool on);

  ui::Context& ctx_;
  QString name_;  // kept: the screen may be half gone when this is
  std::function<QStringList()> state_;
  QStringList stored_;
  bool marked_ = false;
};

}  // namespace v6common
