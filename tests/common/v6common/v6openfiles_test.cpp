// Opening the whole garden database: the tables and their orders, the
// detections, the configuration record, the pick lists, and a missing table
// reported to the error trap with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/v6common/database/v6openfiles.h"
#include "data/demo/demo.h"
#include "data/layouts/layouts.h"
#include "session/pubvars.h"
#include "session/store.h"
#include "support/garden.h"
#include "support/tempdir.h"
#include "ui/dispatcher.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using xbase::Value;

namespace {

const char* const kOpened[] = {
    "families", "plants",   "synonyms", "batches",  "specimen", "specstyl", "spechist", "origins",  "grconfig",
    "parametr", "gardener", "gnareas",  "gardens",  "picheads", "picdets",  "photogrs", "locatns",  "paths",
    "gardpics", "plantpic", "WPheds",   "WPagDets", "WPdets",   "WPurls",   "WPfoldrs", "wsGApics", "wsPlpics",
    "genstru",  "gendata",  "specdata", "conds",    "condclas", "prefs",    "plprefs",  "cultures", "careplan",
    "cultdata", "conddata", "artsourc", "articles", "artpindx", "artap1",   "artap2",   "artcats",  "artTOPS",
    "catalogs", "ssptypes", "tasks",    "taskheds", "taskdats", "tasktodo", "taskbtch", "spevents", "SPREVENS",
    "SPREES",   "revucds",  "revudivs", "Reviews",  "photoset", "labldata", "labelcds", "clipbord"};

// The session as a program has it before it opens the database: the host's
// folders and the program's own variables.
void prepare(session::Store& vars, const fs::path& dataDir, const fs::path& programDir) {
  vars.set("fipath", dataDir.string() + "/");
  vars.set("progspath", programDir.string());
  xbase::DataSession s;
  s.use(dataDir, "plants");
  s.use(dataDir, "grconfig");
  session::setpubvars(vars, s);
}

std::string text(const session::Array& a, size_t row, size_t col = 1) {
  return std::string(xbase::trimRight(a(row, col).text()));
}

class OnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir("v6demo");
    folders_ = new data::DemoFolders(data::makeDemo(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete folders_;
    delete dir_;
  }
  void SetUp() override {
    prepare(vars, folders_->data, folders_->program);
    data.setDeletedHidden(true);
  }
  static testsupport::TempDir* dir_;
  static data::DemoFolders* folders_;
  session::Store vars;
  xbase::DataSession data;
};
testsupport::TempDir* OnDemo::dir_ = nullptr;
data::DemoFolders* OnDemo::folders_ = nullptr;

TEST_F(OnDemo, OpensEveryTableWithItsOrder) {
  v6common::V6openfiles(vars, data);
  std::set<std::string> open;
  for (const std::string& a : data.aliases()) open.insert(a);
  std::set<std::string> want;
  for (const char* t : kOpened) want.insert(xbase::upper(t));
  EXPECT_EQ(open, want);  // not plantgrp, phototyp, pots or styles
  EXPECT_EQ(data.area("origins").order(), "ORIGINDE");
  EXPECT_EQ(data.area("gardener").order(), "NAME");
  EXPECT_EQ(data.area("gnareas").order(), "GRXSEQ");  // the area list's order, once it is built
  EXPECT_EQ(data.area("ssptypes").order(), "SSPCODE");
  EXPECT_EQ(data.area("photoset").order(), "PHOTOSETID");
  EXPECT_EQ(data.area("parametr").table().path().parent_path(), folders_->program);
  EXPECT_EQ(data.area("clipbord").table().path().parent_path(), folders_->program);
  EXPECT_EQ(data.area("plants").table().path().parent_path(), folders_->data);
}

TEST_F(OnDemo, SetsTheSentinelsDetectionsAndConfiguration) {
  v6common::V6openfiles(vars, data);
  EXPECT_EQ(vars.text("initchar"), "xxxxxxxxxxxxxx");
  EXPECT_EQ(vars.num("initno"), 99999999999.0);
  EXPECT_EQ(vars.text("src"), vars.text("fipath"));
  for (const char* f : {"fieldpic", "hasseq", "hybgfield", "hybspfield", "hascondseq", "newfiles"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(vars.logical(f));
  }
  EXPECT_FALSE(vars.logical("hvreadonly"));
  EXPECT_FALSE(vars.logical("hassspindx"));
  EXPECT_EQ(std::string(xbase::trimRight(vars.text("gardenname"))), "Demonstration garden");
  EXPECT_TRUE(vars.logical("main"));
  for (const char* n : {"newaindx", "deptindx", "usrsindx", "itmsindx"}) EXPECT_EQ(vars.num(n), 0) << n;
  for (const char* n : {"grx", "newgr", "ngrindx", "vwmode"}) EXPECT_EQ(vars.num(n), 1) << n;
  EXPECT_EQ(vars.text("lastlocn"), "");
}

TEST_F(OnDemo, BuildsThePickLists) {
  v6common::V6openfiles(vars, data);
  // Subspecies types with a full stop, by text, "None of these" last.
  const session::Array& ssp = vars.array("ssp");
  std::vector<std::string> types;
  for (size_t r = 1; r <= ssp.rows(); ++r) types.push_back(ssp(r, 1).text());
  EXPECT_EQ(types, (std::vector<std::string>{"Group.", "Trade designation.", "f.", "subsp.", "var.", "None of these"}));
  EXPECT_EQ(ssp(ssp.rows(), 2).text(), "z");
  EXPECT_EQ(text(ssp, 4, 2), "S");

  const session::Array& picset = vars.array("picset");
  const session::Array& tlkset = vars.array("tlkset");
  ASSERT_EQ(picset.rows(), 3u);
  EXPECT_EQ(picset(1, 1).text(), "Undefined");
  EXPECT_EQ(picset(1, 2).num(), 0);
  EXPECT_EQ(text(picset, 2), "Garden through the year");
  EXPECT_EQ(text(picset, 3), "Rose bed 2023");
  ASSERT_EQ(tlkset.rows(), 3u);
  EXPECT_EQ(text(tlkset, 2), "Clematis for every month");
  EXPECT_EQ(tlkset(2, 2).num(), 3);

  // Gardeners of profile B or G, the main one chosen, and her areas.
  const session::Array& gr = vars.array("gr");
  EXPECT_EQ(gr(static_cast<size_t>(vars.num("grindx")), 2).num(), 1);
  EXPECT_EQ(gr(static_cast<size_t>(vars.num("grindx")), 1).text(), "Anna Gardener, Rosebank, Hilltown");
  const session::Array& area = vars.array("area");
  EXPECT_EQ(area.rows(), 7u);
  EXPECT_EQ(vars.num("areaindx"), 2);  // the first area that is not a heading
  EXPECT_EQ(vars.array("newa")(1, 2).text(), "None");
  EXPECT_EQ(vars.array("plts")(1, 1).text(), "None");

  const session::Array& grps = vars.array("grps");
  ASSERT_EQ(grps.rows(), 3u);
  EXPECT_EQ(text(grps, 1), "Climbers");
  EXPECT_EQ(text(grps, 1, 2), "CLIMBER");

  const session::Array& ftyp = vars.array("ftyp");
  ASSERT_EQ(ftyp.rows(), 3u);
  EXPECT_EQ(ftyp(1).text(), "JPG");
  EXPECT_EQ(vars.num("mainftypx"), 1);
  EXPECT_EQ(vars.num("ftypx"), 1);
}

// A data folder of empty tables with the rows each case needs.
class OnGarden : public ::testing::Test {
 protected:
  void SetUp() override {
    data.setDeletedHidden(true);
    fs::remove(g.programDir() / "clipbord.dbf");
    fs::remove(g.programDir() / "clipbord.cdx");
  }
  void open() {
    prepare(vars, g.dataDir(), g.programDir());
    v6common::V6openfiles(vars, data);
  }
  void config(const char* opmode, bool main, const char* name, bool logpots = false) {
    g.add("grconfig", {{"opmode", Value::text(opmode)}, {"main", Value::logical(main)},
                       {"gardenname", Value::text(name)}, {"logpots", Value::logical(logpots)}});
  }
  testsupport::Garden g;
  session::Store vars;
  xbase::DataSession data;
};

TEST_F(OnGarden, WithoutSubspeciesTypesTheListSaysNotFound) {
  for (const char* ext : {".dbf", ".cdx"}) fs::remove(g.dataDir() / (std::string("ssptypes") + ext));
  open();
  EXPECT_FALSE(vars.logical("newfiles"));
  EXPECT_FALSE(data.used("ssptypes"));
  const session::Array& ssp = vars.array("ssp");
  ASSERT_EQ(ssp.rows(), 1u);
  EXPECT_EQ(ssp(1, 1).text(), "N/F");
  EXPECT_EQ(ssp(1, 2).text(), "");
}

TEST_F(OnGarden, EmptyTablesGiveThePlaceholderRows) {
  open();
  EXPECT_TRUE(vars.logical("newfiles"));
  const session::Array& ssp = vars.array("ssp");
  ASSERT_EQ(ssp.rows(), 1u);
  EXPECT_EQ(ssp(1, 1).text(), "None of these");
  const session::Array& grps = vars.array("grps");
  ASSERT_EQ(grps.rows(), 1u);
  EXPECT_EQ(grps(1, 1).text(), "None");
  EXPECT_EQ(grps(1, 2).text(), "xxxxxxxxxxxxxx");
  EXPECT_EQ(vars.array("gr")(1, 2).num(), 99999999999.0);
  EXPECT_EQ(vars.array("area")(1, 1).text(), "None");
  EXPECT_EQ(vars.num("areaindx"), 1);
  EXPECT_EQ(vars.num("ftypx"), 1);
  EXPECT_EQ(data.area("gnareas").order(), "GRXACD");  // as opened: no gardener, no area list
  // The clipboard table is made where it was missing, with its tag.
  EXPECT_TRUE(data::tableExists(g.programDir(), "clipbord"));
  EXPECT_EQ(data.area("clipbord").tagNames(), std::vector<std::string>{"ANOXDREC"});
}

TEST_F(OnGarden, AConfigurationWithoutAMainRecordGetsItsFirstOneMarked) {
  config("TRIAL", false, "Second in order");
  config("BASIC", false, "First in order");
  open();
  EXPECT_EQ(std::string(xbase::trimRight(vars.text("gardenname"))), "First in order");
  xbase::DataSession s;
  xbase::WorkArea& cfg = s.use(g.dataDir(), "grconfig");
  cfg.goTop();
  EXPECT_FALSE(cfg.get("main").boolean());
  cfg.skip();
  EXPECT_TRUE(cfg.get("main").boolean());
}

TEST_F(OnGarden, TheMarkedConfigurationIsUsed) {
  config("BASIC", false, "Not this one", true);
  config("TRIAL", true, "The main one", false);
  open();
  EXPECT_EQ(std::string(xbase::trimRight(vars.text("gardenname"))), "The main one");
  EXPECT_FALSE(vars.logical("logpots"));
}

TEST_F(OnGarden, PotsAndStylesOnlyWhenPotsAreLogged) {
  open();
  EXPECT_FALSE(data.used("pots"));
  EXPECT_FALSE(data.used("styles"));
  data.closeAll();
  vars.set("logpots", true);
  v6common::V6openfiles(vars, data);
  EXPECT_TRUE(data.used("pots"));
  EXPECT_TRUE(data.used("styles"));
}

TEST_F(OnGarden, FieldAndTagDetections) {
  {
    xbase::DataSession s;
    xbase::WorkArea& plants = s.use(g.dataDir(), "plants", "", {true});
    plants.index()->createTag("subspecies", "Upper( subspecies )", "", {});
    // An older picture table whose picture field stands among its first three.
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) fs::remove(g.dataDir() / (std::string("picheads") + ext));
    s.createTable(g.dataDir() / "picheads.dbf", {{"picno", 'N', 8}, {"strpic", 'M', 4}, {"picfname", 'C', 60}});
  }
  // A plants table that can only be read (here opened so beforehand).
  data.use(g.dataDir(), "plants", "", {false, true});
  open();
  EXPECT_TRUE(vars.logical("hassspindx"));
  EXPECT_FALSE(vars.logical("fieldpic"));
  EXPECT_TRUE(vars.logical("hvreadonly"));
}

TEST_F(OnGarden, AMissingTableReachesTheErrorTrapWithItsName) {
  fs::remove(g.dataDir() / "gardpics.dbf");
  prepare(vars, g.dataDir(), g.programDir());
  ui::Dispatcher dispatcher;
  std::vector<ui::TrapInput> trapped;
  dispatcher.install([&](const ui::TrapInput& in) { trapped.push_back(in); });
  EXPECT_FALSE(dispatcher.run("V6openfiles", [&] { v6common::V6openfiles(vars, data); }));
  ASSERT_EQ(trapped.size(), 1u);
  EXPECT_EQ(trapped[0].errnum, xbase::kFileNotFound);
  EXPECT_NE(trapped[0].message.toStdString().find("gardpics.dbf"), std::string::npos) << trapped[0].message.toStdString();
  EXPECT_EQ(trapped[0].statement, "USE gardpics SHARED");
  EXPECT_TRUE(data.used("plantpic") == false && data.used("paths"));  // opened up to the missing one
}

}  // namespace
