// Adding plants from the demo's master database to a copy of the demo
// garden: the user's own plant when it is the same, the questions about
// colours, and new genera, species and families where the garden lacks
// them, in tables other programs still read.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/v6common/master/addfrommaster.h"
#include "common/v6common/photos/drives.h"
#include "common/v6common/master/master.h"
#include "common/v6common/database/v6openfiles.h"
#include "data/demo/demo.h"
#include "session/store.h"
#include "support/command.h"
#include "support/fork.h"
#include "support/tempdir.h"
#include "ui/dispatcher.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::run;
using xbase::Value;

// The demo master's plants (see the demo), by number.
enum MasterPlant : int {
  kLasurstern = 1,    // the garden's plant 21, the same colour
  kAcerGriseum = 2,   // the garden's plant 16 has no colour
  kAlbertine = 3,     // the garden's plant 119 is "Copper pink"
  kPaeonia = 4,       // a genus and family the garden lacks; a plant type it lacks
  kCamellia = 6,      // a genus the garden lacks
  kPotentilla = 7,    // a genus the garden lacks of a family it has (Rosaceae)
  kHydrangeaSerrata = 8,  // a species the garden lacks
  kRebecca = 9,       // a Clematis without species
};

class AddFromMaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new testsupport::TempDir("masterdemo");
    data::makeDemo(demo_->path());
  }
  static void TearDownTestSuite() { delete demo_; }

  void SetUp() override {
    fs::copy(demo_->path() / "data", copy.path() / "data", fs::copy_options::recursive);
    vars.set("fipath", (copy.path() / "data").string() + "/");
    vars.set("progspath", (demo_->path() / "program").string());
    vars.set("supportSite", "help@example.org");
    data.setDeletedHidden(true);
    v6common::V6openfiles(vars, data);
    v6common::fillDRVS(vars, data);
    ASSERT_TRUE(v6common::openMaster(vars, data, prompter, "", "", true)) << prompter.lastBox().text().toStdString();
    plantsBefore = data.area("plants").recCount();
  }

  v6common::NuPlant add(double plantno, bool messages = true) {
    xbase::WorkArea& m = data.area("mplants");
    m.setOrder("plantno");
    m.seek(Value::number(plantno), true);
    v6common::NuPlant r = v6common::addFromMaster(vars, data, prompter, plantno, messages);
    // The work table says the same.
    xbase::WorkArea& w = data.area("wfV6NuPlant");
    w.goTop();
    EXPECT_EQ(w.get("nuplantno").num(), r.nuplantno);
    EXPECT_EQ(w.get("myrecnum").num(), r.myrecnum);
    EXPECT_EQ(std::string(xbase::trim(w.get("myormaster").str())), r.myormaster);
    EXPECT_EQ(w.get("cancelled").boolean(), r.cancelled);
    return r;
  }
  xbase::WorkArea& plant(double recno) {
    xbase::WorkArea& p = data.area("plants");
    p.go(static_cast<uint32_t>(recno));
    return p;
  }
  std::string text(xbase::WorkArea& wa, const char* field) { return std::string(xbase::trim(wa.get(field).str())); }
  // The rows of `table` whose `field` holds `value` (deleted ones too).
  std::vector<uint32_t> rowsWith(const char* table, const char* field, double value) {
    xbase::DataSession s;
    xbase::WorkArea& wa = s.use(copy.path() / "data", table);
    std::vector<uint32_t> r;
    for (wa.goTop(); !wa.eof(); wa.skip())
      if (wa.get(field).num() == value) r.push_back(wa.recno());
    return r;
  }
  // Every file of the garden, by name, with its bytes.
  std::map<std::string, std::string> gardenFiles() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(copy.path() / "data")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[e.path().filename().string()] = bytes.str();
    }
    return files;
  }
  // The live rows of the user's `gendata` named `genus`.
  size_t generaNamed(const std::string& genus) {
    xbase::DataSession s;
    s.setDeletedHidden(true);
    xbase::WorkArea& g = s.use(copy.path() / "data", "gendata");
    size_t n = 0;
    for (g.goTop(); !g.eof(); g.skip()) n += text(g, "genus") == genus;
    return n;
  }
  // addFromMaster through the dispatcher; what reached the trap.
  std::vector<ui::TrapInput> trapped(double plantno) {
    xbase::WorkArea& m = data.area("mplants");
    m.setOrder("plantno");
    m.seek(Value::number(plantno), true);
    ui::Dispatcher dispatcher;
    std::vector<ui::TrapInput> in;
    dispatcher.install([&](const ui::TrapInput& t) { in.push_back(t); });
    dispatcher.run("addFromMaster", [&] { v6common::addFromMaster(vars, data, prompter, plantno, true); });
    return in;
  }
  void expectTablesSound() {
    for (const char* t : {"families", "gendata", "specdata", "plants"}) {
      testsupport::Ran r = run(std::string(XBASE_TOOL) + " check " + quote(copy.path() / "data" / (std::string(t) + ".dbf")));
      EXPECT_EQ(r.status, 0) << t << "\n" << r.out;
    }
  }

  static testsupport::TempDir* demo_;
  testsupport::TempDir copy{"mastercopy"};
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
  uint32_t plantsBefore = 0;
};
testsupport::TempDir* AddFromMaster::demo_ = nullptr;

