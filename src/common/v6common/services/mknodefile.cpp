/*
 * Builds a two-level menu tree in one pass over the program register, writing a group row whenever
 * the tab changes and then the program's own row beneath it.
 */
#include "common/v6common/services/mknodefile.h"

#include <string>

#include "data/folders.h"
#include "data/tableuse.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

int mkNodefile(ui::Context& ctx) {
  xbase::WorkArea& nodes = ctx.data.area("nodefile");
  data::TableUse proglog(ctx.data, data::programFolder(ctx.vars), "proglog", data::WhenMissing::Fail, "tabxseq");
  int running = 0;
  // Unless a tab holds this very text, the first record with a tab opens a group.
  std::string previous = "xxxxxxxxxxxx";
  std::string group;
  auto key = [](int n) { return std::to_string(n) + "_"; };
  for (proglog->goTop(); !proglog->eof(); proglog->skip()) {
    std::string tab = proglog->get("menutab").str();
    if (xbase::trim(tab).empty()) continue;
    // Only the last tab is remembered, so one group per tab depends on the index order bringing
    // equal tabs together.
    if (tab != previous) {
      previous = tab;
      group = key(++running);
      nodes.append({{"key", xbase::Value::text(group)},
                    {"parent", xbase::Value::text("0_")},
                    {"text", xbase::Value::text(tab)},
                    {"progname", xbase::Value::text("")}});
    }
    // Groups and programs draw on the same counter: a first tab with two programs uses "1_", "2_"
    // and "3_", and the next group gets "4_".
    nodes.append({{"key", xbase::Value::text(key(++running))},
                  {"parent", xbase::Value::text(group)},
                  {"text", proglog->get("progdesc")},
                  {"progname", proglog->get("progname")}});
  }
  return running;
}

}  // namespace v6common
