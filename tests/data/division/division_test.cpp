// The decisions of the add and edit dialogs of a division, without a
// window: the text rules of the boxes, the checks of Add and Save with their
// messages and focus, the writing of both rows, deletion with the plants'
// fall-back, and the notes exchange.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/classification/classification.h"
#include "data/division/add.h"
#include "data/division/delete.h"
#include "data/division/edit.h"
#include "data/division/notes.h"
#include "data/division/entry.h"
#include "data/layouts/layouts.h"
#include "data/place.h"
#include "session/store.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using data::DivisionEntry;
using xbase::Value;

namespace {

std::string trimmed(const Value& v) { return std::string(xbase::trimRight(v.str())); }

// genstru, specdata and plants as this program creates them, open as the
// screens have them (deleted rows hidden, prefix comparison).
class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* t : {"genstru", "specdata", "plants"})
      ASSERT_TRUE(data::createTable(dir.path(), *data::findLayout(t)));
    s.setDeletedHidden(true);
    for (const char* t : {"genstru", "specdata", "plants"}) s.use(dir.path(), t);
  }
  // A node with its companion row.
  void node(double genus, double dad, double son, const std::string& desc, double seq, const std::string& abr,
            const std::string& species) {
    s.area("genstru").append({{"genuscd", Value::number(genus)}, {"dadcd", Value::number(dad)},
                              {"soncd", Value::number(son)}, {"divdesc", Value::text(desc)},
                              {"seq", Value::number(seq)}, {"abrdesc", Value::text(abr)}});
    addSpecies(genus, son, species);
  }
  void addSpecies(double genus, double code, const std::string& name) {
    s.area("specdata").append(
        {{"genuscd", Value::number(genus)}, {"speciescd", Value::number(code)}, {"species", Value::text(name)}});
  }
  uint32_t plant(double genus, double species, double div) {
    xbase::WorkArea& p = s.area("plants");
    p.append({{"plantno", Value::number(p.recCount() + 1)}, {"genuscd", Value::number(genus)},
              {"speciescd", Value::number(species)}, {"divcd", Value::number(div)}});
    return p.recno();
  }
  // Genus 10: "Shrub roses" (2) with "Rugosa" (4) below it, "Climbers" (3)
  // with "Ramblers" (7) below it; a real species "canina" (5).
  void rosa() {
    node(10, 0, 2, "Shrub roses", 1, "SHR", "Shrub");
    node(10, 0, 3, "Climbers", 2, "CLB", "Climb");
    node(10, 2, 4, "Rugosa", 1, "RUG", "Rugosa");
    addSpecies(10, 5, "canina");
    node(10, 3, 7, "Ramblers", 1, "(RAM)", "Rambler");
  }
  // Puts genstru and specdata on the node's rows, as the divisions screen
  // does before it opens the edit dialog.
  data::StoredDivision open(double genus, double code, bool hasSEQ = true) {
    EXPECT_TRUE(data::findNode(s, genus, code));
    EXPECT_TRUE(data::findCompanion(s, genus, code));
    return data::rememberDivision(s, hasSEQ);
  }
  uint32_t rows(const char* alias) { return s.area(alias).recCount(); }

  TempDir dir{"divedit"};
  xbase::DataSession s;
};

}  // namespace

TEST(DivisionText, GroupCodeNormalisation) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"(ab)", "ab      "},         // case as typed
      {"  XY  ", "XY      "},
      {"( (AB) )", "AB      "},     // several brackets with blanks between
      {"((AB)) ", "AB      "},
      {"A(B)C", "A(B)C   "},        // brackets inside stay
      {"(A)B)", "A)B     "},
      {"AB)", "AB      "},
      {"(", "        "},
      {"", "        "},
      {"ABCDEFGH", "ABCDEFGH"},
      {"(Çé)", "Çé      "},         // padded by characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(data::normaliseGroupCode(c.typed), c.stored) << "typed: " << c.typed;
}

