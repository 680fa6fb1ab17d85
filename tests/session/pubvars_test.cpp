#include "session/pubvars.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "xbase/testutil.h"

namespace {

using session::Store;
using session::Value;
using xbase::FieldSpec;

class PubVars : public ::testing::Test {
 protected:
  // `plants` with the fields the name work texts share, and a memo.
  xbase::WorkArea& makePlants(bool withRecord) {
    xbase::WorkArea& p = data.createTable(dir / "plants.dbf",
                                          {{"plantno", 'N', 10},
                                           {"genus", 'C', 20},
                                           {"collector", 'C', 20},
                                           {"oddname", 'C', 20},
                                           {"sspcode", 'C', 2},
                                           {"agm", 'L'},
                                           {"planted", 'D'},
                                           {"plantnotes", 'M'}},
                                          "plants");
    if (withRecord)
      p.append({{"plantno", xbase::Value::number(42)},
                {"genus", xbase::Value::text("Rosa")},
                {"collector", xbase::Value::text("Wilson")},
                {"oddname", xbase::Value::text("odd")},
                {"sspcode", xbase::Value::text("v")},
                {"agm", xbase::Value::logical(true)},
                {"planted", xbase::Value::date(2459000)},
                {"plantnotes", xbase::Value::text("a memo")}});
    return p;
  }
  xbase::WorkArea& makeConfig(std::vector<FieldSpec> extra = {}) {
    std::vector<FieldSpec> fields = {{"uomsystem", 'C', 1}, {"confnotes", 'M'}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    xbase::WorkArea& c = data.createTable(dir / "grconfig.dbf", fields, "grconfig");
    c.append({{"uomsystem", xbase::Value::text("M")}, {"confnotes", xbase::Value::text("kept out")}});
    return c;
  }
  testutil::TempDir dir;
  xbase::DataSession data;
  Store store;
};

TEST_F(PubVars, StartValues) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  struct Case {
    const char* name;
    Value value;
  } cases[] = {
      {"initno", 999999999},  {"initchar", "x"},   {"callcode", std::string(10, ' ')},
      {"grindx", 1},          {"areaindx", 1},     {"mainpthsx", 1},
      {"maingrx", 1},         {"pathxname", ""},   {"pathinuse", ""},
      {"hybridg", ""},        {"hybridsp", ""},    {"dbtype", "HV"},
      {"dbversion", 6},       {"drvletter", "c"},  {"ftext", ""},
      {"npubvar1", 0},        {"npubvar4", 0},     {"batchno", 0},
      {"areadesc", ""},       {"abrdesc", ""},     {"res86", true},
      {"uom", "F"},           {"directedit", false}, {"hvreadonly", false},
      {"linesep", false},     {"widthratio", false}, {"rowspace", false},
      {"heighttxt", ""},      {"flowertxt", ""},   {"coauflag", ""},
      {"mplantno", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(store.exists(c.name)) << c.name;
    EXPECT_EQ(store.get(c.name), c.value) << c.name << " holds " << store.get(c.name).debugString();
  }
  EXPECT_EQ(store.array("gso").rows(), 1u);
  EXPECT_EQ(store.array("fils").cols(), 2u);
  for (const char* name : {"gr", "area", "plts", "pths", "prfs", "athumbs"}) {
    const session::Array& a = store.array(name);
    EXPECT_EQ(a.size(), 1u) << name;
    EXPECT_EQ(a(1), Value(false)) << name;
  }
  std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ(store.text("defdir43"), here.string());
}

TEST_F(PubVars, CurrentFolderAtTheRootKeepsItsSeparator) {
  makePlants(true);
  makeConfig();
  std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path("/");
  session::setpubvars(store, data);
  std::filesystem::current_path(was);
  EXPECT_EQ(store.text("defdir43"), "/");
}

TEST_F(PubVars, CopiesThePlantAndTheConfiguration) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  EXPECT_EQ(store.num("plantno"), 42.0);
  EXPECT_EQ(store.text("genus"), "Rosa" + std::string(16, ' '));
  EXPECT_EQ(store.text("sspcode"), "v ");
  EXPECT_TRUE(store.logical("agm"));
  EXPECT_EQ(store.date("planted"), 2459000);
  EXPECT_EQ(store.text("plantnotes"), "a memo");
  // Work fields start empty whatever the plant holds.
  EXPECT_EQ(store.text("collector"), "");
  EXPECT_EQ(store.text("oddname"), "");
  EXPECT_EQ(store.text("uomsystem"), "M");
  EXPECT_EQ(store.get("confnotes"), Value(false));
}

TEST_F(PubVars, EmptyPlantsGiveEmptyValues) {
  makePlants(false).goTop();
  makeConfig();
  session::setpubvars(store, data);
  EXPECT_EQ(store.get("plantno"), Value(0));
  EXPECT_EQ(store.get("genus"), Value(std::string(20, ' ')));
  EXPECT_EQ(store.get("sspcode"), Value("  "));
  EXPECT_EQ(store.get("agm"), Value(false));
  EXPECT_EQ(store.get("planted"), Value::date(0));
  EXPECT_EQ(store.get("plantnotes"), Value(""));
}

TEST_F(PubVars, ConfigurationDefaultsOnlyWithoutLogpots) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  EXPECT_FALSE(store.logical("logpots"));
  EXPECT_TRUE(store.logical("picdupwarn"));
  for (const char* name : {"pictaker", "sebit1", "sebit2", "strtfolder"}) EXPECT_EQ(store.get(name), Value("")) << name;
}

