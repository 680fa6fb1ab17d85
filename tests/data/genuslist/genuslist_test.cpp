// The genus list's decisions without a window: type-ahead, adding a genus,
// Go Near, opening a listed genus, and naming a genus as the list shows it.
#include <gtest/gtest.h>

#include <string>

#include "data/genuslist/genuslist.h"
#include "data/sentinels.h"
#include "support/garden.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

using data::Refusal;
using testsupport::Garden;

namespace {

// Rosa and Chitalpa (hybrid prefix "x ") with divisions, Acer without, and
// Buddleja with a node below the top level only.
struct Genera {
  Garden g;
  xbase::DataSession s;
  Genera() {
    g.genus(10, "Rosa");
    g.genus(30, "Chitalpa", "x ");
    g.genus(40, "Acer");
    g.genus(50, "Buddleja", "  ");
    g.genus(60, "Çedrela");
    g.node(10, 0, 2, "Shrub roses");
    g.node(30, 0, 2, "Hybrids");
    g.node(50, 7, 8, "Orphan");
    s.setDeletedHidden(true);
    for (const char* t : {"genstru", "specdata", "gendata"}) s.use(g.dataDir(), t);
  }
  uint32_t recnoOf(double code) {
    xbase::WorkArea& gen = s.area("gendata");
    for (gen.goTop(); !gen.eof(); gen.skip())
      if (gen.get("genuscd").num() == code) return gen.recno();
    return 0;
  }
};

}  // namespace

