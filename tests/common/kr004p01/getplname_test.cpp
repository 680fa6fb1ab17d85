// Plant display names and index names, case by case, for the user's own
// plants and the master database's.
#include <gtest/gtest.h>

#include <string>

#include "common/kr004p01/getplname.h"
#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

using xbase::Value;
using Fields = std::vector<std::pair<std::string, Value>>;

Value t(const std::string& s) { return Value::text(s); }
Value n(double d) { return Value::number(d); }
Value yes() { return Value::logical(true); }

// A garden with genera 1 Clematis, 2 Rosa and 3 x Chitalpa, a hybrid
// species, the five subspecies types and a division "ELF" (code 7) of
// Clematis. The tables are open as the plant routines expect them.
class Names : public ::testing::Test {
 protected:
  // All rows go in through the garden first, and the fixture's own session opens the tables only
  // afterwards. Rosa damascena is added field by field so that it carries the hybrid mark, which
  // the names show as "Rosa x damascena".
  void SetUp() override {
    g.genus(1, "Clematis");
    g.genus(2, "Rosa");
    g.genus(3, "Chitalpa", "x ");
    g.species(1, 2, "montana");
    g.species(2, 3, "odorata");
    g.add("specdata", {{"genuscd", n(2)}, {"speciescd", n(4)}, {"species", t("damascena")}, {"hybridsp", t("x")}});
    g.species(3, 2, "tashkentensis");
    g.node(1, 0, 7, "Early Large-flowered");
    {
      // The abbreviation is written through a session of its own that ends with this block, before
      // `data` opens genstru below. Clematis has just this one node, so the record to change is
      // the only one in the table.
      xbase::DataSession s;
      s.use(g.dataDir(), "genstru").replace("abrdesc", t("ELF"));
    }
    // `part` says whether the type word is shown in the name, and `dot` whether a full stop
    // follows it: S gives "subsp. sibirica", F gives "f". T and G have `part` off, as a trade
    // designation and a group are marked with parentheses instead of a word.
    struct Type {
      const char* code;
      const char* word;
      bool part, dot;
    };
    for (const Type& ty : {Type{"S", "subsp", true, true}, Type{"V", "var", true, true}, Type{"F", "f", true, false},
                           Type{"T", "Trade designation", false, false}, Type{"G", "Group", false, false}})
      g.add("ssptypes", {{"sspcode", t(ty.code)}, {"ssptype", t(ty.word)}, {"partofname", Value::logical(ty.part)},
                         {"addadot", Value::logical(ty.dot)}});
    for (const char* table : {"plants", "gendata", "specdata", "ssptypes", "genstru"}) data.use(g.dataDir(), table);
    vars.set("pufullname", true);
    vars.set("tradebit1", " (");
    // The expected names end right after the parenthesis, as in "Rosa AUSblush (Heritage)", so
    // these blanks must not reach a name.
    vars.set("tradebit2", ")          ");  // padded as a configuration field is
    for (const char* f : {"showdiv", "showpbr", "showsymbol", "showagm"}) vars.set(f, true);
  }

  // Appends a plant and leaves `plants` on it.
  void plant(Fields fields) { data.area("plants").append(fields); }
  // Names the plant that `plants` stands on, so plant() has to come first. Colour and group marks
  // are off unless asked for. The long form needs both `full` here and the session's `pufullname`.
  std::string name(bool colour = false, bool group = false, bool full = true) {
    return kr004p01::getPlname(vars, data, colour, group, full, true, true, true, true);
  }

  testsupport::Garden g;
  xbase::DataSession data;
  session::Store vars;
};

// `s` must not be longer than `w`: the subtraction is unsigned and would wrap to a huge count.
// Widths are in bytes, so this fits plain ASCII text only.
std::string pad(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }

