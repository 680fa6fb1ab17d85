// The banking product's safe-keeping date of a bank.
#pragma once

#include <QDate>

#include "ui/context.h"

namespace v6common {

// `keepsafedt` of bank `bankno` in the data folder's `banks` (order
// `bankno`); an empty (null) date when the bank, or the table, is not there.
QDate getSafeDt(ui::Context& ctx, double bankno);

}  // namespace v6common
