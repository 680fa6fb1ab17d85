// The release level of a database folder: the ladder of fields and files,
// the tables closed afterwards, nothing written, and the level printed by
// kr619 --database-version.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "common/krprocs/whatver.h"
#include "data/demo/demo.h"
#include "data/layouts/layouts.h"
#include "session/store.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

using namespace data::layout;
using xbase::Value;

namespace {

namespace fs = std::filesystem;

// The defaults describe a folder at level 6. A case switches off or changes only what it is about.
struct Folder {
  bool subspecies = true, v3dbfname = true, ugskip = true, sebits = true, userfont = true;
  std::string tagname = "6";
};

// Builds the tables with just the fields and files that f asks for. The session s is local, so its
// tables are closed on return and the caller opens them afresh.
void make(const fs::path& dir, const Folder& f) {
  fs::create_directories(dir);
  std::vector<xbase::FieldSpec> dbflog{C("dbfname", 10), C("tagname", 10)};
  if (f.v3dbfname) dbflog.push_back(C("v3dbfname", 10));
  if (f.ugskip) dbflog.push_back(L("ugskip"));
  std::vector<xbase::FieldSpec> parametr{C("sysissue", 4)};
  if (f.userfont) parametr.push_back(C("USERFONT", 40));
  std::vector<xbase::FieldSpec> plants{N("plantno", 6)};
  if (f.subspecies) plants.push_back(C("subspecies", 30));
  data::createTable(dir, table("dbflog", data::FolderKind::Data, dbflog));
  data::createTable(dir, table("parametr", data::FolderKind::Data, parametr));
  data::createTable(dir, table("plants", data::FolderKind::Data, plants));
  // SEBITS gets one filler field and no rows, so its presence is all a case can vary.
  if (f.sebits) data::createTable(dir, table("SEBITS", data::FolderKind::Data, {C("x", 1)}));
  xbase::DataSession s;
  // The tag is stored between blanks, as " 6 ", so whatVer must trim it before comparing.
  s.use(dir, "dbflog").append({{"tagname", Value::text(" " + f.tagname + " ")}});
  s.use(dir, "parametr").append({{"sysissue", Value::text("HV6")}});
}

}  // namespace

// A missing rung stops the climb even when later ones are met: without USERFONT, tag 6 gives 4 and
// not 5. Tag 56 gives 4 as well, so the tag is compared whole.
TEST(WhatVer, TheLadder) {
  struct Case {
    const char* what;
    Folder folder;
    bool stpath;
    int level;
  } cases[] = {
      {"no SUBSPECIES", {.subspecies = false}, true, 0},
      {"no V3DBFNAME", {.v3dbfname = false}, true, 2},
      {"V3DBFNAME without UGSKIP", {.ugskip = false}, true, 3},
      {"no stpath", {}, false, 4},
      {"no SEBITS", {.sebits = false, .tagname = "5"}, true, 4},
      {"tag 5", {.tagname = "5"}, true, 5},
      {"tag 6 with USERFONT", {}, true, 6},
      {"tag 6 without USERFONT", {.userfont = false}, true, 4},
      {"tag 56 is not a prefix match", {.tagname = "56"}, true, 4},
  };
  testsupport::TempDir root("whatver");
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own numbered folder, so no table of an earlier case can lift the level of
    // a later one.
    fs::path dir = root.path() / std::to_string(n++);
    make(dir, c.folder);
    session::Store vars;
    // The Store is new for each case, so stpath is truly undefined in the case that leaves it out.
    if (c.stpath) vars.set("stpath", "");
    xbase::DataSession data;
    krprocs::whatVer(vars, data, dir);
    EXPECT_EQ(vars.num("dbversion"), c.level) << c.what;
    // The field is four characters wide, so HV6 comes back with its padding blank.
    EXPECT_EQ(vars.text("sysissue"), "HV6 ") << c.what;
    for (const char* alias : {"pdbflog", "pparametr", "pplants"}) EXPECT_FALSE(data.used(alias)) << c.what;
  }
}

TEST(WhatVer, MissingTableRaisesAndLeavesNothingOpen) {
  testsupport::TempDir root("whatver");
  make(root.path(), {});
  // Only plants is missing. Tables opened before the error must be closed again on the way out, as
  // the checks after the catch demand.
  fs::remove(root.path() / "plants.dbf");
  session::Store vars;
  xbase::DataSession data;
  try {
    krprocs::whatVer(vars, data, root.path());
    FAIL() << "no error";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.code(), 1);
  }
  EXPECT_FALSE(data.used("pdbflog"));
  EXPECT_FALSE(data.used("pparametr"));
}

TEST(WhatVer, PrintedByTheProgramWithoutChangingTheFolder) {
  testsupport::TempDir root("whatver");
  make(root.path(), {.tagname = "5"});
  // The time is taken after make() has finished writing, so a later difference could only come
  // from the program's run.
  auto stamp = fs::last_write_time(root.path() / "dbflog.dbf");
  QProcess p;
  p.start(KR619_BIN, {"--database-version", QString::fromStdString(root.path().string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(p.readAllStandardOutput().trimmed(), "5");
  EXPECT_EQ(fs::last_write_time(root.path() / "dbflog.dbf"), stamp);

  // The same QProcess can be started again because its first run has finished. A folder that does
  // not exist must end in exit code 2, with the error on standard error.
  p.start(KR619_BIN, {"--database-version", QString::fromStdString((root.path() / "none").string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(p.readAllStandardError().contains("error 1"));
}

// Ties the demo's tables to the ladder: they must have the field, file and tag of each rung.
// stpath is set first, since the level would otherwise stop at 4.
TEST(WhatVer, TheDemoIsAtTheCurrentLevel) {
  testsupport::TempDir root("whatver");
  data::DemoFolders demo = data::makeDemo(root.path());
  session::Store vars;
  vars.set("stpath", "");
  xbase::DataSession data;
  krprocs::whatVer(vars, data, demo.data);
  EXPECT_EQ(vars.num("dbversion"), 6);
}
