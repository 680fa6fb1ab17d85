// Font and colour rescaling: the user's general font (or the font chosen
// for one screen) and colour scheme applied to a screen's controls, with
// the name rules of fontrules.h. The kinds of control are mapped onto Qt's
// widgets in ui/controlkind.h.
#pragma once

#include "ui/context.h"

class QWidget;

namespace ui { class Form; }

namespace v6common {

// Applies `pufontsize`, `puuserfont` and `pufontbold` (or the screen's
// override in `formposn`) and, with `pudocolors`, scheme 1 of `mycolors` to
// the controls placed directly on `form`, descending into page frames and
// button groups. The session's font variables hold the user's general
// values again afterwards.
void rescale(ui::Context& ctx, ui::Form& form);

// The font pass of one control placed directly on a screen, with the
// descent into page frames and button groups.
void resizeme(ui::Context& ctx, QWidget* control);

// The font pass of a control inside a page frame or a button group, and of
// a page.
void resizeme2(ui::Context& ctx, QWidget* control);

}  // namespace v6common