TEST(DivisionText, DefaultsFromTheDescriptionFillOnlyBlankBoxes) {
  const std::string longDesc = "Hybrid Tea roses of the twentieth century";
  data::DescriptionDefaults d = data::descriptionDefaults({longDesc, "", ""}, true);
  EXPECT_EQ(d.species, std::optional<std::string>(longDesc.substr(0, 30)));
  EXPECT_EQ(d.abrdesc, std::optional<std::string>("Hybr"));

  d = data::descriptionDefaults({longDesc, "  ", "Mine"}, true);  // blanks count as empty
  EXPECT_FALSE(d.species);
  EXPECT_EQ(d.abrdesc, std::optional<std::string>("Hybr"));

  d = data::descriptionDefaults({"(Old) garden", "", ""}, true);  // not normalised here
  EXPECT_EQ(d.abrdesc, std::optional<std::string>("(Old"));

  d = data::descriptionDefaults({longDesc, "", ""}, false);  // the group-code box is closed
  EXPECT_FALSE(d.abrdesc);
  EXPECT_TRUE(d.species);

  // Cut by characters.
  d = data::descriptionDefaults({"Çàéèêëìíîïðñòóôõöøùúûüýþÿàáâãäåæ", "", ""}, true);
  EXPECT_EQ(d.species, std::optional<std::string>("Çàéèêëìíîïðñòóôõöøùúûüýþÿàáâãä"));
  EXPECT_EQ(d.abrdesc, std::optional<std::string>("Çàéè"));
}

TEST(DivisionText, LeavingTheGroupCodeBoxShowsSaveOnlyWhenTheCodeChanged) {
  struct Case {
    const char* box;
    const char* text;
    bool changed;
  } cases[] = {
      {"(RAM)   ", "RAM     ", true},
      {"((X))", "X       ", true},
      {"RAM     ", "RAM     ", false},  // padding alone is no change
      {"RAM", "RAM     ", false},
      {" RAM ", "RAM     ", false},     // nor are the surrounding blanks
      {"A(B)C", "A(B)C   ", false},
  };
  for (const Case& c : cases) {
    data::GroupCodeExit e = data::leaveGroupCode(c.box);
    EXPECT_EQ(e.text, c.text) << c.box;
    EXPECT_EQ(e.changed, c.changed) << c.box;
  }
}

TEST_F(Tables, AddChecksInOrderWithMessageAndFocus) {
  rosa();
  struct Case {
    const char* what;
    bool sub;
    double dad;
    DivisionEntry entry;
    bool hasSEQ;
    const char* title;  // nullptr: accepted
    const char* text;
    const char* focus;
  } cases[] = {
      {"blank description", false, 0, {"   ", "", ""}, true, "Warning", "A description is required",
       data::kDescriptionBox},
      {"sibling in other case", false, 0, {"shrub ROSES  ", "NEW", "new"}, true, "Operation Cancelled",
       "This Plant Division already exists", data::kDescriptionBox},
      {"sibling under a parent", true, 2, {"RUGOSA", "NEW", "new"}, true, "Operation Cancelled",
       "This Plant Division already exists", data::kDescriptionBox},
      {"blank group code", false, 0, {"New", "  ", "new"}, true, "Warning", "A Classification Group Code is required",
       data::kGroupCodeBox},
      {"group code at another level", false, 0, {"New", "rug", "new"}, true, "Operation Cancelled",
       "Classification Group already exists", data::kGroupCodeBox},
      {"blank abbreviation", false, 0, {"New", "NEW", " "}, true, "Warning", "Abbreviated description required",
       data::kAbbreviationBox},
      {"abbreviation of a real species", false, 0, {"New", "NEW", "CANINA"}, true, "Operation Cancelled",
       "Abbreviated description already exists", data::kAbbreviationBox},
      {"abbreviation of another node", true, 3, {"New", "NEW", "rambler  "}, true, "Operation Cancelled",
       "Abbreviated description already exists", data::kAbbreviationBox},
      {"the first failing check wins", false, 0, {"", "", ""}, true, "Warning", "A description is required",
       data::kDescriptionBox},
      {"no group-code checks without the field", false, 0, {"New", "", ""}, false, "Warning",
       "Abbreviated description required", data::kAbbreviationBox},
      {"same description under another parent", false, 0, {"Rugosa", "NEW", "new"}, true, nullptr, nullptr,
       data::kDescriptionBox},
      {"a prefix of a sibling is another description", false, 0, {"Shrub", "NEW", "Shr"}, true, nullptr, nullptr,
       data::kDescriptionBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = data::checkNewDivision(s, {10, c.sub, c.dad}, c.entry, c.hasSEQ);
    if (!c.title) {
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, c.title);
    EXPECT_EQ(r->lines, std::vector<std::string>{c.text});
    EXPECT_EQ(r->focus, c.focus);
  }
}

TEST_F(Tables, AddWritesBothRowsWithCodeAndListingOrder) {
  // A genus whose only division came from the genus list (listing order 0).
  ASSERT_TRUE(data::appendNode(s, data::firstDivision(40), true).ok());
  data::AddResult out = data::addDivision(s, {40, false, 0}, {"Large Flowered", "(lf", "large"}, true);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.code, 3);
  EXPECT_EQ(out.seq, 1);
  xbase::WorkArea& stru = s.area("genstru");
  stru.go(out.genstruRecno);
  EXPECT_EQ(stru.get("genuscd").num(), 40);
  EXPECT_EQ(stru.get("dadcd").num(), 0);
  EXPECT_EQ(stru.get("soncd").num(), 3);
  EXPECT_EQ(trimmed(stru.get("divdesc")), "Large Flowered");  // as typed
  EXPECT_EQ(stru.get("abrdesc").str(), "(lf     ");            // no normalisation when adding
  xbase::WorkArea& sp = s.area("specdata");
  sp.go(out.specdataRecno);
  EXPECT_EQ(sp.get("speciescd").num(), 3);
  EXPECT_EQ(trimmed(sp.get("species")), "large");
  EXPECT_FALSE(s.exact());  // the prefix comparison is back

  // Without species rows the first node is 2; a parent's "SUB" is used.
  out = data::addDivision(s, {50, false, 0}, {"Alpha", "A", "Alpha"}, true);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.code, 2);
  EXPECT_EQ(out.seq, 1);
  // A "TOP" place ignores a parent code it was given.
  out = data::addDivision(s, {50, false, 2}, {"Beta", "B", "Beta"}, true);
  ASSERT_TRUE(out.ok());
  stru.go(out.genstruRecno);
  EXPECT_EQ(stru.get("dadcd").num(), 0);
  EXPECT_EQ(out.seq, 2);
}

