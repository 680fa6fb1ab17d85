// The plant lists of a genus: their orders, texts and marks, and the work
// table the botanical list is sorted in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/kr004p01/listgarden.h"
#include "support/command.h"
#include "common/kr004p01/getplname.h"
#include "common/kr004p01/plantlists.h"
#include "xbase/strings.h"

namespace {

using testsupport::ListGarden;
using testsupport::pad;
using S = std::vector<std::string>;
namespace fs = std::filesystem;

// Fills the plant lists from a few plants each test writes itself and compares texts, order and
// marks exactly. ListGarden, a base class here, has opened the tables and set the display settings
// before a test body starts; its `plant` appends a row and returns the plant number, counting from
// 1. A fill routine then writes `plts` and `hasdivs`, and fillplts also builds the work table
// `plorder`, whose order the list must follow. Expected orders differ from the order of entry, so
// a list that was not sorted would fail.
class Lists : public ::testing::Test, public ListGarden {};

TEST_F(Lists, AGenusWithoutPlantsListsNone) {
  // Set to true beforehand so that the false below shows the routine writes the variable even when
  // it finds no plants.
  vars.set("hasdivs", true);
  kr004p01::fillplts(vars, data, "Clematis");
  const session::Array& plts = vars.array("plts");
  // The list has one row even without plants, and its number is the value the fixture put in
  // `initno`.
  ASSERT_EQ(plts.rows(), 1u);
  EXPECT_EQ(plts(1, 1).text(), "None");
  EXPECT_EQ(plts(1, 2).num(), 99999999999.0);
  EXPECT_EQ(plts(1, 3).num(), 0);
  EXPECT_FALSE(vars.logical("hasdivs"));
}

TEST_F(Lists, BotanicalOrderWithColourAndGroupMarks) {
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Zigeunerknabe")}, {"colour", t("Purple")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"speciescd", n(2)}, {"species", t("gallica")},
         {"group", t("SHRUB")}});
  // With its leading blank the mark ` [CLIMBERS]` has 11 characters, so the first 9 leave `
  // [CLIMBER`. ` [SHRUB]` has 8 and stays whole.
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Albertine")}, {"colour", t("Red")},
         {"group", t("CLIMBERS")}});
  // Differs from the plant above in colour and group; entered later, it is listed first because
  // Pink sorts before Red.
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Albertine")}, {"colour", t("Pink")}});
  // Begins with the letters of Rosa, so it shows whether a padded name keeps longer genera out.
  plant({{"genuscd", n(3)}, {"genus", t("Rosanthus")}, {"cultivar", t("Other")}});
  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Last of all")}});

  vars.set("hasdivs", true);
  // Padding to 30, the width of the genus in the index names, makes the blanks part of the
  // comparison, so Rosanthus does not match. Case does not matter.
  kr004p01::fillplts(vars, data, pad("rosa", 30));
  // By index name, where a blank species takes no room (so 'Zigeunerknabe'
  // follows gallica), then colour; a group mark of more than 9 characters
  // loses its end.
  EXPECT_EQ(texts(), (S{"Rosa 'Albertine' (Pink)", "Rosa 'Albertine' (Red) [CLIMBER", "Rosa gallica [SHRUB]",
                        "Rosa 'Zigeunerknabe' (Purple)"}));
  EXPECT_EQ(vars.array("plts")(1, 2).num(), 4);
  EXPECT_EQ(vars.array("plts")(1, 3).num(), 0);
  EXPECT_FALSE(vars.logical("hasdivs"));
  // The last plant taken (in the table's name order, species last) is left
  // in the session's field variables.
  EXPECT_EQ(vars.num("plantno"), 2);
  EXPECT_EQ(std::string(xbase::trimRight(vars.text("species"))), "gallica");

  // The bare name takes every genus that begins with it.
  kr004p01::fillplts(vars, data, "  ROS");
  // The four Rosa plants and Rosanthus: blanks before the name are ignored and ROS fits both
  // genera.
  EXPECT_EQ(texts().size(), 5u);
  EXPECT_EQ(texts().back(), "Rosanthus 'Other'");

  kr004p01::fillplts(vars, data, "Clematis");
  EXPECT_EQ(texts(), S{"Clematis 'Last of all'"});
  // The fixture gives Clematis a classification node and Rosa none, hence true here and false
  // above.
  EXPECT_TRUE(vars.logical("hasdivs"));
}

