// Record locks that a routine takes on purpose and notes, so that its
// caller can see (and later release) exactly the records it holds.
#pragma once

#include <cstdint>

#include "ui/context.h"
#include "xbase/table.h"

namespace xbase { class WorkArea; }

namespace v6common {

// Goes to record `recno` of `table` and tries to lock it for this user,
// waiting at most `waitMs` for another holder to let go. When locked, a row
// with `recnum` = `recno` is added to the working table `wflocklist`, which
// the caller has created and opened (error 13 when it is not open: no lock
// is taken then). Returns whether the record is locked.
bool translock(ui::Context& ctx, xbase::WorkArea& table, uint32_t recno,
               int waitMs = xbase::Table::kDefaultLockWaitMs);

}  // namespace v6common