TEST(TypeAhead, CutsAtTheCursorDropsLeadingBlanksAndFindsInAnyCase) {
  Genera t;
  struct Case {
    const char* typed;
    size_t cursor;  // bytes
    const char* kept;
    const char* found;  // nullptr: no genus
  } cases[] = {
      {"ac", 2, "ac", "Acer"},
      {"ROS", 3, "ROS", "Rosa"},
      {"aZcer", 2, "aZ", nullptr},   // what stood right of the cursor goes
      {"  ro", 4, "ro", "Rosa"},     // leading blanks go
      {"acx", 3, "acx", nullptr},
      {"çe", 3, "çe", "Çedrela"},    // the cursor counts bytes
      {"çedr", 2, "ç", "Çedrela"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    data::TypeAhead a = data::typeAhead(t.s, c.typed, c.cursor);
    EXPECT_EQ(a.text, c.kept);
    EXPECT_EQ(a.match.matched, c.found != nullptr);
    EXPECT_EQ(a.match.name, c.found ? c.found : "");
  }
}

TEST(AddingAGenus, AListedGenusIsANoticeAnUnlistedOneGetsItsFirstDivision) {
  Genera t;
  EXPECT_FALSE(data::genusToAdd(t.s, 0).found);
  EXPECT_FALSE(data::genusToAdd(t.s, t.s.area("gendata").recCount() + 1).found);

  data::GenusToAdd rosa = data::genusToAdd(t.s, t.recnoOf(10));
  ASSERT_TRUE(rosa.found);
  ASSERT_TRUE(rosa.refusal);
  EXPECT_EQ(rosa.refusal->shown, Refusal::Shown::Notice);
  EXPECT_EQ(rosa.refusal->title, "Information");
  EXPECT_EQ(rosa.refusal->lines, (std::vector<std::string>{"Genus:- Rosa" + std::string(26, ' '), "",
                                                           "This Genus is already included in the list"}));

  // Buddleja has a node, though not at the top: it counts as listed.
  EXPECT_TRUE(data::genusToAdd(t.s, t.recnoOf(50)).refusal);

  data::GenusToAdd acer = data::genusToAdd(t.s, t.recnoOf(40));
  ASSERT_TRUE(acer.found);
  EXPECT_FALSE(acer.refusal);
  EXPECT_EQ(acer.code, 40);
  data::AddResult r = data::addGenus(t.s, acer.code, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.seq, 0);
  EXPECT_TRUE(data::genusToAdd(t.s, t.recnoOf(40)).refusal);
}

TEST(GoNear, OpensAtTheCurrentRowTheNearestGenusOrPastTheEnd) {
  Genera t;
  xbase::WorkArea& gen = t.s.area("gendata");
  gen.go(t.recnoOf(30));
  EXPECT_EQ(data::goNearPosition(t.s, ""), t.recnoOf(30));
  EXPECT_EQ(data::goNearPosition(t.s, "RO"), t.recnoOf(10));
  EXPECT_EQ(data::goNearPosition(t.s, "RX"), t.recnoOf(60));  // the first name that follows
  EXPECT_EQ(data::goNearPosition(t.s, "ÞA"), gen.recCount() + 1);  // after every name here

  data::GenusBrowse browse = data::genusBrowse(t.s);
  ASSERT_EQ(browse.rows.size(), 5u);
  EXPECT_EQ(browse.rows.front().genus.substr(0, 4), "Acer");  // name order
  EXPECT_EQ(browse.rows.front().recno, t.recnoOf(40));
  EXPECT_EQ(browse.endRecno, gen.recCount() + 1);

  data::GenusMatch m = data::genusAt(t.s, t.recnoOf(30));
  EXPECT_TRUE(m.matched);
  EXPECT_EQ(m.name, "Chitalpa");
  m = data::genusAt(t.s, gen.recCount() + 1);
  EXPECT_FALSE(m.matched);
  EXPECT_EQ(m.name, "");
  EXPECT_EQ(m.recno, gen.recCount() + 1);
}

TEST(OpeningAGenus, NoneRowDoesNothingAndAGenusThatLostItsNodesIsANote) {
  Genera t;
  std::vector<data::GenusRow> rows = data::fillgens(t.s, data::kInitNo, true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(data::genusOnRow(rows, 0, data::kInitNo), nullptr);
  EXPECT_EQ(data::genusOnRow(rows, 3, data::kInitNo), nullptr);
  ASSERT_NE(data::genusOnRow(rows, 1, data::kInitNo), nullptr);
  EXPECT_EQ(data::genusOnRow(rows, 1, data::kInitNo)->code, 30);  // Chitalpa sorts first
  std::vector<data::GenusRow> none{{"None", data::kInitNo, ""}};
  EXPECT_EQ(data::genusOnRow(none, 1, data::kInitNo), nullptr);

  EXPECT_FALSE(data::checkGenusListed(t.s, 10));
  t.g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("genuscd").num() == 10; });
  std::optional<Refusal> gone = data::checkGenusListed(t.s, 10);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->shown, Refusal::Shown::Note);
  EXPECT_EQ(gone->lines, std::vector<std::string>{"ERROR:- Record not found in GENSTRU"});
}

TEST(FindGenus, ByNameInAnyCaseOrByCodeShownAsTheListShowsIt) {
  Genera t;
  struct Case {
    const char* asked;
    double code;  // 0: not found
    const char* display;
  } cases[] = {
      {"chitalpa", 30, "x Chitalpa"},
      {"  ROSA ", 10, "Rosa"},
      {"buddleja", 50, "Buddleja"},  // a blank prefix is none
      {"40", 40, "Acer"},
      {"+40", 40, "Acer"},
      {"40.5", 0, ""},
      {"Ros", 0, ""},                // the whole name, not a leading part
      {"Rosaceae", 0, ""},
      {"", 0, ""},
      {"99", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::optional<data::GenusRow> g = data::findGenus(t.s, c.asked);
    ASSERT_EQ(g.has_value(), c.code != 0);
    if (!g) continue;
    EXPECT_EQ(g->code, c.code);
    EXPECT_EQ(std::string(xbase::trimRight(g->display)), c.display);
  }
}

TEST(GenusList, SelectionStaysUnlessItIsNoRowOrBeyondTheRows) {
  EXPECT_EQ(data::selectionAfterFill(2, 3), 2);
  EXPECT_EQ(data::selectionAfterFill(4, 3), 1);
  EXPECT_EQ(data::selectionAfterFill(0, 3), 1);
  EXPECT_EQ(data::selectionAfterFill(1, 1), 1);
}
