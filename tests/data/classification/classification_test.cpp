// The classification operations on tables another engine wrote (with a
// deleted node and companion row, accented text and neighbouring genera) and
// on tables this program creates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "data/classification/classification.h"
#include "data/layouts/layouts.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using xbase::Value;

namespace {

int toolCheck(const fs::path& dbf) {
  std::string cmd = std::string(XBASE_TOOL) + " check '" + dbf.string() + "' >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// The problems `xbase check` reports, one per line.
std::set<std::string> checkProblems(const fs::path& dbf) {
  std::set<std::string> lines;
  FILE* p = ::popen((std::string(XBASE_TOOL) + " check '" + dbf.string() + "' 2>&1").c_str(), "r");
  if (!p) return {"cannot run the tool"};
  char buf[1024];
  while (std::fgets(buf, sizeof buf, p))
    if (std::string(buf).rfind("ok:", 0) != 0) lines.insert(buf);
  ::pclose(p);
  return lines;
}

// genstru, specdata and gendata as the other engine wrote them: genus 10 has
// species 1, 2, 3 and 11 and a deleted node 7 with a deleted companion;
// genus 20 has nodes 2 ("Division 1\?\?(Edit to suit)", order 0) and 3
// ("Café crème"); genus 30 has only a node below the top level.
class ForeignTables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"genstru", "specdata", "gendata"})
      for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        fs::path src = fs::path(FIXTURES_DIR) / "foreign" / (std::string(t) + ext);
        if (!fs::exists(src)) continue;
        fs::copy_file(src, dir.path() / src.filename());
        fs::permissions(dir.path() / src.filename(), fs::perms::owner_read | fs::perms::owner_write);
      }
    s.setDeletedHidden(true);
    s.use(dir.path(), "genstru");
    s.use(dir.path(), "specdata");
  }
  TempDir dir{"class"};
  xbase::DataSession s;
};

TEST_F(ForeignTables, LookUpsSkipDeletedRowsAndCheckTheRowLandedOn) {
  // The answers must not depend on SET DELETED.
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "deleted hidden" : "deleted shown");
    s.setDeletedHidden(hidden);
    EXPECT_EQ(data::nextNodeCode(s, 10), 12);  // 11 is the highest live code; deleted 7 is passed over
    EXPECT_EQ(data::nextNodeCode(s, 20), 4);
    EXPECT_EQ(data::nextNodeCode(s, 30), 2);  // no species rows at all
    EXPECT_EQ(data::nextNodeCode(s, 5), 2);   // the look-up lands on genus 10
    EXPECT_EQ(data::nextNodeCode(s, 15), 2);  // lands on genus 20
    EXPECT_EQ(data::nextNodeCode(s, 99), 2);  // past the end

    EXPECT_EQ(data::nextListingOrder(s, 10, 0), 3);  // 1 and 2 live, the deleted 3 does not count
    EXPECT_EQ(data::nextListingOrder(s, 10, 2), 3);
    EXPECT_EQ(data::nextListingOrder(s, 20, 0), 2);  // orders 0 and 1
    EXPECT_EQ(data::nextListingOrder(s, 10, 99), 1);

    EXPECT_TRUE(data::genusHasHierarchy(s, 10));
    EXPECT_TRUE(data::genusHasHierarchy(s, 30));  // a node below the top level still counts
    EXPECT_FALSE(data::genusHasHierarchy(s, 5));
    EXPECT_FALSE(data::genusHasHierarchy(s, 40));

    EXPECT_TRUE(data::nodeHasChildren(s, 10, 2));
    EXPECT_FALSE(data::nodeHasChildren(s, 10, 6));
    EXPECT_FALSE(data::nodeHasChildren(s, 10, 7));

    EXPECT_EQ(data::findNode(s, 10, 6), std::optional<uint32_t>(5));
    EXPECT_EQ(xbase::trimRight(s.area("genstru").get("divdesc").str()), "Patens group");
    EXPECT_EQ(data::findNode(s, 20, 3), std::optional<uint32_t>(10));
    EXPECT_FALSE(data::findNode(s, 10, 7));  // deleted
    EXPECT_FALSE(data::findNode(s, 10, 9));  // 9 belongs to genus 30
    EXPECT_FALSE(data::findNode(s, 25, 2));  // lands on genus 30

    EXPECT_TRUE(data::findCompanion(s, 10, 2));
    EXPECT_EQ(s.area("specdata").get("speciescd").num(), 2);
    EXPECT_FALSE(data::findCompanion(s, 10, 7));
    EXPECT_FALSE(data::findCompanion(s, 10, 4));
  }
}