TEST_F(Lists, TheWorkTableHoldsTheListInItsOrderOutsideTheDataFolder) {
  // The first two plants differ just in their collector and are entered B before A, so the
  // expected 3, 2, 1 shows that the collector takes part in the order.
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Zigeunerknabe")}, {"collector", t("B")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Zigeunerknabe")}, {"collector", t("A")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"species", t("gallica")}});
  kr004p01::fillplts(vars, data, "Rosa");
  xbase::WorkArea& order = data.area("plorder");
  EXPECT_EQ(order.order(), "DISPORDER");
  // The work table must not land among the garden's own tables.
  EXPECT_NE(order.table().path().parent_path(), g.dataDir());
  // A second program on the same garden makes its own.
  {
    xbase::DataSession other;
    for (const char* t : {"plants", "gendata", "specdata", "ssptypes", "genstru"}) other.use(g.dataDir(), t);
    // A copy of the store, so the second fill leaves the first program's `plts` as it was for the
    // checks below.
    session::Store otherVars = vars;
    kr004p01::fillplts(otherVars, other, "Rosa");
    EXPECT_NE(other.area("plorder").table().path(), order.table().path());
  }
  std::vector<double> nos;
  for (order.goTop(); !order.eof(); order.skip()) nos.push_back(order.get("plantno").num());
  EXPECT_EQ(nos, (std::vector<double>{3, 2, 1}));
  const session::Array& plts = vars.array("plts");
  // Arrays count from 1 and the vector from 0, hence i - 1.
  for (size_t i = 1; i <= plts.rows(); ++i) EXPECT_EQ(plts(i, 2).num(), nos[i - 1]);
  order.goTop();
  EXPECT_EQ(std::string(xbase::trimRight(order.get("plname").str())), "Rosa gallica");
  EXPECT_EQ(order.get("recnum").num(), 3);
  // The genus takes 30 characters in upper case, and the species follows it directly.
  EXPECT_EQ(std::string(xbase::trimRight(order.get("plixname").str())), pad("ROSA", 30) + "GALLICA");
}

// Other xBase readers see the work table's rows and its tag's order as the
// list shows them: dbfread reads the records, Perl's XBase the keys.
TEST_F(Lists, TheWorkTableIsReadByIndependentReaders) {
  // The accented letter checks the codepage as well: the reader below decodes the table as cp1252.
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Zéphirine Drouhin")}, {"colour", t("Cerise")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"species", t("gallica")}, {"group", t("SHRUB")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Albertine")}});
  kr004p01::fillplts(vars, data, "Rosa");
  // The table is still open in `data` while the other programs read it, so its rows and keys must
  // already be on disk.
  const fs::path dbf = data.area("plorder").table().path();
  // The three text fields are printed with nothing between them, so the blank before `(Cerise)` or
  // `[SHRUB]` has to come from the stored mark itself.
  testsupport::Ran py = testsupport::runShell(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'): print(int(r['PLANTNO']), r['PLNAME'].rstrip() + "
      "r['COLOUR'].rstrip() + r['PLGROUP'].rstrip())\" " +
      testsupport::quote(dbf));
  ASSERT_EQ(py.status, 0) << py.out;
  // In the order they were taken (the plants' name order, species last).
  EXPECT_EQ(py.out, "3 Rosa 'Albertine'\n1 Rosa 'Zéphirine Drouhin' (Cerise)\n2 Rosa gallica [SHRUB]\n");

  fs::path script = g.root() / "keys.pl";
  // The stream is a temporary, so the script is written out and closed at the end of this
  // statement, before Perl starts.
  std::ofstream(script) << "use strict; use warnings; use XBase::Index;\n"
                           "my $idx = XBase::Index->new($ARGV[0], 'tag' => 'DISPORDER', 'type' => 'C') or die;\n"
                           "$idx->prepare_select;\n"
                           "while (my ($key, $recno) = $idx->fetch) { print \"$recno\\n\"; }\n";
  // The index file lies beside the table under the same name with another extension.
  fs::path cdx = dbf;
  cdx.replace_extension(".cdx");
  testsupport::Ran pl = testsupport::runShell("/usr/bin/perl " + testsupport::quote(script) + " " + testsupport::quote(cdx));
  ASSERT_EQ(pl.status, 0) << pl.out;
  // These are record numbers of the work table, not plant numbers: record 1 is plant 3, record 3
  // is plant 2 and record 2 is plant 1.
  EXPECT_EQ(pl.out, "1\n3\n2\n");  // 'Albertine', gallica, 'Zéphirine Drouhin'
  EXPECT_EQ(texts(), (S{"Rosa 'Albertine'", "Rosa gallica [SHRUB]", "Rosa 'Zéphirine Drouhin' (Cerise)"}));
}

