// The language flag: a picture stored in the table `flags`, shown in a
// screen's FLAG image.
#pragma once

#include "ui/context.h"

namespace ui { class Form; }

namespace v6common {

// Shows flag `flagNumber` in `form`'s FLAG, scaled to it keeping its
// proportions. The picture goes through a file of its own in the data
// folder's JPGTEMP folder, removed again at once. A flag without a record
// or without a picture, or a flags table that cannot be read, leaves the
// image as it was (the screen then names the language instead, ui::Form).
void showflag(ui::Context& ctx, ui::Form& form, int flagNumber);

}  // namespace v6common
