#include "common/v6common/database/mainconfig.h"

#include "session/fieldvars.h"
#include "session/store.h"
#include "xbase/datasession.h"

namespace v6common {

void usemainconfig(session::Store& vars, xbase::DataSession& data) {
  xbase::WorkArea& cfg = data.area("grconfig");
  cfg.setOrder("opmode");
  uint32_t first = 0;
  for (cfg.goTop(); !cfg.eof(); cfg.skip()) {
    if (cfg.deleted()) continue;
    if (!first) first = cfg.recno();
    if (cfg.get("main").boolean()) {
      session::scatter(vars, cfg);
      return;
    }
  }
  if (!first) return;
  cfg.go(first);
  if (!cfg.readOnly()) cfg.replace("main", xbase::Value::logical(true));
  session::scatter(vars, cfg);
}

}  // namespace v6common