TEST_F(Names, DisplayNames) {
  struct Case {
    const char* what;
    Fields plant;
    std::string want;
  };
  const std::string colour45(45, 'c');
  // The texts come from the plant's own fields, but the marks are looked up by code: the "x "
  // before Chitalpa by genuscd, the "x" before damascena by genuscd and speciescd together.
  // Species alpina has no speciescd and is still named. A code that finds nothing, such as
  // division 99 or type Q, leaves its mark out without spoiling the rest.
  const Case cases[] = {
      {"genus, species, cultivar",
       {{"genuscd", n(1)}, {"speciescd", n(2)}, {"genus", t("Clematis")}, {"species", t("montana")},
        {"cultivar", t("Elizabeth")}},
       "Clematis montana 'Elizabeth'"},
      {"no genus: common name and marks, never the division",
       {{"comname", t("  Spring bulbs")}, {"pbr", yes()}, {"male", yes()}, {"agm", yes()}, {"divcd", n(7)},
        {"genuscd", n(1)}, {"colour", t("Mixed")}, {"group", t("BULB")}},
       "Spring bulbs PBR (m) AGM (Mixed) [BULB]"},
      {"hybrid genus",
       {{"genuscd", n(3)}, {"speciescd", n(2)}, {"genus", t("Chitalpa")}, {"species", t("tashkentensis")},
        {"cultivar", t("Pink Dawn")}},
       "x Chitalpa tashkentensis 'Pink Dawn'"},
      {"hybrid species",
       {{"genuscd", n(2)}, {"speciescd", n(4)}, {"genus", t("Rosa")}, {"species", t("damascena")}},
       "Rosa x damascena"},
      {"subspecies with its type word",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"species", t("alpina")}, {"sspcode", t("S")},
        {"subspecies", t("sibirica")}, {"cultivar", t("White Moth")}},
       "Clematis alpina subsp. sibirica 'White Moth'"},
      {"type word without a dot, and without a subspecies",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"species", t("alpina")}, {"sspcode", t("F")}},
       "Clematis alpina f"},
      {"group in parentheses before a cultivar",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"sspcode", t("G")}, {"subspecies", t("Jackmanii")},
        {"cultivar", t("Rubra")}},
       "Clematis (Jackmanii) 'Rubra'"},
      {"group without a cultivar",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"sspcode", t("G")}, {"subspecies", t("Jackmanii")}},
       "Clematis Jackmanii"},
      {"trade designation in full",
       {{"genuscd", n(2)}, {"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")},
        {"cultivar", t("Heritage")}},
       "Rosa AUSblush (Heritage)"},
      {"unknown subspecies type: no word, the subspecies as it is",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"sspcode", t("Q")}, {"subspecies", t("odd")}},
       "Clematis odd"},
      {"collector",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"species", t("montana")}, {"collector", t("BSWJ 1234")}},
       "Clematis montana BSWJ 1234"},
      {"odd name, long form",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"species", t("montana")}, {"oddname", t("Long form***Short")}},
       "Clematis Long form"},
      {"odd name without asterisks",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"oddname", t("  Whole text ")}}, "Clematis Whole text"},
      {"division mark, symbols and awards in order",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("X")}, {"divcd", n(7)}, {"pbr", yes()},
        {"doublefl", yes()}, {"variegated", yes()}, {"male", yes()}, {"female", yes()}, {"fruit", yes()},
        {"agm", yes()}, {"aas", t("G")}},
       "Clematis 'X' PBR <ELF> (d/v/m/f/F) AGM AAS Gold Medal"},
      {"a division code without a node",
       {{"genuscd", n(1)}, {"genus", t("Clematis")}, {"divcd", n(99)}, {"aas", t("A")}}, "Clematis AAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case appends another plant to the same table, and the name is taken from the newest
    // one.
    plant(c.plant);
    EXPECT_EQ(name(true, true), c.want);
  }
}

TEST_F(Names, SwitchesAndSettings) {
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")},
         {"cultivar", t("Heritage")}, {"oddname", t("")}, {"pbr", yes()}, {"colour", t("Blush pink")},
         {"group", t("SHRUB")}});
  EXPECT_EQ(name(), "Rosa AUSblush (Heritage) PBR");
  // With `full` off the cultivar in parentheses goes, although `pufullname` is still on.
  EXPECT_EQ(name(true, true, false), "Rosa AUSblush PBR (Blush pink) [SHRUB]");
  vars.set("pufullname", false);
  // The other way round: `full` is on by default here, and the setting alone is enough to drop
  // "(Heritage)".
  EXPECT_EQ(name(), "Rosa AUSblush PBR");
  vars.set("showpbr", false);
  EXPECT_EQ(name(), "Rosa AUSblush");
  // Only the first 10 characters are compared, as the field may come with its padding.
  EXPECT_EQ(vars.text("colour").substr(0, 10), "Blush pink");  // the fields are left in the session

  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"oddname", t("Long form***Short")}, {"divcd", n(7)}});
  EXPECT_EQ(name(false, false, false), "Clematis Short <ELF>");
  vars.set("showdiv", false);
  // The short text after the asterisks is used even though name() asks for the full form, because
  // `pufullname` is still false from above.
  EXPECT_EQ(name(), "Clematis Short");
  EXPECT_EQ(kr004p01::getPlname(vars, data, false, false, true, true, true, true, true), "Clematis Short");

  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"colour", t(std::string(45, 'c'))}, {"agm", yes()},
         {"fruit", yes()}});
  // A colour of 45 characters is cut to 40 and gets three dots. The symbol for fruit stands before
  // the award, and both stand before the colour.
  EXPECT_EQ(name(true), "Clematis (F) AGM (" + std::string(40, 'c') + "...)");
  vars.set("showagm", false);
  vars.set("showsymbol", false);
  EXPECT_EQ(name(true), "Clematis (" + std::string(40, 'c') + "...)");
}

