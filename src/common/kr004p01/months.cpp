#include "common/kr004p01/months.h"

#include <string>
#include <utility>
#include <vector>

#include "session/store.h"
#include "xbase/datasession.h"

namespace kr004p01 {

namespace {

bool northern(const session::Store& vars) {
  if (!vars.exists("hemisphere") || vars.isArray("hemisphere")) return false;
  const session::Value& v = vars.get("hemisphere");
  return v.isText() && v.text() == "N";
}

// Month `mthno` six months on, counting 13 to 18 as 1 to 6.
int shifted(int mthno) { return mthno > 6 ? mthno - 6 : mthno + 6; }

}  // namespace

std::string mthsntoc(const session::Store& vars, int mthno) {
  int m = northern(vars) ? mthno : shifted(mthno);
  return vars.array("mths")(static_cast<size_t>(m)).text();
}

int mthscton(const session::Store& vars, int mthno) { return northern(vars) ? mthno : shifted(mthno); }

void mthscvFlMo(const session::Store& vars, xbase::DataSession& data) {
  if (northern(vars)) return;
  static const char* const kFields[] = {"flowerjan", "flowerfeb", "flowermar", "flowerapr", "flowermay", "flowerjun",
                                        "flowerjul", "floweraug", "flowersep", "floweroct", "flowernov", "flowerdec"};
  xbase::WorkArea& wf = data.area("wfflowers");
  std::vector<xbase::Value> was;
  for (const char* f : kFields) was.push_back(wf.get(f));
  std::vector<std::pair<std::string, xbase::Value>> now;
  for (int m = 0; m < 12; ++m) now.emplace_back(kFields[m], was[static_cast<size_t>(shifted(m + 1) - 1)]);
  wf.replace(now);
}

}  // namespace kr004p01