TEST_F(Lists, CultivarsAndTradeDesignations) {
  double albertine = plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"cultivar", t("Albertine")},
                            {"colour", t("Pink")}, {"group", t("CLIMBER")}});
  photo(albertine);
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"speciescd", n(2)}, {"species", t("gallica")}});  // no cultivar
  // Listed under its trade designation, with the cultivar moved into parentheses inside the plant
  // name.
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")},
         {"cultivar", t("Heritage")}});
  plant({{"genuscd", n(1)}, {"genus", t("Clematis")}, {"cultivar", t("Other genus")}});
  kr004p01::fillpltsCult(vars, data, 2);
  EXPECT_EQ(std::string(xbase::trimRight(vars.text("cultivar"))), "Heritage");  // the last one named
  // Capitals sort before small letters, so AUSblush precedes Albertine. The plant names start in
  // the same column: 30 characters and the 11 of ` (Trade)   ` make 41, as do 40 and one blank.
  EXPECT_EQ(texts(), (S{pad("AUSblush", 30) + " (Trade)   Rosa AUSblush (Heritage) ",
                        pad("Albertine", 40) + " Rosa 'Albertine' (Pink) [CLIMBER] (Has Photos)"}));
  EXPECT_FALSE(vars.logical("hasdivs"));
  kr004p01::fillpltsCult(vars, data, 1);
  EXPECT_TRUE(vars.logical("hasdivs"));
}

// Without a subspecies type "T" a "T" plant holds no trade designation: the
// cultivar list and the plant's display name agree on that.
TEST_F(Lists, TheCultivarListAndTheDisplayNameAgreeOnTradeDesignations) {
  xbase::WorkArea& types = data.area("ssptypes");
  types.goTop();
  types.deleteRecord();
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSblush")}});
  plant({{"genuscd", n(2)}, {"genus", t("Rosa")}, {"sspcode", t("T")}, {"subspecies", t("AUSpoly")},
         {"cultivar", t("Heritage")}});
  kr004p01::fillpltsCult(vars, data, 2);
  EXPECT_EQ(texts(), S{pad("Heritage", 40) + " Rosa AUSpoly 'Heritage' "});
  xbase::WorkArea& plants = data.area("plants");
  plants.go(2);
  EXPECT_EQ(kr004p01::getPlname(vars, data, false, false, true, true, true, true, true), "Rosa AUSpoly 'Heritage'");
}

TEST_F(Lists, CommonNamesShowTheGroupInParentheses) {
  plant({{"genuscd", n(2)}, {"speciescd", n(2)}, {"genus", t("Rosa")}, {"comname", t("Gallic rose")},
         {"group", t("SHRUB")}});
  // Entered second but listed first, since the list goes by common name. The photo is tied to it
  // by the returned plant number.
  double dog = plant({{"genuscd", n(2)}, {"speciescd", n(1)}, {"genus", t("Rosa")}, {"comname", t("Dog rose")},
                      {"colour", t("Pale pink")}});
  photo(dog);
  vars.set("hasdivs", true);
  kr004p01::fillpltsco(vars, data, 2);
  // The common name fills 40 characters. The blank after `(SHRUB)` belongs to the text and is
  // compared too.
  EXPECT_EQ(texts(), (S{pad("Dog rose", 40) + " (Pale pink) (Has Photos)", pad("Gallic rose", 40) + " (SHRUB) "}));
  EXPECT_FALSE(vars.logical("hasdivs"));
}

}  // namespace
