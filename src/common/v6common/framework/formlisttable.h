// Two small tables of the start folder, made when missing: `formlist` (the
// screens with changes showing) and `nodefile` (the tree of menu entries).
// The start folder is the folder the suite's programs start in, the
// programs folder `progspath`.
#pragma once

#include <QString>

#include "ui/context.h"

namespace v6common {

// Opens `formlist`, creating it first when missing: shared for mode "SH",
// otherwise exclusively. An open one is closed and opened again.
void openformlist(ui::Context& ctx, const QString& mode);

// Deletes `name`'s record from `formlist` when the table is open, and
// leaves it without an active order.
void closformlist(ui::Context& ctx, const QString& name);

// Opens `nodefile` shared, creating it first with its five seed rows when
// missing; nothing when it is open already.
void openNodefile(ui::Context& ctx);

}  // namespace v6common
