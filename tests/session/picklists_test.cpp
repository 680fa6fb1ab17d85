#include "session/picklists.h"

#include <gtest/gtest.h>

#include <map>

#include "xbase/testutil.h"

namespace {

using session::Store;
using session::Value;
using X = xbase::Value;

struct Gardener {
  const char* firstname;
  const char* surname;
  const char* addr3;
  const char* addr4;
  const char* profilecd;
  double grno;
  bool maingr = false;
  bool deleted = false;
};

struct Area {
  double grno;
  const char* areadesc;
  double seq;
  bool sectioner = false;
  bool deleted = false;
};

class PickLists : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set("initno", 999999999);
    store.set("initchar", "x");
  }
  void gardeners(std::initializer_list<Gardener> rows) {
    xbase::WorkArea& g = data.createTable(dir / "gardener.dbf",
                                          {{"firstname", 'C', 15},
                                           {"surname", 'C', 20},
                                           {"addr3", 'C', 20},
                                           {"addr4", 'C', 20},
                                           {"profilecd", 'C', 1},
                                           {"grno", 'N', 10},
                                           {"sysitem", 'C', 4},
                                           {"maingr", 'L'}},
                                          "gardener", {}, true);
    g.index()->createTag("name", "UPPER(surname)+UPPER(firstname)", "", {});
    for (const Gardener& r : rows) {
      g.append({{"firstname", X::text(r.firstname)},
                {"surname", X::text(r.surname)},
                {"addr3", X::text(r.addr3)},
                {"addr4", X::text(r.addr4)},
                {"profilecd", X::text(r.profilecd)},
                {"grno", X::number(r.grno)},
                {"sysitem", X::text("S" + std::to_string(static_cast<int>(r.grno)))},
                {"maingr", X::logical(r.maingr)}});
      if (r.deleted) g.deleteRecord();
    }
  }
  void areas(std::initializer_list<Area> rows) {
    xbase::WorkArea& a = data.createTable(dir / "gnareas.dbf",
                                          {{"grno", 'N', 10},
                                           {"gnareacd", 'N', 10},
                                           {"areadesc", 'C', 12},
                                           {"seq", 'N', 6, 1},
                                           {"sectioner", 'L'}},
                                          "gnareas", {}, true);
    a.index()->createTag("grxseq", "STR(grno,10)+STR(seq,10)", "", {});
    double code = 0;
    for (const Area& r : rows) {
      a.append({{"grno", X::number(r.grno)},
                {"gnareacd", X::number(++code)},
                {"areadesc", X::text(r.areadesc)},
                {"seq", X::number(r.seq)},
                {"sectioner", X::logical(r.sectioner)}});
      if (r.deleted) a.deleteRecord();
    }
  }
  // `gr` as fillgr leaves it for gardener numbers `grnos`.
  void gardenerRows(std::initializer_list<double> grnos) {
    session::Array& gr = store.createArray("gr", grnos.size(), 3);
    size_t row = 0;
    for (double no : grnos) gr.setRow(++row, {"someone", no, "S"});
  }
  std::string pad(const std::string& s) { return s + std::string(12 - s.size(), ' '); }

  testutil::TempDir dir;
  xbase::DataSession data;
  Store store;
};

TEST_F(PickLists, NoListedGardenerLeavesThePlaceholder) {
  store.set("initno", 123);  // the current sentinel, not a literal
  store.set("maingrx", 4);
  gardeners({{"Pat", "Shop", "", "", "P", 1, true}, {"Kim", "", "", "", " ", 2}, {"Bea", "Gone", "", "", "B", 3, true, true}});
  session::fillgr(store, data);
  const session::Array& gr = store.array("gr");
  ASSERT_EQ(gr.rows(), 1u);
  ASSERT_EQ(gr.cols(), 3u);
  EXPECT_EQ(gr(1, 1), Value(""));
  EXPECT_EQ(gr(1, 2), Value(123));
  EXPECT_EQ(gr(1, 3), Value(false));
  EXPECT_EQ(store.num("maingrx"), 1.0);
}

TEST_F(PickLists, GardenerDisplayText) {
  gardeners({
      {"Ann", "Smith", "", "", "G", 1},
      {"Bob", "", "Leeds", "", "G", 2},
      {"  Cy ", " Ames ", " Kent ", " UK ", "B", 3},
      {"Di", "Dee", "", "Wales", "G", 4},
      {"Eve", "", "", "", "B", 5},
  });
  session::fillgr(store, data);
  const session::Array& gr = store.array("gr");
  ASSERT_EQ(gr.rows(), 5u);
  std::map<double, std::string> shown;
  for (size_t r = 1; r <= gr.rows(); ++r) shown[gr(r, 2).num()] = gr(r, 1).text();
  EXPECT_EQ(shown[1], "Ann Smith");
  EXPECT_EQ(shown[2], "Bob, Leeds");
  EXPECT_EQ(shown[3], "Cy Ames, Kent, UK");
  EXPECT_EQ(shown[4], "Di Dee, Wales");
  EXPECT_EQ(shown[5], "Eve");
}