TEST_F(ForeignTables, DeletedCompanionIsFoundForRecoveryOnly) {
  auto deleted = data::findDeletedCompanion(s, 10, 7);
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(s.area("specdata").deleted());
  EXPECT_EQ(xbase::trimRight(s.area("specdata").get("species").str()), "Deleted");
  EXPECT_TRUE(s.deletedHidden());  // hidden again afterwards
  EXPECT_FALSE(data::findDeletedCompanion(s, 10, 2));  // live rows are not offered

  s.area("specdata").recall();
  EXPECT_EQ(data::findCompanion(s, 10, 7), deleted);
}

TEST_F(ForeignTables, UniquenessComparesWholeValuesInCapitals) {
  EXPECT_TRUE(data::siblingDescriptionTaken(s, 10, 0, "LARGE-FLOWERED   "));
  EXPECT_TRUE(data::siblingDescriptionTaken(s, 20, 0, "CAFÉ CRÈME"));  // letters beyond ASCII
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 10, 0, "Large"));      // a prefix is not the whole value
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 10, 0, "Large-flowered x"));
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 10, 0, " Large-flowered"));  // leading blanks count
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 10, 2, "Large-flowered"));   // another parent
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 20, 0, "Large-flowered"));   // another genus
  EXPECT_FALSE(data::siblingDescriptionTaken(s, 10, 0, "Deleted division")); // deleted

  EXPECT_TRUE(data::groupCodeTaken(s, 10, "(vit)"));  // at any level of the genus
  EXPECT_TRUE(data::groupCodeTaken(s, 10, "pat     "));
  EXPECT_FALSE(data::groupCodeTaken(s, 10, "VIT"));
  EXPECT_FALSE(data::groupCodeTaken(s, 10, "DEL"));
  EXPECT_FALSE(data::groupCodeTaken(s, 20, "ELF"));

  EXPECT_TRUE(data::abbreviationTaken(s, 10, "ALPINA"));  // a real species of the genus
  EXPECT_TRUE(data::abbreviationTaken(s, 20, "café"));
  EXPECT_FALSE(data::abbreviationTaken(s, 10, "Deleted"));
  EXPECT_FALSE(data::abbreviationTaken(s, 20, "alpina"));
  EXPECT_FALSE(data::abbreviationTaken(s, 10, "Species and"));
}

TEST_F(ForeignTables, AppendingKeepsTheOtherEnginesIndexesSound) {
  // The other engine's keys of accented descriptions are in its own
  // capitals; whatever the check says of those, the append must add nothing.
  std::set<std::string> before[2] = {checkProblems(dir.path() / "genstru.dbf"),
                                     checkProblems(dir.path() / "specdata.dbf")};
  data::NewNode n{10, 2, "Montana group", "Montana", "MON", std::nullopt};
  data::AddResult r = data::appendNode(s, n, true);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.code, 12);
  EXPECT_EQ(r.seq, 3);
  EXPECT_EQ(data::findNode(s, 10, 12), std::optional<uint32_t>(r.genstruRecno));
  EXPECT_EQ(data::findCompanion(s, 10, 12), std::optional<uint32_t>(r.specdataRecno));
  EXPECT_TRUE(data::siblingDescriptionTaken(s, 10, 2, "MONTANA GROUP"));
  EXPECT_EQ(data::nextNodeCode(s, 10), 13);
  s.closeAll();
  EXPECT_EQ(checkProblems(dir.path() / "genstru.dbf"), before[0]);
  EXPECT_EQ(checkProblems(dir.path() / "specdata.dbf"), before[1]);
}

// Tables as this program creates them.
class NewTables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"genstru", "specdata"}) ASSERT_TRUE(data::createTable(dir.path(), *data::findLayout(t)));
    s.setDeletedHidden(true);
    s.use(dir.path(), "genstru");
    s.use(dir.path(), "specdata");
  }
  void addSpecies(double genuscd, double code, const char* name) {
    s.area("specdata").append(
        {{"genuscd", Value::number(genuscd)}, {"speciescd", Value::number(code)}, {"species", Value::text(name)}});
  }
  data::AddResult add(double genuscd, double dadcd, const std::string& desc, bool hasSEQ = true) {
    data::NewNode n{genuscd, dadcd, desc, desc.substr(0, 30), desc.substr(0, 4), std::nullopt};
    return data::appendNode(s, n, hasSEQ);
  }
  uint32_t rows(const char* alias) { return s.area(alias).recCount(); }
  TempDir dir{"class"};
  xbase::DataSession s;
};