TEST_F(AddFromMaster, TheSamePlantOfTheSameColourIsTheUsersOwn) {
  v6common::NuPlant r = add(kLasurstern);
  EXPECT_EQ(r.nuplantno, 21);
  EXPECT_EQ(r.myrecnum, 21);
  EXPECT_EQ(r.myormaster, "MY");
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(prompter.lastBox().lines, QStringList{"Found in MY database"});
  EXPECT_EQ(prompter.lastBox().icon, ui::Icon::Information);
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore);
  prompter.clear();
  EXPECT_EQ(add(kLasurstern, false).nuplantno, 21);
  EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(AddFromMaster, AColourTheUserLeftBlankMayBeTaken) {
  for (ui::Answer a : {ui::Answer::No, ui::Answer::Yes}) {
    prompter.clear();
    prompter.script(a);
    v6common::NuPlant r = add(kAcerGriseum);
    EXPECT_EQ(r.nuplantno, 16);
    ASSERT_EQ(prompter.boxes().size(), 1u);  // and no "Found" message after it
    const ui::Message& m = prompter.lastBox();
    EXPECT_EQ(m.title, "Confirmation required");
    EXPECT_EQ(m.icon, ui::Icon::Stop);
    EXPECT_EQ(m.defaultButton, ui::Answer::No);
    EXPECT_EQ(m.lines, (QStringList{"Found in my database", "", "Colour in MASTER database: CINNAMON BARK",
                                    "Colour is blank in MY database: ", "", "Change to this colour in MY database?"}));
    EXPECT_EQ(text(plant(16), "colour"), a == ui::Answer::Yes ? "Cinnamon bark" : "");
  }
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore);
}

TEST_F(AddFromMaster, AnotherColourIsTheUsersPlantOrANewOneOrNothing) {
  const QStringList first{"Found in my database", "", "Colour in MASTER database: SALMON PINK",
                          "Colour in MY database: COPPER PINK", "", "Use MY plant anyway?"};
  const QStringList second{"NEW Colour: Salmon Pink", "", "Add a NEW plant to MY database with this new colour?",
                           "(and use the NEW plant when added)"};
  // Mine anyway.
  prompter.script(ui::Answer::Yes);
  v6common::NuPlant r = add(kAlbertine);
  EXPECT_EQ(r.nuplantno, 119);
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].lines, first);

  // Neither.
  prompter.clear();
  prompter.script(ui::Answer::No);
  prompter.script(ui::Answer::No);
  r = add(kAlbertine);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.nuplantno, 0);
  ASSERT_EQ(prompter.boxes().size(), 2u);
  EXPECT_EQ(prompter.boxes()[1].lines, second);
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore);

  // A new one of the master's colour, in the genus and species the garden has.
  prompter.clear();
  prompter.script(ui::Answer::No);
  prompter.script(ui::Answer::Yes);
  const size_t speciesBefore = data.area("specdata").recCount();
  r = add(kAlbertine);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.myormaster, "MY");
  EXPECT_EQ(r.myrecnum, plantsBefore + 1);
  xbase::WorkArea& p = plant(r.myrecnum);
  EXPECT_EQ(p.get("plantno").num(), r.nuplantno);
  EXPECT_EQ(r.nuplantno, 275);  // one above the highest
  EXPECT_EQ(text(p, "cultivar"), "Albertine");
  EXPECT_EQ(text(p, "colour"), "Salmon pink");
  EXPECT_EQ(p.get("genuscd").num(), 2);
  EXPECT_EQ(p.get("speciescd").num(), 1);
  EXPECT_EQ(text(p, "familycd"), "I  2");
  EXPECT_EQ(p.get("divcd").num(), 0);
  EXPECT_EQ(data.area("specdata").recCount(), speciesBefore);  // species 1 of Rosa is there
  EXPECT_EQ(prompter.lastBox().lines, QStringList{"Plant has been added from Master database"});
  expectTablesSound();
}

