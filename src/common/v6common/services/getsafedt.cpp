/*
 * Looks one bank up by number and turns the Julian day number of its stored date into a QDate.
 */
#include "common/v6common/services/getsafedt.h"

#include "data/folders.h"
#include "data/tableuse.h"

namespace v6common {

QDate getSafeDt(ui::Context& ctx, double bankno) {
  data::TableUse banks(ctx.data, data::dataFolder(ctx.vars), "banks", data::WhenMissing::Skip, "bankno");
  if (!banks.available() || !banks->seek(xbase::Value::number(bankno), true)) return {};
  int32_t jdn = banks->get("keepsafedt").julian();
  // A day number of zero or less counts as no date.
  return jdn > 0 ? QDate::fromJulianDay(jdn) : QDate();
}

}  // namespace v6common