TEST_F(NewTables, AddingAGenusGivesItsFirstDivisionCode2AndOrder0) {
  data::AddResult first = data::appendNode(s, data::firstDivision(4), true);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.code, 2);
  EXPECT_EQ(first.seq, 0);
  xbase::WorkArea& stru = s.area("genstru");
  EXPECT_EQ(xbase::trimRight(stru.get("divdesc").str()), "Division 1\?\?(Edit to suit)");
  EXPECT_EQ(xbase::trimRight(stru.get("abrdesc").str()), "");
  EXPECT_EQ(xbase::trimRight(s.area("specdata").get("species").str()), "Division 1\?\?(Edit to suit)");

  data::AddResult next = add(4, 0, "Second");
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.code, 3);
  EXPECT_EQ(next.seq, 1);
  EXPECT_TRUE(data::genusHasHierarchy(s, 4));
}

TEST_F(NewTables, TheCodeOfADeletedHighestNodeIsHandedOutAgain) {
  addSpecies(4, 1, "N/A");
  addSpecies(4, 2, "alba");
  data::AddResult a = add(4, 0, "Top");
  data::AddResult b = add(4, a.code, "Below");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.code, 3);
  EXPECT_EQ(b.code, 4);
  EXPECT_EQ(b.seq, 1);

  // Deleting a node marks both of its rows deleted.
  ASSERT_TRUE(data::findNode(s, 4, b.code));
  s.area("genstru").deleteRecord();
  ASSERT_TRUE(data::findCompanion(s, 4, b.code));
  s.area("specdata").deleteRecord();
  EXPECT_FALSE(data::nodeHasChildren(s, 4, a.code));
  s.setDeletedHidden(false);
  EXPECT_EQ(data::nextNodeCode(s, 4), b.code);
  s.setDeletedHidden(true);

  data::AddResult again = add(4, a.code, "Below again");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.code, b.code);
  EXPECT_EQ(again.seq, 1);  // the deleted sibling's order is free again too
}

TEST_F(NewTables, ListingOrderFollowsTheHighestLiveSibling) {
  for (double seq : {1, 2, 5}) {
    data::NewNode n{4, 9, "Child " + std::to_string(seq), "Child " + std::to_string(seq), "", seq};
    ASSERT_TRUE(data::appendNode(s, n, true).ok());
  }
  EXPECT_EQ(data::nextListingOrder(s, 4, 9), 6);
  EXPECT_EQ(add(4, 9, "Last").seq, 6);
  EXPECT_EQ(data::nextListingOrder(s, 4, 0), 1);  // no siblings
  data::NewNode zero{4, 8, "Zero", "Zero", "", 0};
  ASSERT_TRUE(data::appendNode(s, zero, true).ok());
  EXPECT_EQ(data::nextListingOrder(s, 4, 8), 1);  // siblings all at 0
}

TEST_F(NewTables, WithoutSEQNeitherOrderNorGroupCodeIsWritten) {
  data::NewNode n{4, 0, "Plain", "Plain", "GRP", 7};
  data::AddResult r = data::appendNode(s, n, false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.seq, 0);
  xbase::WorkArea& stru = s.area("genstru");
  EXPECT_EQ(stru.get("seq").num(), 0);
  EXPECT_EQ(stru.table().rawField(stru.record(), stru.fieldIndex("abrdesc")), "        ");
  EXPECT_EQ(stru.table().rawField(stru.record(), stru.fieldIndex("seq")), "   ");
}

TEST(OlderTables, NodesAreAddedToAGenstruWithoutSeqAndAbrdesc) {
  TempDir dir{"class"};
  data::TableLayout old = *data::findLayout("genstru");
  old.fields.resize(4);  // genuscd, dadcd, soncd, divdesc
  old.tags = {data::layout::tag("gcxdadxde", "Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )"),
              data::layout::tag("gcxsonxde", "Str( genuscd, 10 ) + Str( soncd, 10 ) + Upper( divdesc )")};
  ASSERT_TRUE(data::createTable(dir.path(), old));
  ASSERT_TRUE(data::createTable(dir.path(), *data::findLayout("specdata")));
  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(dir.path(), "genstru");
  s.use(dir.path(), "specdata");
  data::AddResult r = data::appendNode(s, data::firstDivision(6), false);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(data::findNode(s, 6, 2), std::optional<uint32_t>(r.genstruRecno));
  s.closeAll();
  EXPECT_EQ(toolCheck(dir.path() / "genstru.dbf"), 0);
}

