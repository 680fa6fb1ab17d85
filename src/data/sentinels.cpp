/*
 * An array named `initno` counts as absent, while a value of another type gives 0.
 */
#include "data/sentinels.h"

#include "session/store.h"

namespace data {

double initno(const session::Store& vars) {
  if (!vars.exists("initno") || vars.isArray("initno")) return kInitNo;
  const session::Value& v = vars.get("initno");
  return v.isNumber() ? v.num() : 0;
}

}  // namespace data
