// New culture codes and the supplier pick lists.
#include <gtest/gtest.h>

#include "common/kr004p01/cultures.h"
#include "common/kr004p01/suppliers.h"
#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace {

using xbase::Value;

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    vars.set("fipath", g.dataDir().string() + "/");
    vars.set("initno", 99999999999.0);
  }
  std::vector<std::string> codes() {
    xbase::DataSession s;
    std::vector<std::string> r;
    xbase::WorkArea& c = s.use(g.dataDir(), "pcultures");
    for (c.goTop(); !c.eof(); c.skip()) r.push_back(c.get("culturecd").str());
    return r;
  }
  testsupport::Garden g;
  xbase::DataSession data;
  session::Store vars;
};

TEST_F(Services, NewCulturesTakeTheFirstFreeLetter) {
  g.add("pcultures", {{"culturecd", Value::text("B")}});
  g.add("pcultures", {{"culturecd", Value::text("A")}});
  EXPECT_TRUE(kr004p01::newculture(vars, data, "Alpine house   "));
  EXPECT_EQ(codes().back(), "C");
  EXPECT_EQ(vars.text("pculturecd"), "C");
  EXPECT_EQ(vars.text("procesmsg"), "New CULTURES record created => Alpine house");
  EXPECT_EQ(vars.text("gorb"), "G");
  EXPECT_FALSE(data.used("pcultures"));  // opened here, closed again
  xbase::DataSession s;
  xbase::WorkArea& info = s.use(g.dataDir(), "procesinfo");
  info.goBottom();
  EXPECT_EQ(std::string(xbase::trimRight(info.get("procesmsg").str())), "New CULTURES record created => Alpine house");
  EXPECT_EQ(info.get("gorb").str(), "G");
}

TEST_F(Services, AfterTheCapitalsComeTheSmallLettersAndThenNothing) {
  for (char c = 'A'; c <= 'Z'; ++c) g.add("pcultures", {{"culturecd", Value::text(std::string(1, c))}});
  data.use(g.dataDir(), "pcultures");  // already open: stays open
  EXPECT_TRUE(kr004p01::newculture(vars, data, "Cold frame"));
  EXPECT_TRUE(data.used("pcultures"));
  EXPECT_EQ(codes().back(), "a");
  EXPECT_EQ(vars.text("pculturecd"), "a");
  for (char c = 'b'; c <= 'z'; ++c) data.area("pcultures").append({{"culturecd", Value::text(std::string(1, c))}});
  size_t before = codes().size();
  vars.set("procesmsg", "unchanged");
  vars.set("pculturecd", "a");
  EXPECT_FALSE(kr004p01::newculture(vars, data, "One too many"));
  EXPECT_EQ(codes().size(), before);
  EXPECT_EQ(vars.text("procesmsg"), "unchanged");
  EXPECT_EQ(vars.text("pculturecd"), "a");
}

TEST_F(Services, SuppliersByNameWithBothSeparators) {
  vars.createArray("supp", 1, 4);
  kr004p01::fillsupp(vars, data);
  EXPECT_EQ(vars.array("supp").rows(), 1u);
  EXPECT_EQ(vars.array("supp")(1, 1).text(), "No suppliers defined");
  EXPECT_EQ(vars.array("supp")(1, 2).num(), 99999999999.0);

  g.add("supplier", {{"suppno", Value::number(2)}, {"suppcd", Value::text("ROSES")}, {"suppname", Value::text("Rose Farm")},
                     {"town", Value::text("Leeds")}, {"country", Value::text("UK")}, {"website", Value::text("roses.example")}});
  g.add("supplier", {{"suppno", Value::number(1)}, {"suppname", Value::text("Bare Nursery")}});
  kr004p01::fillsupp(vars, data);
  const session::Array& supp = vars.array("supp");
  ASSERT_EQ(supp.rows(), 2u);
  EXPECT_EQ(supp(1, 1).text(), "Bare Nursery, , ");
  EXPECT_FALSE(supp(1, 4).logical());
  EXPECT_EQ(supp(2, 1).text(), "Rose Farm, Leeds, UK");
  EXPECT_EQ(supp(2, 2).num(), 2);
  EXPECT_EQ(std::string(xbase::trimRight(supp(2, 3).text())), "ROSES");
  EXPECT_TRUE(supp(2, 4).logical());
}

TEST_F(Services, GardenersWhoSupplyPlants) {
  data.use(g.dataDir(), "gardener");
  kr004p01::fillsupp04(vars, data);
  EXPECT_EQ(vars.array("supp")(1, 1).text(), "");
  EXPECT_EQ(vars.array("supp")(1, 2).num(), 99999999999.0);
  struct G {
    double no;
    const char* first;
    const char* profile;
    const char* web;
  };
  for (const G& gr : {G{1, "Zed", "B", ""}, G{2, "Anna", "G", "x"}, G{3, "Mill", "P", "mill.example"}})
    data.area("gardener").append({{"grno", Value::number(gr.no)}, {"firstname", Value::text(gr.first)},
                                  {"profilecd", Value::text(gr.profile)}, {"webaddr", Value::text(gr.web)},
                                  {"sysitem", Value::logical(gr.no == 3)}});
  kr004p01::fillsupp04(vars, data);
  const session::Array& supp = vars.array("supp");
  ASSERT_EQ(supp.rows(), 2u);
  EXPECT_EQ(supp(1, 1).text(), "Mill");
  EXPECT_EQ(supp(1, 2).num(), 3);
  EXPECT_TRUE(supp(1, 3).logical());
  EXPECT_TRUE(supp(1, 4).logical());
  EXPECT_EQ(supp(2, 1).text(), "Zed");
  EXPECT_FALSE(supp(2, 4).logical());
}

}  // namespace