TEST_F(AddFromMaster, ANewGenusGoesAboveBothHighestGenusCodes) {
  // The garden's genus list holds a genus without plants above the plants'.
  data.area("gendata").append({{"genuscd", Value::number(40)}, {"genus", Value::text("Wisteria")}});
  const size_t familiesBefore = data.area("families").recCount();
  v6common::NuPlant r = add(kPaeonia);
  xbase::WorkArea& p = plant(r.myrecnum);
  EXPECT_EQ(p.get("genuscd").num(), 41);
  EXPECT_EQ(text(p, "genus"), "Paeonia");
  EXPECT_EQ(p.get("speciescd").num(), 2);
  EXPECT_EQ(text(p, "group"), "");  // PERENNIAL is no plant type of the garden's
  EXPECT_EQ(p.get("height1").num(), 90);  // the plant's own size, not its species'
  // The plant type message came first, then the closing one.
  ASSERT_EQ(prompter.boxes().size(), 2u);
  EXPECT_EQ(prompter.boxes()[0].lines,
            (QStringList{"Plant Type for NEW plant is: PERENNIAL", "",
                         "This Plant Type was not found in your database and was not used", "",
                         "Please Edit manually to apply this new Plant Type",
                         "Alternatively, Edit and use one of your own Plant Types for this plant"}));

  // A new family, numbered next, of the suite's own.
  ASSERT_EQ(data.area("families").recCount(), familiesBefore + 1);
  xbase::WorkArea& f = data.area("families");
  f.goBottom();
  EXPECT_EQ(text(f, "family"), "Paeoniaceae");
  EXPECT_EQ(f.get("famno").num(), 7);
  EXPECT_EQ(text(f, "ucode"), "I");
  EXPECT_EQ(text(p, "familycd"), "I  7");

  // The genus and its species, with the master's texts and the species' sizes.
  std::vector<uint32_t> genus = rowsWith("gendata", "genuscd", 41);
  ASSERT_EQ(genus.size(), 1u);
  xbase::WorkArea& g = data.area("gendata");
  g.go(genus[0]);
  EXPECT_EQ(text(g, "genus"), "Paeonia");
  EXPECT_EQ(text(g, "familycd"), "I  7");
  EXPECT_EQ(g.get("genusrem").str(), "From the master database: Paeonia.");
  std::vector<uint32_t> species = rowsWith("specdata", "genuscd", 41);
  ASSERT_EQ(species.size(), 1u);
  xbase::WorkArea& sp = data.area("specdata");
  sp.go(species[0]);
  EXPECT_EQ(sp.get("speciescd").num(), 2);
  EXPECT_EQ(text(sp, "species"), "lactiflora");
  EXPECT_EQ(sp.get("height2").num(), 150);
  expectTablesSound();

  // The plants' highest genus code counts as well (a deleted plant's too).
  data.area("plants").append({{"plantno", Value::number(900)}, {"genuscd", Value::number(60)}, {"genus", Value::text("Zz")}});
  data.area("plants").deleteRecord();
  r = add(kCamellia);
  EXPECT_EQ(plant(r.myrecnum).get("genuscd").num(), 61);
  EXPECT_EQ(plant(r.myrecnum).get("plantno").num(), 901);
}

TEST_F(AddFromMaster, AFamilyTheGardenHasIsItsOwn) {
  const size_t familiesBefore = data.area("families").recCount();
  v6common::NuPlant r = add(kPotentilla);  // Rosaceae: "I  4" in the master, "I  2" here
  EXPECT_EQ(text(plant(r.myrecnum), "familycd"), "I  2");
  EXPECT_EQ(data.area("families").recCount(), familiesBefore);
}