TEST_F(Tables, SubDivisionIsListedAfterItsSiblings) {
  node(10, 0, 2, "Shrub roses", 1, "SHR", "Shrub");
  node(10, 2, 3, "One", 1, "ONE", "One");
  node(10, 2, 4, "Two", 2, "TWO", "Two");
  node(10, 2, 5, "Five", 5, "FIVE", "Five");
  node(10, 0, 6, "Top", 9, "TOP", "Top");
  data::AddResult out = data::addDivision(s, {10, true, 2}, {"Six", "SIX", "Six"}, true);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.seq, 6);
  EXPECT_EQ(out.code, 7);
  xbase::WorkArea& stru = s.area("genstru");
  stru.go(out.genstruRecno);
  EXPECT_EQ(stru.get("dadcd").num(), 2);
}

TEST_F(Tables, RefusalsAndLimitsWriteNothing) {
  rosa();
  uint32_t before[2] = {rows("genstru"), rows("specdata")};
  data::AddResult out = data::addDivision(s, {10, false, 0}, {"Climbers", "NEW", "new"}, true);
  EXPECT_FALSE(out.ok());
  EXPECT_FALSE(s.exact());

  addSpecies(10, 999, "last code");
  out = data::addDivision(s, {10, false, 0}, {"New", "NEW", "new"}, true);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.refusal->title, data::refusalOf(out.reason).title);
  EXPECT_EQ(out.refusal->lines, data::refusalOf(out.reason).lines);
  EXPECT_TRUE(out.refusal->focus.empty());
  EXPECT_EQ(rows("genstru"), before[0]);
  EXPECT_EQ(rows("specdata"), before[1] + 1);

  node(20, 0, 2, "Full", 99, "FULL", "Full");
  out = data::addDivision(s, {20, false, 0}, {"New", "NEW", "new"}, true);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.reason, data::AddRefusal::OrderTooHigh);
  EXPECT_EQ(rows("genstru"), before[0] + 1);
}

