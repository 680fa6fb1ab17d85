// Whether predictive entry is on, per prediction code, in the data
// folder's `Predicts`.
#pragma once

#include <QString>

#include "ui/context.h"

namespace v6common {

// Predictive entry for `predictcd`: its `usepredict`. A code not yet known
// is added switched on (the table is made when missing), and is on.
bool getPredict(ui::Context& ctx, const QString& predictcd);

// Switches predictive entry for `predictcd`; reports a missing table ("File
// PREDICTS not found") or code ("Record not found in PREDICTS") and changes
// nothing then. Returns whether it was written.
bool chgPredict(ui::Context& ctx, const QString& predictcd, bool on);

}  // namespace v6common
