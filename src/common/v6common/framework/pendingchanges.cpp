/*
 * Compares a snapshot of the boxes' texts with what they hold now, and tells the register only
 * when the answer changes.
 */
#include "common/v6common/framework/pendingchanges.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/v6common/framework/formlist.h"
#include "ui/form.h"

namespace v6common {

// The first snapshot is taken by calling state_, which must therefore stay declared before stored_
// in the class.
PendingChanges::PendingChanges(ui::Form& form, std::function<QStringList()> state)
    : QObject(&form), ctx_(form.ctx()), name_(form.screenName()), state_(std::move(state)), stored_(state_()) {
  // A closed screen holds nothing unsaved: its entry waits to be pruned and
  // must not ask about it then.
  connect(&form, &QDialog::finished, this, [this] { mark(false); });
}

// Clears a mark still set when the form is destroyed without having finished.
PendingChanges::~PendingChanges() {
  if (marked_) chgpending(ctx_, name_, false);
}

void PendingChanges::watch(QLineEdit* box) { connect(box, &QLineEdit::textChanged, this, &PendingChanges::update); }

void PendingChanges::watch(QPlainTextEdit* box) {
  connect(box, &QPlainTextEdit::textChanged, this, &PendingChanges::update);
}

void PendingChanges::saved() {
  stored_ = state_();
  update();
}

void PendingChanges::update() { mark(state_() != stored_); }

void PendingChanges::mark(bool on) {
  // Typing on in a changed screen stops here, so the register is not rewritten for each character.
  if (on == marked_) return;
  marked_ = on;
  chgpending(ctx_, name_, on);
}

PendingChanges* PendingChanges::of(const ui::Form& form) {
  return form.findChild<PendingChanges*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace v6common