TEST_F(Tables, SaveChecksInOrderWithMessageAndFocus) {
  rosa();
  struct Case {
    const char* what;
    double code;
    DivisionEntry entry;
    bool hasSEQ;
    const char* text;  // nullptr: accepted
    const char* focus;
  } cases[] = {
      {"blank description", 2, {"  ", "SHR", "Shrub"}, true, "Division description required",
       data::kDescriptionBox},
      {"a sibling's description", 2, {"CLIMBERS ", "SHR", "Shrub"}, true, "This Category/Division already exists",
       data::kDescriptionBox},
      {"blank group code", 2, {"Shrub roses", "", "Shrub"}, true, "Classification Group  required",
       data::kGroupCodeBox},
      {"another node's group code", 2, {"Shrub roses", "rug", "Shrub"}, true, "Classification Group already exists",
       data::kGroupCodeBox},
      {"blank abbreviation", 2, {"Shrub roses", "SHR", ""}, true, "Abbreviated description required",
       data::kAbbreviationBox},
      {"a real species' name", 2, {"Shrub roses", "SHR", "Canina"}, true,
       "Abbreviated Division description already exists", data::kAbbreviationBox},
      {"only the case changed", 2, {"SHRUB ROSES", "shr", "SHRUB"}, true, nullptr, data::kDescriptionBox},
      {"a description used under another parent", 2, {"Ramblers", "SHR", "Shrub"}, true, nullptr,
       data::kDescriptionBox},
      {"no group-code checks without the field", 2, {"Shrub roses", "", "Shrub"}, false, nullptr,
       data::kDescriptionBox},
      {"level 3 sibling rule", 7, {"Rugosa", "(RAM)", "Rambler"}, true, nullptr, data::kDescriptionBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::StoredDivision d = open(10, c.code, c.hasSEQ);
    auto r = data::checkDivisionChange(s, 10, d, c.entry, c.hasSEQ);
    if (!c.text) {
      EXPECT_FALSE(r);
      continue;
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, "Operation Cancelled");
    EXPECT_EQ(r->lines, std::vector<std::string>{c.text});
    EXPECT_EQ(r->focus, c.focus);
  }
}

TEST_F(Tables, SaveWritesAsTypedAndRemembersTheSavedTexts) {
  rosa();
  data::StoredDivision d = open(10, 2);
  EXPECT_EQ(d.soncd, 2);
  EXPECT_EQ(d.odadcd, 0);
  EXPECT_EQ(xbase::trimRight(d.oDivDesc), "Shrub roses");
  EXPECT_EQ(d.oabrdesc, "SHR     ");
  EXPECT_EQ(xbase::trimRight(d.oSpecies), "Shrub");

  auto r = data::saveDivision(s, 10, d, {"Shrub ROSES", "shr", "Shrubs"}, true);
  EXPECT_FALSE(r);
  EXPECT_FALSE(s.exact());
  xbase::WorkArea& stru = s.area("genstru");
  stru.go(d.orecno);
  EXPECT_EQ(trimmed(stru.get("divdesc")), "Shrub ROSES");
  EXPECT_EQ(stru.get("abrdesc").str(), "shr     ");
  s.area("specdata").go(d.oSrecno);
  EXPECT_EQ(trimmed(s.area("specdata").get("species")), "Shrubs");
  EXPECT_EQ(d.oDivDesc, "Shrub ROSES");
  EXPECT_EQ(d.oabrdesc, "shr");
  EXPECT_EQ(d.oSpecies, "Shrubs");

  // A refused Save writes nothing.
  r = data::saveDivision(s, 10, d, {"Climbers", "X", "Y"}, true);
  ASSERT_TRUE(r);
  stru.go(d.orecno);
  EXPECT_EQ(trimmed(stru.get("divdesc")), "Shrub ROSES");
  EXPECT_EQ(stru.get("abrdesc").str(), "shr     ");
}

TEST_F(Tables, DeleteIsRefusedWhileSubDivisionsRemain) {
  rosa();
  data::StoredDivision climbers = open(10, 3);
  data::DeleteResult out = data::deleteDivision(s, 10, climbers);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.refusal->title, "Warning");
  EXPECT_EQ(out.refusal->lines,
            (std::vector<std::string>{"This Category has SUB-CATEGORIES", "",
                                      "Delete all Sub Categories before attempting to delete this Category"}));
  EXPECT_TRUE(data::findNode(s, 10, 3));
  EXPECT_TRUE(data::findCompanion(s, 10, 3));

  // Once the level-3 node is gone the level-2 node can go.
  ASSERT_TRUE(data::deleteDivision(s, 10, open(10, 7)).ok());
  ASSERT_TRUE(data::deleteDivision(s, 10, open(10, 3)).ok());
  EXPECT_FALSE(data::findNode(s, 10, 3));
}