TEST_F(Names, IndexNames) {
  struct Case {
    const char* what;
    Fields plant;
    std::string want;
  };
  // An index name is built from upper-case columns: 40 characters for a common name, 30 each for
  // genus, species and subspecies. An empty column takes no room, so SIBIRICA follows directly on
  // the genus. Cultivars and trade designations are not padded and lose their blanks, which turns
  // " (" into "(". The accented case spells its blanks out because widths count characters:
  // CLÉMATIS is 8 characters but 9 bytes, and needs 22 blanks.
  const Case cases[] = {
      {"no genus: the common name at its width", {{"comname", t("Spring bulbs")}}, pad("SPRING BULBS", 40)},
      {"genus, species and a quoted cultivar key",
       {{"genus", t("Clematis")}, {"species", t("montana")}, {"cultivar", t("Anne-Marie Bell")}},
       pad("CLEMATIS", 30) + pad("MONTANA", 30) + "ANNEMARIEBELL"},
      {"subspecies at its width",
       {{"genus", t("Clematis")}, {"sspcode", t("S")}, {"subspecies", t("sibirica")}},
       pad("CLEMATIS", 30) + pad("SIBIRICA", 30)},
      {"trade designation with PBR",
       {{"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")}, {"cultivar", t("Heritage")},
        {"pbr", yes()}},
       pad("ROSA", 30) + "AUSBLUSH(HERITAGE)PBR"},
      {"genus alone", {{"genus", t("Rosa")}}, pad("ROSA", 30)},
      {"letters beyond ASCII upper-cased by the codepage, the padding kept",
       {{"genus", t("Cl\xC3\xA9matis")}, {"species", t("\xC3\xA9toile")}, {"cultivar", t("\xC3\x94tto's fl\xC3\xA2neur")}},
       "CL\xC3\x89MATIS" + std::string(22, ' ') + "\xC3\x89TOILE" + std::string(24, ' ') + "OTTOSFL\xC3\x82NEUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plant(c.plant);
    EXPECT_EQ(kr004p01::getPlxname(vars, data), c.want);
  }
  vars.set("pufullname", false);
  plant({{"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")}, {"cultivar", t("Heritage")}});
  // `pufullname` governs index names too: the cultivar and its parentheses are gone.
  EXPECT_EQ(kr004p01::getPlxname(vars, data), pad("ROSA", 30) + "AUSBLUSH");
}

TEST_F(Names, IndexNameSetsTheCollectorKeyOnlyForAPlantWithAGenus) {
  // A marker value, to tell a variable left alone from one that was set to blank.
  vars.set("abrcollect", "before");
  plant({{"comname", t("Spring bulbs")}, {"collector", t("X")}});
  kr004p01::getPlxname(vars, data);
  EXPECT_EQ(vars.text("abrcollect"), "before");
  plant({{"genus", t("Rosa")}, {"collector", t("CDR 1234 from the wild, Yunnan")}});
  kr004p01::getPlxname(vars, data);
  // The key is the first 20 characters of the collector text, with its letter case and blanks
  // kept.
  EXPECT_EQ(vars.text("abrcollect"), "CDR 1234 from the wi");
}

TEST(CultivarKey, DropsBlanksQuotesAndHyphens) {
  EXPECT_EQ(kr004p01::xfrmcuname("'Anne-Marie Bell'  "), "AnneMarieBell");
  // The capital Ô becomes a plain small "o", while the case of the other letters stays.
  // Upper-casing is left to the index name, where "Ôtto's" therefore begins with a plain O.
  EXPECT_EQ(kr004p01::xfrmcuname("\xC3\x94pal Star"), "opalStar");
  EXPECT_EQ(kr004p01::xfrmcuname("   "), "");
}

TEST_F(Names, WithoutSubspeciesTypesTheTypeWordIsLeftOut) {
  // The table is closed, not just emptied, so the lookup has to do without the work area itself.
  data.close("ssptypes");
  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"sspcode", t("S")}, {"subspecies", t("sibirica")}});
  EXPECT_EQ(name(), "Clematis sibirica");
}

TEST_F(Names, MasterPlantsAreNamedFromTheMastersTables) {
  // A second garden in a folder of its own. Its Clematis carries an "x " and its type V reads
  // "varietas", unlike the user's tables, so the expected name shows which database was consulted.
  testsupport::Garden master;
  master.genus(1, "Clematis", "x ");
  master.add("ssptypes", {{"sspcode", t("V")}, {"ssptype", t("varietas")}, {"partofname", yes()}});
  // The aliases let the master's tables stand open beside the user's in one session, each with its
  // own current record.
  for (auto [table, alias] : {std::pair{"plants", "mplants"}, {"gendata", "mgendata"}, {"specdata", "mspecdata"},
                              {"ssptypes", "mssp"}})
    data.use(master.dataDir(), table, alias);
  data.area("mplants").append({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"sspcode", t("V")},
                               {"subspecies", t("alba")}, {"divcd", n(7)}});
  // The own database's plant stays where it was.
  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}});
  EXPECT_EQ(kr004p01::getMPlname(vars, data, false, false, true, true, true, true, true),
            "x Clematis varietas alba");  // no master hierarchy is open: no division mark
  // The index name takes neither the hybrid mark nor the type word, so both sort as if they were
  // absent.
  EXPECT_EQ(kr004p01::getMPlxname(vars, data), pad("CLEMATIS", 30) + pad("ALBA", 30));
  // No "x " here: this plant has the same genus code but is looked up in the user's own gendata.
  EXPECT_EQ(name(), "Clematis");
}

}  // namespace
