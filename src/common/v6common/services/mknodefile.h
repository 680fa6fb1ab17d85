// A developer's tool: the menu tree `nodefile` filled from the program
// register `proglog`, a group node per menu tab and a node per program.
#pragma once

#include "ui/context.h"

namespace v6common {

// Appends to the open `nodefile` (error 13 when it is not open) a group
// node for each `menutab` of `proglog` (in order `tabxseq`) and under it a
// node for each program of that tab; records without a tab are left out.
// Keys are a running number followed by "_"; groups have the parent "0_".
// Returns the number of nodes added.
int mkNodefile(ui::Context& ctx);

}  // namespace v6common
