// The genus notes joined into one text, the species notes and the species
// pick list of a genus.
#include <gtest/gtest.h>

#include "common/kr004p01/genustexts.h"
#include "session/store.h"
#include "support/garden.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace {

using xbase::Value;

// Checks how the notes of a genus are joined into one text, how the note of a species is found and
// how the species list is filled. The tests write their rows to tables first; `notes` then opens
// gendata if needed, sets the genus code in the session and calls getgendata. getgendata and
// getspecdata both return their text and leave it in a session variable, so both places are
// compared.
class GenusTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dashes make a separator between sections easy to tell from the two carriage returns that
    // follow a heading.
    vars.set("linesep", "\r----\r");
    vars.set("supportSite", "help@example.org");
  }
  // The field list is taken by value because the code and the family are appended to it here.
  void genus(double code, std::vector<std::pair<std::string, Value>> notes) {
    notes.push_back({"genuscd", Value::number(code)});
    notes.push_back({"familycd", Value::text("I012")});
    g.add("gendata", notes);
  }
  std::string notes(double code) {
    // A gendata that is already open is left alone, which is how the test of the older table gets
    // its own table read instead of the garden's.
    if (!data.used("gendata")) data.use(g.dataDir(), "gendata");
    vars.set("genuscd", code);
    return kr004p01::getgendata(vars, data);
  }

  testsupport::Garden g;
  xbase::DataSession data;
  session::Store vars;
};

TEST_F(GenusTexts, SectionsAreJoinedBySeparators) {
  genus(1, {{"culture", Value::text("  Full sun.  ")}});
  genus(2, {{"genusrem", Value::text("Climbers.")},
            {"culture", Value::text("Moist soil.")},
            {"proponotes", Value::text("Cuttings.")},
            {"pestdiseas", Value::text("Wilt.")}});
  // Genus 3 has a row but no notes, while genus 9 below has no row at all; both give an empty
  // text.
  genus(3, {});
  EXPECT_EQ(notes(1), "CULTIVATION NOTES\r\rFull sun.");
  EXPECT_EQ(vars.text("genusdata"), "CULTIVATION NOTES\r\rFull sun.");
  EXPECT_EQ(vars.text("familycd"), "I012");
  EXPECT_EQ(notes(2),
            "GENUS NOTES\r\rClimbers.\r----\rCULTIVATION NOTES\r\rMoist soil.\r----\rPROPAGATION NOTES\r\rCuttings."
            "\r----\rPEST & DISEASES NOTES\r\rWilt.");
  EXPECT_EQ(notes(3), "");
  // For an unknown genus the old text is cleared but familycd keeps its value, which this marker
  // shows.
  vars.set("familycd", "keep");
  EXPECT_EQ(notes(9), "");
  EXPECT_EQ(vars.text("genusdata"), "");
  EXPECT_EQ(vars.text("familycd"), "keep");
}

TEST_F(GenusTexts, AnOlderGenusTableWithoutPestNotesSaysSo) {
  testsupport::TempDir old("oldgendata");
  // The table has no pestdiseas field, and the garden's gendata is never opened in this test
  // because the alias is taken.
  xbase::WorkArea& gen = data.createTable(old.path() / "gendata.dbf",
                                          {{"genuscd", 'N', 6}, {"genus", 'C', 30}, {"genusrem", 'M', 4},
                                           {"familycd", 'C', 4}, {"culture", 'M', 4}, {"proponotes", 'M', 4}},
                                          "gendata", {}, true);
  gen.index()->createTag("genuscd", "genuscd", "", {});
  gen.append({{"genuscd", Value::number(1)}});
  gen.append({{"genuscd", Value::number(2)}, {"genusrem", Value::text("Climbers.")}});
  const std::string missing = "PEST & DISEASES NOTES\r\rP&D FIELD MISSING: Contact help@example.org";
  // The message brings its separator along even with no notes before it, so the text starts with
  // linesep; an ordinary first section has none in front.
  EXPECT_EQ(notes(1), "\r----\r" + missing);
  EXPECT_EQ(notes(2), "GENUS NOTES\r\rClimbers.\r----\r" + missing);
}

TEST_F(GenusTexts, SpeciesNotesAndTheSpeciesList) {
  g.species(5, 1, "N/A");
  g.species(5, 4, "viticella");
  g.species(5, 2, "montana");
  g.species(5, 3, "alpina");
  g.species(6, 2, "canina");
  g.deleteWhere("specdata", [](xbase::WorkArea& wa) { return xbase::trim(wa.get("species").str()) == "montana"; });
  {
    // A session of its own, closed at the end of the block before `data` opens the table. The
    // second record is viticella, code 4, since rows were added as N/A, viticella, montana,
    // alpina.
    xbase::DataSession s;
    xbase::WorkArea& sp = s.use(g.dataDir(), "specdata");
    sp.goTop();
    sp.skip(1);
    sp.replace("spknowledg", Value::text("Late flowering."));
  }
  data.setDeletedHidden(true);
  data.use(g.dataDir(), "specdata");
  vars.set("genuscd", 5);
  vars.set("speciescd", 4);
  EXPECT_EQ(kr004p01::getspecdata(vars, data), "Late flowering.");
  EXPECT_EQ(vars.text("spknowledg"), "Late flowering.");
  vars.set("speciescd", 9);
  EXPECT_EQ(kr004p01::getspecdata(vars, data), "");

  kr004p01::fillspcy(vars, data);
  const session::Array& spcy = vars.array("spcy");
  // Four species of genus 5 less the deleted montana leave three; canina belongs to genus 6. N/A
  // comes first although alpina would sort before it.
  ASSERT_EQ(spcy.rows(), 3u);
  EXPECT_EQ(spcy(1, 1).text(), "N/A");
  EXPECT_EQ(spcy(1, 2).num(), 1);
  EXPECT_EQ(std::string(xbase::trimRight(spcy(2, 1).text())), "alpina");
  EXPECT_EQ(std::string(xbase::trimRight(spcy(3, 1).text())), "viticella");
  // This is a species code and not a count: three rows are listed, and viticella has code 4.
  EXPECT_EQ(vars.num("lspeciescd"), 4);

  vars.set("genuscd", 7);
  kr004p01::fillspcy(vars, data);
  // A genus without species still gets one row.
  EXPECT_EQ(vars.array("spcy").rows(), 1u);
  EXPECT_EQ(vars.num("lspeciescd"), 1);
}

}  // namespace
