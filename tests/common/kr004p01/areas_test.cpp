// A plant's place in a garden area, and new areas put into the listing
// order.
#include <gtest/gtest.h>

#include "common/kr004p01/areas.h"
#include "session/picklists.h"
#include "session/store.h"
#include "support/garden.h"
#include "ui/scriptedprompter.h"
#include "xbase/expr.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace {

using xbase::Value;

class Areas : public ::testing::Test {
 protected:
  void SetUp() override {
    g.add("gardener", {{"grno", Value::number(3)}, {"firstname", Value::text("Anna")}, {"profilecd", Value::text("G")}});
    for (const char* t : {"gardener", "gnareas", "gardens"}) data.use(g.dataDir(), t);
    data.setDeletedHidden(true);
    vars.set("initno", 99999999999.0);
    vars.set("initchar", "x");
  }
  void area(double code, double seq) {
    data.area("gnareas").append({{"grno", Value::number(3)}, {"gnareacd", Value::number(code)},
                                 {"areadesc", Value::text("Area " + std::to_string(int(code)))},
                                 {"seq", Value::number(seq)}});
  }
  void lists() {
    session::fillgr(vars, data);
    session::fillarea(vars, data, 1);
  }
  // Adds area 10 with the area in row `selected` chosen; returns the
  // sequences of areas 1, 2, 3 and 10.
  std::vector<double> addBefore(double selected) {
    lists();
    vars.set("areaindx", selected);
    vars.set("grno", 3);
    vars.set("gnareacd", 10);
    vars.set("areadesc", "New bed");
    kr004p01::addandsetseq(vars, data, prompter, true, "Notes");
    std::vector<double> seqs;
    xbase::WorkArea& a = data.area("gnareas");
    a.setOrder("grxacd");
    for (double code : {1, 2, 3, 10}) {
      if (!a.seek(Value::text(xbase::xbaseStr(3) + xbase::xbaseStr(code)))) continue;
      seqs.push_back(a.get("seq").num());
    }
    return seqs;
  }

  testsupport::Garden g;
  xbase::DataSession data;
  session::Store vars;
  ui::ScriptedPrompter prompter;
};

TEST_F(Areas, APlantInAnArea) {
  area(1, 1);
  area(2, 2);
  data.area("gardens").append({{"grno", Value::number(3)}, {"gnareacd", Value::number(2)},
                               {"plantno", Value::number(40)}, {"qty", Value::number(5)}});
  lists();
  kr004p01::testin(vars, data, 1, 2, 40);
  EXPECT_TRUE(vars.logical("in1"));
  EXPECT_EQ(vars.num("qty"), 5);
  EXPECT_EQ(vars.num("grno"), 3);
  EXPECT_EQ(vars.num("gnareacd"), 2);
  kr004p01::testin(vars, data, 1, 1, 40);
  EXPECT_FALSE(vars.logical("in1"));
  EXPECT_EQ(vars.num("qty"), 0);
  vars.set("grno", "unchanged");
  kr004p01::testin(vars, data, 0, 2, 40);
  EXPECT_FALSE(vars.logical("in1"));
  EXPECT_EQ(vars.text("grno"), "unchanged");
}

TEST_F(Areas, ANewAreaGoesBeforeTheSelectedOne) {
  area(1, 1);
  area(2, 2);
  area(3, 3);
  EXPECT_EQ(addBefore(2), (std::vector<double>{1, 3, 4, 2}));
  xbase::WorkArea& a = data.area("gnareas");
  a.goBottom();
  EXPECT_EQ(std::string(xbase::trimRight(a.get("areadesc").str())), "New bed");
  EXPECT_TRUE(a.get("sectioner").boolean());
  EXPECT_EQ(a.get("areanotes").str(), "Notes");
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(Areas, WithTheLastAreaSelectedTheNewOneGoesLast) {
  area(1, 1);
  area(2, 2);
  area(3, 3);
  EXPECT_EQ(addBefore(3), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(Areas, GapsInTheSequenceCloseAndTheNewAreaTakesTheFreePlace) {
  area(1, 1);
  area(2, 5);
  area(3, 9);
  EXPECT_EQ(addBefore(2), (std::vector<double>{1, 3, 4, 2}));
}

TEST_F(Areas, TheFirstAreaOfAGardenerGetsSequenceOne) {
  EXPECT_EQ(addBefore(1), (std::vector<double>{1}));
  EXPECT_TRUE(prompter.shown().empty());
}

}  // namespace