TEST_F(AddFromMaster, ANewSpeciesOfAGenusTheGardenHas) {
  v6common::NuPlant r = add(kHydrangeaSerrata);
  xbase::WorkArea& p = plant(r.myrecnum);
  EXPECT_EQ(p.get("genuscd").num(), 6);
  EXPECT_EQ(p.get("speciescd").num(), 9);  // after the genus' last species code, 8
  EXPECT_EQ(p.get("height1").num(), 120);
  std::vector<uint32_t> species = rowsWith("specdata", "genuscd", 6);
  xbase::WorkArea& sp = data.area("specdata");
  sp.go(species.back());
  EXPECT_EQ(sp.get("speciescd").num(), 9);
  EXPECT_EQ(text(sp, "species"), "serrata");
  EXPECT_EQ(sp.get("height1").num(), 100);
  EXPECT_EQ(text(sp, "heightuom"), "cm");

  // Without species the genus' species 1 is used, and none is added.
  const size_t speciesBefore = data.area("specdata").recCount();
  r = add(kRebecca);
  EXPECT_EQ(plant(r.myrecnum).get("genuscd").num(), 1);
  EXPECT_EQ(plant(r.myrecnum).get("speciescd").num(), 1);
  EXPECT_EQ(data.area("specdata").recCount(), speciesBefore);
  expectTablesSound();
}

TEST_F(AddFromMaster, WithoutAMasterOrItsPlantNothingIsAdded) {
  // Standing on no master plant (the look-up of 999 failed).
  v6common::NuPlant r = add(999);
  EXPECT_EQ(r.nuplantno, 0);
  EXPECT_EQ(r.myormaster, "");
  EXPECT_EQ(prompter.lastBox().title, "Warning");
  EXPECT_EQ(prompter.lastBox().lines, QStringList{"Error: MPLANTS record not found"});

  v6common::closeMaster(vars, data);
  prompter.clear();
  r = v6common::addFromMaster(vars, data, prompter, kPaeonia, true);
  EXPECT_EQ(r.nuplantno, 0);
  EXPECT_EQ(prompter.lastBox().title, "Information");
  EXPECT_EQ(prompter.lastBox().icon, ui::Icon::Question);
  EXPECT_EQ(prompter.lastBox().lines, (QStringList{"Master database is not open", "",
                                                   "If you do not have a Master database, please contact help@example.org"}));
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore);
}

// An independent reader finds the copied plant and its genus as written.
TEST_F(AddFromMaster, AnotherReaderSeesTheNewRows) {
  v6common::NuPlant r = add(kCamellia);
  const std::string script =
      "import sys\nfrom dbfread import DBF\n"
      "p = [x for x in DBF(sys.argv[1] + \"/plants.dbf\") if x[\"PLANTNO\"] == int(sys.argv[2])][0]\n"
      "g = [x for x in DBF(sys.argv[1] + \"/gendata.dbf\") if x[\"GENUSCD\"] == p[\"GENUSCD\"]][0]\n"
      "print(p[\"GENUS\"].strip(), p[\"CULTIVAR\"].strip(), g[\"GENUS\"].strip(), g[\"FAMILYCD\"], p[\"FAMILYCD\"])\n";
  testsupport::Ran out = run("/usr/bin/python3 -c " + quote(script) + " " + quote(copy.path() / "data") + " " +
                             std::to_string(static_cast<int>(r.nuplantno)));
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out, "Camellia Debutante Camellia I  7 I  7\n");
}

// Camellia needs a family, a genus, a species and the plant. A file-size
// limit that only the plant's record meets (in a child process, with the
// signal ignored as the program does) fails the copy at its last write:
// the garden is then byte for byte as it was, and a retry adds one genus.
TEST_F(AddFromMaster, AFailedCopyLeavesTheGardenAsItWas) {
  const auto before = gardenFiles();
  const uint64_t limit = fs::file_size(copy.path() / "data" / "plants.dbf");
  for (const auto& [name, bytes] : before) {
    if (name == "plants.dbf") continue;
    ASSERT_LT(bytes.size() + 8192, limit) << name << " would meet the limit first";
  }
  pid_t child = testsupport::spawn([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit");
    std::vector<ui::TrapInput> in = trapped(kCamellia);
    if (in.size() != 1) throw std::runtime_error("trapped " + std::to_string(in.size()));
    if (in[0].errnum != xbase::kErrorWriting || in[0].statement != "INSERT INTO plants")
      throw std::runtime_error("error " + std::to_string(in[0].errnum) + " in " + in[0].statement.toStdString());
  });
  ASSERT_EQ(testsupport::reap(child), 0);
  EXPECT_TRUE(gardenFiles() == before);
  EXPECT_EQ(generaNamed("Camellia"), 0u);

  v6common::NuPlant r = add(kCamellia);
  EXPECT_EQ(text(plant(r.myrecnum), "genus"), "Camellia");
  EXPECT_EQ(generaNamed("Camellia"), 1u);
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore + 1);
  expectTablesSound();
}