TEST_F(Tables, DeleteMarksBothRowsAndPlantsFallBack) {
  rosa();
  struct Plant {
    double genus, species, div;
    double wantSpecies, wantDiv;
    uint32_t recno = 0;
  } plants[] = {
      {10, 7, 7, 1, 0}, {10, 7, 7, 1, 0}, {10, 7, 7, 1, 0},  // filed under the node, species the node
      {10, 3, 7, 3, 0},                                      // filed under it, a real species
      {10, 7, 0, 7, 0},                                      // species code 7 but not filed under it
      {10, 5, 4, 5, 4},                                      // another node
      {20, 7, 7, 7, 7},                                      // another genus
  };
  for (Plant& p : plants) p.recno = plant(p.genus, p.species, p.div);
  data::StoredDivision ramblers = open(10, 7);
  data::DeleteResult out = data::deleteDivision(s, 10, ramblers);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.plantsReleased, 4);

  EXPECT_FALSE(data::findNode(s, 10, 7));
  EXPECT_FALSE(data::findCompanion(s, 10, 7));
  EXPECT_EQ(data::findDeletedCompanion(s, 10, 7), std::optional<uint32_t>(ramblers.oSrecno));
  {
    data::ShowDeleted all(s);
    xbase::WorkArea& stru = s.area("genstru");
    stru.go(ramblers.orecno);
    EXPECT_TRUE(stru.deleted());
  }
  xbase::WorkArea& pl = s.area("plants");
  for (const Plant& p : plants) {
    pl.go(p.recno);
    EXPECT_EQ(pl.get("speciescd").num(), p.wantSpecies) << "plant " << p.recno;
    EXPECT_EQ(pl.get("divcd").num(), p.wantDiv) << "plant " << p.recno;
  }
}

TEST_F(Tables, NotesExchangeFillsTheVariablesAndStoresOnlyAnAcceptedText) {
  rosa();
  data::StoredDivision d = open(10, 2);
  session::Store vars;
  data::fillNotesExchange(vars, "  old notes \n ", "Shrub roses   ");
  EXPECT_EQ(vars.text("info"), "old notes \n");
  EXPECT_EQ(vars.text("datamode"), "Notes about this Category/Division");
  EXPECT_FALSE(vars.logical("acceptchg"));
  EXPECT_EQ(vars.text("divdesc"), "Shrub roses");

  vars.set("info", "changed but not accepted");
  EXPECT_FALSE(data::storeAcceptedNotes(vars, s, d.oSrecno));
  s.area("specdata").go(d.oSrecno);
  EXPECT_EQ(s.area("specdata").get("spknowledg").str(), "");

  vars.set("info", "Prune after flowering.\r\nFeed in spring.");
  vars.set("acceptchg", true);
  EXPECT_EQ(data::storeAcceptedNotes(vars, s, d.oSrecno),
            std::optional<std::string>("Prune after flowering.\r\nFeed in spring."));
  EXPECT_EQ(vars.text("spknowledg"), "Prune after flowering.\r\nFeed in spring.");
  EXPECT_EQ(open(10, 2).notes, "Prune after flowering.\r\nFeed in spring.");
}

// A data folder of an older version: genstru without seq and abrdesc.
TEST(DivisionsWithoutSeq, AddRememberAndSaveLeaveTheMissingFieldsAlone) {
  TempDir dir{"divedit"};
  using namespace data::layout;
  ASSERT_TRUE(data::createTable(
      dir.path(), table("genstru", data::FolderKind::Data,
                        {N("genuscd", 6), N("dadcd", 6), N("soncd", 6), C("divdesc", 100)},
                        {tag("gcxdadxde", "Str( genuscd, 10 ) + Str( dadcd, 10 ) + Upper( divdesc )"),
                         tag("gcxsonxde", "Str( genuscd, 10 ) + Str( soncd, 10 ) + Upper( divdesc )")})));
  ASSERT_TRUE(data::createTable(dir.path(), *data::findLayout("specdata")));
  xbase::DataSession s;
  s.setDeletedHidden(true);
  s.use(dir.path(), "genstru");
  s.use(dir.path(), "specdata");

  data::AddResult out = data::addDivision(s, {10, false, 0}, {"Species roses", "", "Species"}, false);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.code, 2);
  ASSERT_TRUE(data::findNode(s, 10, 2));
  ASSERT_TRUE(data::findCompanion(s, 10, 2));
  data::StoredDivision d = data::rememberDivision(s, false);
  EXPECT_EQ(d.oabrdesc, "");
  EXPECT_FALSE(data::saveDivision(s, 10, d, {"Species Roses", "", "Species"}, false));
  s.area("genstru").go(d.orecno);
  EXPECT_EQ(trimmed(s.area("genstru").get("divdesc")), "Species Roses");
}
