// A plant's edit values taken as a snapshot and compared with an earlier one.
#include <gtest/gtest.h>

#include "common/kr004p01/snapshot.h"
#include "session/store.h"

namespace {

void editValues(session::Store& vars) {
  const char* texts[] = {"genus", "species", "cultivar", "comname", "colour", "flsizeuom", "spreaduom", "heightuom"};
  for (const char* t : texts) vars.set(t, std::string(t) + " value  ");
  const char* numbers[] = {"grpsindx", "flowersiz1", "flowersiz2", "fmthindx", "tmthindx", "height1", "height2",
                           "spread1",  "spread2",    "speciescd"};
  for (const char* n : numbers) vars.set(n, 3);
  for (const char* l : {"fragrant", "cutflower", "dwarf"}) vars.set(l, false);
}

TEST(Snapshot, HoldsTheEditValuesInOrder) {
  session::Store vars;
  editValues(vars);
  vars.set("speciescd", 42);
  kr004p01::fillmvs(vars);
  const session::Array& mvs = vars.array("mvs");
  ASSERT_EQ(mvs.size(), 21u);
  EXPECT_EQ(mvs(1).text(), "genus value  ");
  EXPECT_EQ(mvs(6).num(), 3);
  EXPECT_FALSE(mvs(16).logical());
  EXPECT_EQ(mvs(21).num(), 42);
  EXPECT_EQ(vars.num("speciesdx"), 21);
}

TEST(Snapshot, AChangeIsNoticedAndAShorterTextCountsAsTheSame) {
  session::Store vars;
  editValues(vars);
  kr004p01::fillmvs(vars);
  vars.setArray("mvs1", vars.array("mvs"));
  kr004p01::valmvs(vars);
  EXPECT_FALSE(vars.logical("errors"));
  EXPECT_EQ(vars.array("mvs2"), vars.array("mvs1"));

  vars.set("colour", "colour");  // a leading part of the earlier text
  kr004p01::valmvs(vars);
  EXPECT_FALSE(vars.logical("errors"));
  vars.set("colour", "colour value  and more");
  kr004p01::valmvs(vars);
  EXPECT_TRUE(vars.logical("errors"));
  vars.set("colour", "colour value  ");
  vars.set("dwarf", true);
  kr004p01::valmvs(vars);
  EXPECT_TRUE(vars.logical("errors"));
  vars.set("dwarf", false);
  vars.set("spread2", 4);
  kr004p01::valmvs(vars);
  EXPECT_TRUE(vars.logical("errors"));
}

}  // namespace
