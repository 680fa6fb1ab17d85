#include "common/v6common/services/translock.h"

#include "xbase/datasession.h"
#include "xbase/workarea.h"

namespace v6common {

bool translock(ui::Context& ctx, xbase::WorkArea& table, uint32_t recno, int waitMs) {
  // The list is found first, so that a lock is never held without its note.
  xbase::WorkArea& list = ctx.data.area("wflocklist");
  table.go(recno);
  if (!table.lockRecord(waitMs)) return false;
  list.append({{"recnum", xbase::Value::number(recno)}});
  return true;
}

}  // namespace v6common