TEST_F(NewTables, CodesAndOrdersBeyondTheListAreRefusedWithoutWriting) {
  addSpecies(4, 999, "last one");
  uint32_t stru = rows("genstru"), speciesRows = rows("specdata");
  data::AddResult r = add(4, 0, "Too many");
  EXPECT_EQ(r.reason, data::AddRefusal::CodeTooHigh);
  EXPECT_EQ(r.code, 1000);
  EXPECT_EQ(rows("genstru"), stru);
  EXPECT_EQ(rows("specdata"), speciesRows);
  data::Refusal m = data::refusalOf(r.reason);
  EXPECT_EQ(m.title, "Operation Cancelled");
  ASSERT_FALSE(m.lines.empty());
  EXPECT_NE(m.lines.front().find("999"), std::string::npos);

  data::NewNode at99{5, 0, "Ninety-nine", "Ninety-nine", "", 99};
  ASSERT_TRUE(data::appendNode(s, at99, true).ok());
  stru = rows("genstru");
  speciesRows = rows("specdata");
  r = add(5, 0, "Hundredth");
  EXPECT_EQ(r.reason, data::AddRefusal::OrderTooHigh);
  EXPECT_EQ(r.seq, 100);
  EXPECT_EQ(rows("genstru"), stru);
  EXPECT_EQ(rows("specdata"), speciesRows);
  EXPECT_NE(data::refusalOf(r.reason).lines.front().find("99"), std::string::npos);
}

TEST_F(NewTables, NothingIsAddedBelowTheThirdLevel) {
  data::AddResult top = add(7, 0, "Top");
  data::AddResult second = add(7, top.code, "Second");
  data::AddResult third = add(7, second.code, "Third");
  ASSERT_TRUE(top.ok() && second.ok() && third.ok());
  EXPECT_EQ(data::levelUnder(s, 7, 0), 1);
  EXPECT_EQ(data::levelUnder(s, 7, third.code), 4);

  uint32_t stru = rows("genstru"), speciesRows = rows("specdata");
  data::AddResult r = add(7, third.code, "Fourth");
  EXPECT_EQ(r.reason, data::AddRefusal::TooDeep);
  ASSERT_TRUE(r.refusal);
  EXPECT_EQ(r.refusal->lines.front(), "Not programmed to this level");
  EXPECT_EQ(rows("genstru"), stru);
  EXPECT_EQ(rows("specdata"), speciesRows);
  // Beside the third level there is still room.
  EXPECT_TRUE(add(7, second.code, "Third too").ok());

  // A loop of parents in a damaged table never lets a node in.
  s.area("genstru").go(top.genstruRecno);
  s.area("genstru").replace({{"dadcd", Value::number(third.code)}});
  EXPECT_EQ(add(7, top.code, "Looped").reason, data::AddRefusal::TooDeep);
}

TEST_F(NewTables, TextsThatDoNotFitWriteNothing) {
  data::NewNode n{4, 0, "Fine", std::string(31, 'a'), "", std::nullopt};
  try {
    data::appendNode(s, n, true);
    FAIL() << "a 31-character abbreviation was accepted";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.code(), 1732);
  }
  EXPECT_EQ(rows("genstru"), 0u);
  EXPECT_EQ(rows("specdata"), 0u);
}

TEST_F(NewTables, ASpecdataLockedElsewhereIsReportedAsBusy) {
  // Another program (here a second session) holds the header lock.
  xbase::DataSession other;
  xbase::WorkArea& theirs = other.use(dir.path(), "specdata", "theirs");
  ASSERT_TRUE(theirs.table().lockHeader(100));
  data::NewNode n{4, 0, "Waiting", "Waiting", "", std::nullopt};
  data::AddResult r = data::appendNode(s, n, true, 200);
  EXPECT_EQ(r.reason, data::AddRefusal::Busy);
  EXPECT_EQ(rows("genstru"), 0u);
  EXPECT_FALSE(data::refusalOf(r.reason).lines.empty());
  theirs.table().unlockHeader();
  EXPECT_TRUE(data::appendNode(s, n, true, 200).ok());
}

TEST_F(NewTables, ComputingLooksUpPutTheTablesBack) {
  addSpecies(4, 1, "N/A");
  addSpecies(4, 2, "alba");
  addSpecies(7, 1, "N/A");
  xbase::WorkArea& sp = s.area("specdata");
  sp.setOrder("");
  sp.go(2);
  EXPECT_EQ(data::nextNodeCode(s, 4), 3);
  EXPECT_TRUE(data::abbreviationTaken(s, 4, "ALBA"));
  EXPECT_EQ(sp.order(), "");
  EXPECT_EQ(sp.recno(), 2u);
  // A look-up that finds a row leaves the table on it, in the order it had.
  ASSERT_TRUE(data::findCompanion(s, 7, 1));
  EXPECT_EQ(sp.recno(), 3u);
  EXPECT_EQ(sp.order(), "");
}

}  // namespace