// A read-only plants table is found before anything is written.
TEST_F(AddFromMaster, AReadOnlyTableIsFoundBeforeAnyWrite) {
  const auto before = gardenFiles();
  data.close("plants");
  data.use(copy.path() / "data", "plants", "plants", {.readOnly = true});
  std::vector<ui::TrapInput> in = trapped(kCamellia);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].errnum, xbase::kReadOnlyMedia);
  EXPECT_NE(in[0].message.toStdString().find("plants.dbf"), std::string::npos) << in[0].message.toStdString();
  EXPECT_TRUE(gardenFiles() == before);

  // Its colour cannot be changed either: the error names that change.
  prompter.clear();
  prompter.script(ui::Answer::Yes);
  in = trapped(kAcerGriseum);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].errnum, xbase::kReadOnlyMedia);
  EXPECT_EQ(in[0].statement, "REPLACE colour IN plants");
  EXPECT_TRUE(gardenFiles() == before);

  data.close("plants");
  data.use(copy.path() / "data", "plants");
  add(kCamellia);
  EXPECT_EQ(generaNamed("Camellia"), 1u);
  expectTablesSound();
}

// A master in the Central European codepage, the garden in the Western
// one: "ř" and "ť" have no place in the garden's tables.
TEST_F(AddFromMaster, LettersTheGardenCannotHoldAreAskedAbout) {
  const fs::path master = copy.path() / "master1250";
  fs::copy(data.area("mplants").table().path().parent_path(), master, fs::copy_options::recursive);
  v6common::closeMaster(vars, data);
  for (const auto& e : fs::directory_iterator(master)) {
    if (xbase::lower(e.path().extension().string()) != ".dbf") continue;
    std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(29);
    f.put(static_cast<char>(0xC8));  // codepage 1250
  }
  {
    xbase::DataSession s;
    xbase::WorkArea& mp = s.use(master, "plants");
    for (auto [no, cultivar] : {std::pair{501.0, "Dvořák"}, {502.0, "Dvoťák"}})
      mp.append({{"plantno", Value::number(no)}, {"genuscd", Value::number(1)}, {"speciescd", Value::number(1)},
                 {"genus", Value::text("Clematis")}, {"cultivar", Value::text(cultivar)},
                 {"familycd", Value::text("I  1")}});
  }
  v6common::openMasterTables(vars, data, master);
  const auto before = gardenFiles();
  const QStringList asked{"MY database cannot store these letters: ř", "", "In: Dvořák", "",
                          "Store each of them as \"?\" in MY database?"};

  prompter.script(ui::Answer::No);
  v6common::NuPlant r = add(501);
  EXPECT_TRUE(r.cancelled);
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.lastBox().lines, asked);
  EXPECT_EQ(prompter.lastBox().defaultButton, ui::Answer::No);
  EXPECT_TRUE(gardenFiles() == before);

  prompter.clear();
  prompter.script(ui::Answer::Yes);
  r = add(501);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(text(plant(r.myrecnum), "cultivar"), "Dvo?ák");

  // The stored "?" is no "ť": the second plant is not taken for the first.
  prompter.clear();
  prompter.script(ui::Answer::No);
  r = add(502);
  EXPECT_TRUE(r.cancelled);
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.lastBox().lines[0], "MY database cannot store these letters: ť");
  EXPECT_EQ(data.area("plants").recCount(), plantsBefore + 1);

  // Nor is a plant whose collector lost a letter the user's of "?".
  {
    xbase::DataSession s;
    xbase::WorkArea& mp = s.use(master, "plants");
    for (auto [no, collector] : {std::pair{503.0, "Kuře 1"}, {504.0, "Kuťe 1"}})
      mp.append({{"plantno", Value::number(no)}, {"genuscd", Value::number(1)}, {"speciescd", Value::number(1)},
                 {"genus", Value::text("Clematis")}, {"cultivar", Value::text("Lasurstern")},
                 {"collector", Value::text(collector)}, {"familycd", Value::text("I  1")}});
  }
  prompter.clear();
  prompter.script(ui::Answer::Yes);
  r = add(503);
  ASSERT_FALSE(r.cancelled);
  EXPECT_EQ(text(plant(r.myrecnum), "collector"), "Ku?e 1");
  prompter.clear();
  prompter.script(ui::Answer::No);
  EXPECT_TRUE(add(504).cancelled);
  EXPECT_EQ(prompter.boxes().size(), 1u);  // the letters' question, no "Found"
}

}  // namespace