TEST_F(PickLists, GardenersInNameOrderWithoutDeletedOrUnlisted) {
  gardeners({
      {"Zoe", "Brown", "", "", "G", 10, true},
      {"Al", "Young", "", "", "B", 11},
      {"Max", "Adams", "", "", "P", 12, true},
      {"Ivy", "Cole", "", "", "G", 13, false, true},
      {"Ben", "Brown", "", "", "B", 14, true},
  });
  session::fillgr(store, data);
  const session::Array& gr = store.array("gr");
  ASSERT_EQ(gr.rows(), 3u);
  EXPECT_EQ(gr(1, 1).text(), "Ben Brown");
  EXPECT_EQ(gr(2, 1).text(), "Zoe Brown");
  EXPECT_EQ(gr(3, 1).text(), "Al Young");
  EXPECT_EQ(gr(1, 2).num(), 14.0);
  EXPECT_EQ(gr(3, 3).text(), "S11 ");
  // Both Browns are marked main: the last one read wins.
  EXPECT_EQ(store.num("maingrx"), 2.0);
}

TEST_F(PickLists, AreaRowZeroOrNoAreasGiveNone) {
  areas({{7, "Other", 1}});
  gardenerRows({5});
  store.set("npubvar1", 9);
  for (size_t row : {0u, 1u}) {
    session::fillarea(store, data, row);
    const session::Array& area = store.array("area");
    ASSERT_EQ(area.rows(), 1u) << row;
    ASSERT_EQ(area.cols(), 5u);
    EXPECT_EQ(area(1, 1), Value("None"));
    EXPECT_EQ(area(1, 2), Value(999999999));
    EXPECT_EQ(area(1, 3), Value(0));
    EXPECT_EQ(area(1, 4), Value(false));
    EXPECT_EQ(area(1, 5), Value(""));
    EXPECT_EQ(store.num("npubvar1"), 1.0);
  }
}

TEST_F(PickLists, AreasUnderTheirHeadings) {
  store.set("initchar", "~");
  areas({
      {5, "Back", 4, true},
      {5, "Lawn", 1},
      {6, "Theirs", 1},
      {5, "Shed", 5},
      {5, "Gone", 3, false, true},
      {5, "Front", 2, true},
      {5, "Pond", 6},
      {4, "Before", 9},
  });
  gardenerRows({4, 5, 6});
  session::fillarea(store, data, 2);
  const session::Array& area = store.array("area");
  ASSERT_EQ(area.rows(), 5u);
  struct Row {
    const char* desc;
    double code;
    double seq;
    bool sectioner;
    Value heading;
  } want[] = {
      {"Lawn", 2, 1, false, "~"},
      {"Front", 6, 2, true, pad("Front")},
      {"Back", 1, 4, true, pad("Back")},
      {"Shed", 4, 5, false, pad("Back")},
      {"Pond", 7, 6, false, pad("Back")},
  };
  for (size_t r = 1; r <= 5; ++r) {
    const Row& w = want[r - 1];
    EXPECT_EQ(area(r, 1), Value(pad(w.desc))) << r;
    EXPECT_EQ(area(r, 2), Value(w.code)) << r;
    EXPECT_EQ(area(r, 3), Value(w.seq)) << r;
    EXPECT_EQ(area(r, 4), Value(w.sectioner)) << r;
    EXPECT_EQ(area(r, 5), w.heading) << r;
  }
  EXPECT_EQ(store.num("npubvar1"), 1.0);
}

TEST_F(PickLists, FirstOrdinaryAreaAfterLeadingHeadings) {
  areas({{5, "Front", 1, true}, {5, "Side", 2, true}, {5, "Path", 3}, {5, "Bed", 4}});
  gardenerRows({5});
  session::fillarea(store, data, 1);
  EXPECT_EQ(store.num("npubvar1"), 3.0);
  EXPECT_EQ(store.array("area")(3, 5), Value(pad("Side")));
}

TEST_F(PickLists, HeadingsOnlySelectRowOne) {
  areas({{5, "Front", 1, true}, {5, "Back", 2, true}});
  gardenerRows({5});
  session::fillarea(store, data, 1);
  EXPECT_EQ(store.array("area").rows(), 2u);
  EXPECT_EQ(store.num("npubvar1"), 1.0);
}

TEST_F(PickLists, SortBySequenceWhereKeysTie) {
  // Keys hold whole numbers, so 1.4 and 1.2 tie in the index and come in
  // record order; the list still follows the sequence.
  areas({{5, "Heading", 1.4, true}, {5, "Bed", 1.2}});
  gardenerRows({5});
  session::fillarea(store, data, 1);
  const session::Array& area = store.array("area");
  EXPECT_EQ(area(1, 1), Value(pad("Bed")));
  EXPECT_EQ(area(2, 1), Value(pad("Heading")));
  EXPECT_EQ(area(1, 5), Value(pad("Heading")));
  EXPECT_EQ(store.num("npubvar1"), 1.0);
}

}  // namespace
