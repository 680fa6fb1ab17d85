#include "common/kr004p01/snapshot.h"

#include "common/kr004p01/listrows.h"
#include "session/store.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

const char* const kEditValues[] = {"genus",      "species",    "cultivar",  "comname",   "colour",    "grpsindx",
                                   "fragrant",   "cutflower",  "flowersiz1", "flowersiz2", "fmthindx", "tmthindx",
                                   "flsizeuom",  "spreaduom",  "heightuom", "dwarf",     "height1",   "height2",
                                   "spread1",    "spread2",    "speciescd"};
constexpr size_t kCount = std::size(kEditValues);

bool same(const session::Value& earlier, const session::Value& now) {
  if (earlier.isText() && now.isText()) return xbase::textEquals(earlier.text(), now.text(), false);
  return earlier == now;
}

}  // namespace

void fillmvs(session::Store& vars) {
  session::Array& mvs = vars.isArray("mvs") && vars.array("mvs").size() >= kCount ? vars.array("mvs")
                                                                                    : vars.createArray("mvs", kCount);
  for (size_t i = 0; i < kCount; ++i) mvs(i + 1) = valueOf(vars, kEditValues[i]);
  vars.set("speciesdx", static_cast<double>(kCount));
}

void valmvs(session::Store& vars) {
  vars.set("errors", false);
  fillmvs(vars);
  vars.setArray("mvs2", vars.array("mvs"));
  const session::Array& earlier = vars.array("mvs1");
  const session::Array& now = vars.array("mvs2");
  for (size_t i = 1; i <= kCount; ++i) {
    if (i > earlier.size() || !same(earlier(i), now(i))) {
      vars.set("errors", true);
      return;
    }
  }
}

}  // namespace kr004p01