TEST_F(PubVars, ConfigurationFieldLogpotsKeepsTheTableValues) {
  makePlants(true);
  xbase::WorkArea& c = makeConfig({{"logpots", 'L'}, {"picdupwarn", 'L'}});
  c.replace({{"logpots", xbase::Value::logical(true)}, {"picdupwarn", xbase::Value::logical(false)}});
  session::setpubvars(store, data);
  EXPECT_TRUE(store.logical("logpots"));
  EXPECT_FALSE(store.logical("picdupwarn"));
  EXPECT_FALSE(store.exists("pictaker"));
}

TEST_F(PubVars, HostLogpotsKeepsTheDefaultsAway) {
  makePlants(true);
  makeConfig();
  store.set("logpots", true);
  session::setpubvars(store, data);
  EXPECT_TRUE(store.logical("logpots"));
  EXPECT_FALSE(store.exists("picdupwarn"));
}

TEST_F(PubVars, HostVariablesAreAssignedNotCreated) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  EXPECT_FALSE(store.exists("newerror"));
  EXPECT_FALSE(store.exists("statmesage"));

  Store host;
  host.set("newerror", false);
  host.set("statmesage", "old");
  session::setpubvars(host, data);
  EXPECT_TRUE(host.logical("newerror"));
  EXPECT_EQ(host.text("statmesage"), "");
}

TEST_F(PubVars, ReleaseLeavesTheUnlistedVariables) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  for (const char* name : {"s50dispx", "oname", "grx"}) store.set(name, 1);
  session::relpubvars(store, data);
  for (const char* name : {"adding", "gr", "area", "tlkset", "grindx", "pusedx", "picftype", "familycd", "hybridsp",
                           "costorsell", "spcy", "newgr", "goon", "pubvar3", "npubvar4", "info", "abrdesc", "onep",
                           "divs", "prfs", "uom", "usehide", "s50dispx", "oname", "grx",
                           // fields of the open tables
                           "plantno", "genus", "collector", "oddname", "agm", "sspcode", "plantnotes", "uomsystem",
                           "confnotes"})
    EXPECT_FALSE(store.exists(name)) << name;
  for (const char* name : {"widthratio", "callcode", "initno", "initchar", "hvreadonly", "gso", "pathxname", "pathnm",
                           "dbtype", "dbversion", "heighttxt", "mplantno", "synonym", "hasdivs", "ftext", "divdesc",
                           "batchno", "directedit", "res86", "athumbs", "ih", "rowspace", "defdir43", "logpots",
                           "picdupwarn", "strtfolder"})
    EXPECT_TRUE(store.exists(name)) << name;
}

TEST_F(PubVars, FieldVariablesStayWhenTheirTableIsClosed) {
  makePlants(true);
  makeConfig();
  session::setpubvars(store, data);
  data.close("plants");
  session::relpubvars(store, data);
  for (const char* name : {"plantno", "genus", "collector", "oddname", "agm", "sspcode"})
    EXPECT_TRUE(store.exists(name)) << name;
  EXPECT_FALSE(store.exists("uomsystem"));
}

}  // namespace
