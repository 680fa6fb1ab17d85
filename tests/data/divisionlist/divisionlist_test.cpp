/*
 * Checks how a genus's divisions are listed, reordered, printed and found again for editing. A
 * test fills a garden's tables, opens them in a session and lets filldivs turn the stored parent
 * and child codes into a flat list, each node followed by its sub-tree. The other functions work
 * from that list: nudge exchanges the listing orders of two siblings, buildWorkfile joins the rows
 * with their notes for the report, and locateForEdit leads from a row back to its records. The
 * list is a snapshot, so it has to be filled again after a change before its rows are right.
 * Functions that take a row number count from 1, with 0 for no selection, while the vector itself
 * counts from 0.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/classification/classification.h"
#include "data/divisionlist/divisionlist.h"
#include "data/divisionlist/reportpage.h"
#include "data/divisionlist/opennode.h"
#include "data/divisionlist/nudge.h"
#include "data/divisionlist/reportrows.h"
#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

using data::DivRow;
using data::NudgeDirection;
using data::NudgeResult;
using testsupport::Garden;
using xbase::Value;

namespace {

// Handed to filldivs, which puts it into the numbers of the None row, where no real code or record
// number exists.
constexpr double kInitNo = 999999999999.0;
constexpr double kGenus = 10;

// The tables as the program has them open: deleted rows hidden.
struct Session {
  xbase::DataSession s;
  explicit Session(const Garden& g) {
    s.setDeletedHidden(true);
    s.use(g.dataDir(), "genstru");
    s.use(g.dataDir(), "specdata");
    s.use(g.dataDir(), "gendata");
  }
  // Each call reads the tables again and rebuilds tempdivs in this session; lists returned earlier
  // keep their old contents.
  std::vector<DivRow> fill(double genus = kGenus) { return data::filldivs(s, genus, kInitNo); }
  // Reads the stored value, not the one in a list. It relies on findNode leaving genstru on the
  // row it finds, so the caller loses its own place in that table.
  double seqOf(double son) {
    EXPECT_TRUE(data::findNode(s, kGenus, son).has_value());
    return s.area("genstru").get("seq").num();
  }
};

// The texts keep their indent of five blanks for each level below the first, so comparing them
// checks the level of a row as well as its place.
std::vector<std::string> shown(const std::vector<DivRow>& rows) {
  std::vector<std::string> r;
  for (const auto& d : rows) r.push_back(d.display);
  return r;
}

// B (seq 1) before A (seq 2) at the top; B's children B1, B2 each with a
// child; A with one child. Around them: another genus, an orphan, a fourth
// level and a deleted node, none of which is listed.
void tree(Garden& g) {
  // The arguments are genus, parent code, own code, description and listing order, with parent 0
  // for the top. A companion row in specdata is written too, which is why the report test gets a
  // line for all seven listed nodes without adding any.
  g.node(kGenus, 0, 2, "A", 2);
  g.node(kGenus, 0, 3, "B", 1);
  g.node(kGenus, 3, 4, "B1", 1);
  g.node(kGenus, 3, 5, "B2", 2);
  g.node(kGenus, 4, 6, "B1a", 1);
  g.node(kGenus, 2, 7, "A1", 0);
  g.node(kGenus, 5, 8, "B2a", 1);
  g.node(20, 0, 2, "Other genus", 1);
  // No node has code 99, so no walk down from the top comes to this row. Node 11 hangs under B1a,
  // which is itself at level 3.
  g.node(kGenus, 99, 9, "Orphan", 1);
  g.node(kGenus, 6, 11, "Fourth level", 1);
  g.node(kGenus, 3, 12, "Deleted", 3);
  g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("soncd").num() == 12; });
}

// Counted from 1, as nudge does: B is row 1, B1 2, B1a 3, B2 4, B2a 5, A 6 and A1 7. The row
// numbers in the tests below refer to this list until a nudge changes it.
const std::vector<std::string> kTree{"B", "     B1", "          B1a", "     B2", "          B2a", "A", "     A1"};

}  // namespace

TEST(Filldivs, ListsEachNodeFollowedByItsSubDivisionsInListingOrder) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  EXPECT_EQ(shown(rows), kTree);
  // Rows were added level 1 first, then each top node's children with their
  // own children: B, A, B1, B2, B1a, B2a, A1.
  std::vector<double> added, levels;
  for (const auto& r : rows) added.push_back(r.row), levels.push_back(r.level);
  // The list is in display order, but the row member tells when a row was added. B1a is shown
  // third and was added fifth, after B, A, B1 and B2.
  EXPECT_EQ(added, (std::vector<double>{1, 3, 5, 4, 6, 2, 7}));
  EXPECT_EQ(levels, (std::vector<double>{1, 2, 3, 2, 3, 1, 2}));
  EXPECT_EQ(rows[2].dadcd, 4);
  EXPECT_EQ(rows[2].soncd, 6);
  EXPECT_EQ(rows[5].seq, 2);
  xbase::WorkArea& stru = ss.s.area("genstru");
  // The member recnum is the record number in genstru, so it leads straight back to the node's own
  // row, here B2 with code 5.
  stru.go(static_cast<uint32_t>(rows[3].recnum));
  EXPECT_EQ(stru.get("soncd").num(), 5);

  xbase::WorkArea& tmp = ss.s.area("tempdivs");
  EXPECT_EQ(tmp.recCount(), 7u);
  // Record 5 is the fifth row added, B1a, and not the fifth one shown. Its three order fields
  // cover the path B, B1, B1a, each of which has listing order 1.
  tmp.go(5);
  EXPECT_EQ(tmp.get("levelcd").str(), "3");
  EXPECT_EQ(tmp.get("seq1").num(), 1);
  EXPECT_EQ(tmp.get("seq2").num(), 1);
  EXPECT_EQ(tmp.get("seq3").num(), 1);

  session::Store vars;
  data::storeDivs(vars, rows);
  const session::Array& divs = vars.array("divs");
  // The array counts from 1, so its row 3 is rows[2]. The six columns are display text, record
  // number, order of adding, parent code, own code and listing order.
  ASSERT_EQ(divs.rows(), 7u);
  ASSERT_EQ(divs.cols(), 6u);
  EXPECT_EQ(divs(3, 1).text(), "          B1a");
  EXPECT_EQ(divs(3, 2).num(), rows[2].recnum);
  EXPECT_EQ(divs(3, 3).num(), 5);
  EXPECT_EQ(divs(3, 4).num(), 4);
  EXPECT_EQ(divs(3, 5).num(), 6);
  EXPECT_EQ(divs(3, 6).num(), 1);

  // Built again, the working table holds the list once, in the tag's order.
  EXPECT_EQ(shown(ss.fill()), kTree);
  xbase::WorkArea& again = ss.s.area("tempdivs");
  // Seven and not fourteen: the second fill must empty the table before it adds its rows.
  EXPECT_EQ(again.recCount(), 7u);
  EXPECT_EQ(again.tagNames(), std::vector<std::string>{"DISPORDER"});
  std::string walked;
  // Unlike go(5) above, goTop and skip follow the tag, so the walk gives the display order. The
  // descriptions stand here without the indent.
  for (again.goTop(); !again.eof(); again.skip()) walked += std::string(xbase::trimRight(again.get("divdesc").str())) + " ";
  EXPECT_EQ(walked, "B B1 B1a B2 B2a A A1 ");
}

TEST(Filldivs, ANodeAddedUnderAParentComesAfterItsSiblingsSubTrees) {
  Garden g;
  tree(g);
  Session ss(g);
  data::NewNode n;
  // The test gives neither a code nor a listing order. The expected list shows that a new node
  // becomes the last of its siblings: B3 comes after B2a, the end of B2's sub-tree, and not
  // directly after B2.
  n.genuscd = kGenus;
  n.dadcd = 3;
  n.divdesc = "B3";
  n.species = "B3";
  ASSERT_TRUE(data::appendNode(ss.s, n, true).ok());
  n.dadcd = 4;
  n.divdesc = n.species = "B1b";
  ASSERT_TRUE(data::appendNode(ss.s, n, true).ok());
  EXPECT_EQ(shown(ss.fill()), (std::vector<std::string>{"B", "     B1", "          B1a", "          B1b", "     B2",
                                                        "          B2a", "     B3", "A", "     A1"}));
}

TEST(Filldivs, EmptyHierarchyIsTheNoneRow) {
  Garden g;
  tree(g);
  Session ss(g);
  // Genus 30 has no nodes in the tree. The result is still one row, so a caller has to ask none()
  // and cannot go by an empty list.
  std::vector<DivRow> rows = ss.fill(30);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].none());
  EXPECT_EQ(rows[0].display, "None");
  for (double v : {rows[0].recnum, rows[0].row, rows[0].dadcd, rows[0].soncd, rows[0].seq}) EXPECT_EQ(v, kInitNo);
  // The None row exists in the returned list only; the working table stays empty.
  EXPECT_EQ(ss.s.area("tempdivs").recCount(), 0u);
  session::Store vars;
  data::storeDivs(vars, rows);
  EXPECT_EQ(vars.array("divs")(1, 5).num(), kInitNo);
}

TEST(Filldivs, CodesAndListingOrdersBeyondTheClassicWidthsKeepTheirValues) {
  Garden g;
  g.node(kGenus, 0, 1500, "Wide code", 150);
  g.node(kGenus, 0, 2, "Narrow", 7);
  g.node(kGenus, 1500, 123456, "Wider child", 999);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // Listing orders must sort as numbers: 7 comes before 150, while as plain text "150" would come
  // before "7".
  ASSERT_EQ(shown(rows), (std::vector<std::string>{"Narrow", "Wide code", "     Wider child"}));
  EXPECT_EQ(rows[1].soncd, 1500);
  EXPECT_EQ(rows[1].seq, 150);
  EXPECT_EQ(rows[2].dadcd, 1500);
  EXPECT_EQ(rows[2].soncd, 123456);
  EXPECT_EQ(rows[2].seq, 999);
  // The nudge exchanges the true listing orders.
  ASSERT_EQ(data::nudge(ss.s, kGenus, rows, 2, NudgeDirection::Up).result, NudgeResult::Moved);
  EXPECT_EQ(ss.seqOf(1500), 7);
  EXPECT_EQ(ss.seqOf(2), 150);
  // The child moves along although its own row was not touched, because it is found through its
  // parent's code 1500.
  EXPECT_EQ(shown(ss.fill()), (std::vector<std::string>{"Wide code", "     Wider child", "Narrow"}));
}

TEST(Filldivs, WithoutListingOrderSiblingsFollowTheirDescriptionsAndCannotBeNudged) {
  Garden g;
  std::filesystem::path dir = g.root() / "old";
  std::filesystem::create_directories(dir);
  {
    // This session ends with the block, so the table is closed before the session under test opens
    // it.
    xbase::DataSession s;
    xbase::WorkArea& t = s.createTable(dir / "genstru.dbf",
                                       {{"genuscd", 'N', 6}, {"dadcd", 'N', 6}, {"soncd", 'N', 6}, {"divdesc", 'C', 100}},
                                       "genstru", {}, true);
    // Upper makes the order ignore case. Without it "Zeta" would come before "alpha", since
    // capital letters have the lower character codes.
    t.index()->createTag("gcxdadxde", "Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )", "", {});
    for (auto [dad, son, desc] : {std::tuple{0, 2, "Zeta"}, {0, 3, "alpha"}, {3, 4, "Mid"}})
      t.append({{"genuscd", Value::number(kGenus)}, {"dadcd", Value::number(dad)}, {"soncd", Value::number(son)},
                {"divdesc", Value::text(desc)}});
  }
  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(dir, "genstru");
  std::vector<DivRow> rows = data::filldivs(s, kGenus, kInitNo);
  EXPECT_EQ(shown(rows), (std::vector<std::string>{"alpha", "     Mid", "Zeta"}));
  EXPECT_EQ(rows[0].seq, 0);
  // Zeta on row 3 has a sibling above it, so neither the edge of the list nor that of its siblings
  // is the reason for this refusal.
  EXPECT_EQ(data::nudge(s, kGenus, rows, 3, NudgeDirection::Up).result, NudgeResult::NoListingOrder);
}

TEST(Nudge, EdgesAreRefusedAndChangeNothing) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // The ends of the list are checked before the ends of the siblings: B on row 1 is also a first
  // sibling, yet the answer is FirstRow, and A1 on row 7 is an only child, yet the answer is
  // LastRow. One list serves all cases because a refused nudge leaves the tables as they were.
  struct Case {
    int row;
    NudgeDirection dir;
    NudgeResult want;
  } cases[] = {
      {0, NudgeDirection::Up, NudgeResult::NoSelection},
      {1, NudgeDirection::Up, NudgeResult::FirstRow},
      {7, NudgeDirection::Down, NudgeResult::LastRow},
      {2, NudgeDirection::Up, NudgeResult::FirstSibling},    // B1, first child of B
      {3, NudgeDirection::Up, NudgeResult::FirstSibling},    // B1a, only child
      {4, NudgeDirection::Down, NudgeResult::LastSibling},   // B2, last child of B, rows follow it
      {6, NudgeDirection::Down, NudgeResult::LastSibling},   // A, last at the top
      {5, NudgeDirection::Down, NudgeResult::LastSibling},   // B2a: the end of tempdivs comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(data::nudge(ss.s, kGenus, rows, c.row, c.dir).result, c.want);
  }
  EXPECT_EQ(shown(ss.fill()), kTree);
}

TEST(Nudge, MovesTheNodeWithItsSubTree) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // B has listing order 1 and A has 2; after the exchange B has 2 and A has 1. The rows below them
  // keep their values and follow their parents' codes.
  data::Nudge n = data::nudge(ss.s, kGenus, rows, 1, NudgeDirection::Down);  // B below A
  ASSERT_EQ(n.result, NudgeResult::Moved);
  EXPECT_EQ(n.soncd, 3);
  EXPECT_EQ(ss.seqOf(3), 2);
  EXPECT_EQ(ss.seqOf(2), 1);
  rows = ss.fill();
  EXPECT_EQ(shown(rows),
            (std::vector<std::string>{"A", "     A1", "B", "     B1", "          B1a", "     B2", "          B2a"}));
  // The node code outlives the rebuild while the row number does not, so this is how a selection
  // finds its node again: B was on row 1 and is now on row 3.
  EXPECT_EQ(data::rowOfNode(rows, n.soncd), 3);
  // B2 up past B1, whose child goes with B1.
  n = data::nudge(ss.s, kGenus, rows, 6, NudgeDirection::Up);
  ASSERT_EQ(n.result, NudgeResult::Moved);
  rows = ss.fill();
  EXPECT_EQ(shown(rows),
            (std::vector<std::string>{"A", "     A1", "B", "     B2", "          B2a", "     B1", "          B1a"}));
  EXPECT_EQ(data::rowOfNode(rows, 5), 4);
}

TEST(Nudge, EqualListingOrdersExchangeNothingVisible) {
  Garden g;
  g.node(kGenus, 0, 2, "First", 4);
  g.node(kGenus, 0, 3, "Second", 4);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // Both nodes have listing order 4, so the exchange writes the same values back. The result is
  // still Moved, though the list looks as before.
  ASSERT_EQ(data::nudge(ss.s, kGenus, rows, 1, NudgeDirection::Down).result, NudgeResult::Moved);
  EXPECT_EQ(shown(ss.fill()), shown(rows));
}

TEST(Nudge, ARowChangedSinceTheListWasBuiltIsLeftAlone) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // The list was filled before this and still shows A as the next sibling of B.
  g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("soncd").num() == 2; });  // A, by another program
  EXPECT_EQ(data::nudge(ss.s, kGenus, rows, 1, NudgeDirection::Down).result, NudgeResult::Changed);
  // Still 1: the nudge must not write B's half of an exchange when the other row is gone.
  EXPECT_EQ(ss.seqOf(3), 1);
}

TEST(Selection, TheNodeOnARowIsNoneForNoRowAndForTheNoneRow) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  // The list has seven rows, so 0 lies before it and 8 just after it. Both give a null pointer,
  // which a caller must check before use.
  EXPECT_EQ(data::nodeOnRow(rows, 0), nullptr);
  EXPECT_EQ(data::nodeOnRow(rows, 8), nullptr);
  ASSERT_NE(data::nodeOnRow(rows, 2), nullptr);
  EXPECT_EQ(data::nodeOnRow(rows, 2)->display, "     B1");
  EXPECT_EQ(data::nodeOnRow(ss.fill(30), 1), nullptr);
}

TEST(Selection, StaysUnlessBeyondTheRows) {
  // The arguments are the selected row and the new number of rows. A selection that still fits
  // stays, row 6 of 5 becomes the last row, and 0 remains no selection.
  EXPECT_EQ(data::selectionAfterRebuild(3, 5), 3);
  EXPECT_EQ(data::selectionAfterRebuild(6, 5), 5);
  EXPECT_EQ(data::selectionAfterRebuild(4, 1), 1);
  EXPECT_EQ(data::selectionAfterRebuild(0, 5), 0);
}

TEST(Workfile, HoldsDisplayTextsAndNotesAndSkipsMissingCompanions) {
  Garden g;
  tree(g);
  // At level 3 the indent adds ten blanks, so the work file has to hold 105 characters without
  // cutting the text.
  std::string longDesc(95, 'x');
  g.node(kGenus, 6, 13, "unused", 1);  // a fourth level: never printed
  g.add("genstru", {{"genuscd", Value::number(kGenus)}, {"dadcd", Value::number(4)}, {"soncd", Value::number(14)},
                    {"divdesc", Value::text(longDesc)}, {"seq", Value::number(5)}});
  g.add("specdata", {{"genuscd", Value::number(kGenus)}, {"speciescd", Value::number(14)},
                     {"species", Value::text("long")}, {"spknowledg", Value::text("Notes of the long one")}});
  // B2 loses its companion row outright, A1's is only marked deleted.
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return wa.get("speciescd").num() == 7; });
  {
    xbase::DataSession s;
    xbase::WorkArea& sp = s.use(g.dataDir(), "specdata");
    for (sp.goTop(); !sp.eof(); sp.skip()) {
      if (sp.get("genuscd").num() != kGenus) continue;
      // Filed under another genus, the companion can no longer be found for B2, which is how a row
      // that is missing outright is made here.
      if (sp.get("speciescd").num() == 5) sp.replace("genuscd", Value::number(99));
      if (sp.get("speciescd").num() == 3) sp.replace("spknowledg", Value::text("Line one\r\nLine two"));
    }
  }
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  std::vector<std::string> missing;
  data::WorkfileBuild b = data::buildWorkfile(ss.s, kGenus, rows, [&](const DivRow& r) { missing.push_back(r.display); });
  EXPECT_EQ(missing, (std::vector<std::string>{"     B2", "     A1"}));
  EXPECT_EQ(b.missing, 2u);
  // The list has eight rows, the seven of the tree and the long one, less the two without a live
  // companion. B2a is still printed although its parent B2 is left out.
  EXPECT_EQ(b.written, 6u);
  xbase::WorkArea& wf = ss.s.area("workfile");
  std::vector<std::string> printed;
  for (wf.goTop(); !wf.eof(); wf.skip()) printed.push_back(std::string(xbase::trimRight(wf.get("divisionde").str())));
  EXPECT_EQ(printed, (std::vector<std::string>{"B", "     B1", "          B1a", "          " + longDesc, "          B2a",
                                               "A"}));
  wf.goTop();
  EXPECT_EQ(wf.get("strutext").str(), "Line one\r\nLine two");
  wf.go(4);
  EXPECT_EQ(wf.get("strutext").str(), "Notes of the long one");

  // The None row prints nothing.
  data::WorkfileBuild none = data::buildWorkfile(ss.s, kGenus, ss.fill(30), {});
  // The counts cannot be negative, so a sum of 0 means that both are 0.
  EXPECT_EQ(none.written + none.missing, 0u);
}

TEST(Report, LinesComeFromTheWorkfileAndTheTablesItOpenedAreClosedAgain) {
  Garden g;
  tree(g);
  xbase::DataSession s;
  s.use(g.dataDir(), "gendata");  // open already: left open
  {
    // Opens the tables the report needs and hides deleted rows for the length of this block. At
    // its end the tables it opened are closed and the setting goes back, while gendata, opened by
    // the caller, stays open.
    data::ReportTables tables(s, g.dataDir());
    EXPECT_TRUE(s.deletedHidden());
    std::vector<DivRow> rows = data::filldivs(s, kGenus, kInitNo);
    data::WorkfileBuild b = data::buildWorkfile(s, kGenus, rows, {});
    ASSERT_NE(b.workfile, nullptr);
    std::vector<data::ReportLine> lines = data::reportLines(*b.workfile);
    ASSERT_EQ(lines.size(), b.written);
    std::vector<std::pair<std::string, int>> got;
    // A line carries its text without the indent and gives the level as a number beside it.
    for (const auto& l : lines) got.emplace_back(l.text(), l.level);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"B", 1}, {"B1", 2}, {"B1a", 3}, {"B2", 2}, {"B2a", 3}, {"A", 1}, {"A1", 2}}));
  }
  EXPECT_FALSE(s.deletedHidden());
  EXPECT_FALSE(s.used("genstru"));
  EXPECT_FALSE(s.used("specdata"));
  EXPECT_TRUE(s.used("gendata"));

  // A table that cannot be opened leaves none of the others open.
  s.close("gendata");
  for (const char* ext : {".dbf", ".cdx", ".fpt"}) std::filesystem::remove(g.dataDir() / (std::string("specdata") + ext));
  // C++ runs no destructor for an object whose constructor throws, so closing what was already
  // opened and restoring the setting must happen while the constructor fails.
  EXPECT_THROW(data::ReportTables(s, g.dataDir()), xbase::Error);
  for (const char* t : {"genstru", "gendata", "specdata"}) EXPECT_FALSE(s.used(t)) << t;
  EXPECT_FALSE(s.deletedHidden());
}

TEST(Report, TheHeadingIsTheGenusWithoutPaddingAndTheDateInTheSessionsFormat) {
  session::Store vars;
  vars.set("genus", "x Chitalpa   ");
  vars.set("datefmt", "german");
  // The day 31 cannot be a month, so an exchange of day and month would show.
  data::ReportHeading h =
      data::reportHeading(vars, std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::December, std::chrono::day{31}});
  EXPECT_EQ(h.genus, "x Chitalpa");
  EXPECT_EQ(h.date, "31.12.2025");
}

TEST(EditTarget, FindsLiveDeletedOrMissingCompanions) {
  Garden g;
  tree(g);
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return wa.get("speciescd").num() == 7; });
  {
    xbase::DataSession s;
    xbase::WorkArea& sp = s.use(g.dataDir(), "specdata");
    for (sp.goTop(); !sp.eof(); sp.skip())
      if (sp.get("speciescd").num() == 5) sp.replace("genuscd", Value::number(99));
  }
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();

  data::EditTarget live = data::locateForEdit(ss.s, kGenus, rows[1]);  // B1
  ASSERT_TRUE(live.nodeListed);
  EXPECT_EQ(live.companion, data::CompanionState::Live);
  // locateForEdit returns what it found, and this call then puts both genstru and specdata on
  // those records, as the next two checks read them.
  data::positionForEdit(ss.s, live);
  EXPECT_EQ(ss.s.area("genstru").get("divdesc").str().substr(0, 2), "B1");
  EXPECT_EQ(ss.s.area("specdata").get("speciescd").num(), 4);

  EXPECT_EQ(data::locateForEdit(ss.s, kGenus, rows[3]).companion, data::CompanionState::Missing);  // B2

  data::EditTarget gone = data::locateForEdit(ss.s, kGenus, rows[6]);  // A1
  ASSERT_EQ(gone.companion, data::CompanionState::Deleted);
  // The search has to look at deleted rows to tell Deleted from Missing, and the session must hide
  // them again afterwards. The next check confirms that the normal lookup still does not see the
  // row.
  EXPECT_TRUE(ss.s.deletedHidden());
  EXPECT_FALSE(data::findCompanion(ss.s, kGenus, 7).has_value());
  data::recallCompanion(ss.s, gone);
  // The same record number shows that the old row was brought back and no new one was added.
  EXPECT_EQ(data::findCompanion(ss.s, kGenus, 7), gone.specdataRecno);

  // A node deleted by another program since the list was built.
  g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("soncd").num() == 4; });
  EXPECT_FALSE(data::locateForEdit(ss.s, kGenus, rows[1]).nodeListed);
  EXPECT_FALSE(data::locateForEdit(ss.s, kGenus, ss.fill(30)[0]).nodeListed);
}

TEST(Refusals, NudgeEdgesAddingBelowLevel3PrintingNothingAndOpeningAGoneNode) {
  Garden g;
  tree(g);
  Session ss(g);
  std::vector<DivRow> rows = ss.fill();
  using Shown = data::Refusal::Shown;
  struct Case {
    int row;
    NudgeDirection dir;
    Shown shown;
    const char* text;
  } cases[] = {
      {0, NudgeDirection::Up, Shown::Warning, "Click once on a line before Nudging"},
      {1, NudgeDirection::Up, Shown::PassingNote, "Cannot shuffle up any further"},
      {7, NudgeDirection::Down, Shown::PassingNote, "Cannot shuffle down any further"},
      {2, NudgeDirection::Up, Shown::Warning, "Unable to nudge this line. BOF reached"},
      {6, NudgeDirection::Down, Shown::Warning, "Unable to nudge this line. EOF reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    data::Nudge n = data::nudge(ss.s, kGenus, rows, c.row, c.dir);
    ASSERT_TRUE(n.refusal);
    EXPECT_EQ(n.refusal->shown, c.shown);
    EXPECT_EQ(n.refusal->lines, std::vector<std::string>{c.text});
  }
  EXPECT_FALSE(data::nudge(ss.s, kGenus, rows, 1, NudgeDirection::Down).refusal);  // B moved below A
  // The nudge has put A first, so the indexes below mean other nodes than in kTree: 0 is A, 1 is
  // A1, 2 is B, 3 is B1 and 6 is B2a.
  rows = ss.fill();

  // Sub-divisions go below levels 1 and 2 only.
  EXPECT_FALSE(data::checkAddBelow(rows[0], "support@example.org"));  // level 1
  EXPECT_FALSE(data::checkAddBelow(rows[1], "support@example.org"));  // level 2
  std::optional<data::Refusal> deep = data::checkAddBelow(rows[6], "support@example.org");  // B2a, level 3
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->title, "Warning");
  // The contact passed by the caller appears in the fourth line of the message.
  EXPECT_EQ(deep->lines.at(3), "please contact support@example.org for a program amendment");

  EXPECT_FALSE(data::checkPrintable(rows));
  ASSERT_TRUE(data::checkPrintable(ss.fill(30)));
  EXPECT_EQ(data::checkPrintable(ss.fill(30))->lines, std::vector<std::string>{"Nothing to print"});

  // A node another program deleted is a note; a missing companion a
  // warning, a deleted one a question to come; the None row says nothing.
  EXPECT_FALSE(data::locateForEdit(ss.s, kGenus, rows[0]).refusal);
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return wa.get("speciescd").num() == 7; });
  EXPECT_FALSE(data::locateForEdit(ss.s, kGenus, rows[1]).refusal);  // A1
  {
    xbase::DataSession other;
    xbase::WorkArea& sp = other.use(g.dataDir(), "specdata");
    for (sp.goTop(); !sp.eof(); sp.skip())
      if (sp.get("genuscd").num() == kGenus && sp.get("speciescd").num() == 4) sp.replace("genuscd", Value::number(99));
  }
  std::optional<data::Refusal> missing = data::locateForEdit(ss.s, kGenus, rows[3]).refusal;  // B1
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->shown, Shown::Warning);
  EXPECT_EQ(missing->lines, std::vector<std::string>{"ERROR:- not found in SPECDATA"});
  // Has to come after the check that A can be located without a refusal. The list still holds A,
  // so the lookup in genstru is what finds it gone.
  g.deleteWhere("genstru", [](xbase::WorkArea& wa) { return wa.get("soncd").num() == 2; });
  std::optional<data::Refusal> gone = data::locateForEdit(ss.s, kGenus, rows[0]).refusal;  // A
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->shown, Shown::Note);
  EXPECT_EQ(gone->lines, std::vector<std::string>{"ERROR:- Record not found in GENSTRU"});
  EXPECT_FALSE(data::locateForEdit(ss.s, kGenus, ss.fill(30)[0]).refusal);
}
