// The open-forms register's routines: a screen enters itself when it is
// first activated, and prunes the register back to itself whenever it is
// activated again, closing the screens opened after it once the user agreed
// to lose their pending changes.
#pragma once

#include <QString>

#include "ui/context.h"

class QWidget;

namespace ui { class Form; }

namespace v6common {

// Enters `form` under `name` (a main window's entry replaces the register)
// and marks it logged.
void addtoformlist(ui::Context& ctx, ui::Form& form, const QString& name);

// Closes the screens registered after `name` and prunes the register back
// to it. Entries of main windows stay, and screens of the family KR100S30
// may stay open together. When a screen to be closed has pending changes
// and the user does not agree to discard them, nothing changes.
void undoformlist(ui::Context& ctx, const QString& name);

// Sets or clears the pending-changes flag of the last entry named `name`.
void chgpending(ui::Context& ctx, const QString& name, bool pending);

// Closes a screen the register releases; `discardAgreed`: the user has
// agreed to lose its pending changes, so the screen does not ask again.
void closeRegistered(QWidget* screen, bool discardAgreed);

// The question before screens with pending changes are closed.
bool discardChanges(ui::Context& ctx);

}  // namespace v6common
