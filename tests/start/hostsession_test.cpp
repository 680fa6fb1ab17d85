// The host's lists as the program's routines read them: the drive list of
// its own four columns and the master list of its three from the start, the
// drives filled in when a routine first needs one.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/v6common/photos/photofolders.h"
#include "session/store.h"
#include "start/hostsession.h"
#include "support/fakevolumes.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

using xbase::Value;

TEST(HostSession, TheListsHaveTheirShapesAndDrivesAreFilledWhenOneIsNeeded) {
  testsupport::Garden garden;
  testsupport::TempDir stick("stick");
  testsupport::FakeVolumes volumes({port::Drive{'C', port::kFixed, 0x11111111u, "/", ""},
                                    port::Drive{'F', port::kRemovable, 0xABCD0001u, stick.path().string(), ""}});
  session::Store vars;
  start::applyHostVars(vars, start::defaultHostVars(), {garden.dataDir(), garden.programDir(), false});

  // Letter, type code, serial and disk name, of the kinds the drive list holds.
  const session::Array& declared = vars.array("drvs");
  ASSERT_EQ(declared.cols(), 4u);
  ASSERT_EQ(declared.rows(), 1u);
  EXPECT_TRUE(declared(1, 1).isText());
  EXPECT_EQ(declared(1, 1).text(), "");  // no drive known yet
  EXPECT_TRUE(declared(1, 2).isNumber());
  EXPECT_TRUE(declared(1, 3).isText());
  EXPECT_TRUE(declared(1, 4).isText());
  // The master databases: short name, serial and the main-master flag.
  const session::Array& mdbs = vars.array("mdbs");
  ASSERT_EQ(mdbs.cols(), 3u);
  EXPECT_TRUE(mdbs(1, 1).isText() && mdbs(1, 2).isText());
  EXPECT_TRUE(mdbs(1, 3).isLogical());
  EXPECT_FALSE(mdbs(1, 3).logical());

  // The thumbnail folder on the stick, made when the stick was E: the list
  // is filled from the drives, and a routine never meets a drive it lacks.
  garden.add("WPfoldrs", {{"projno", Value::number(0)}, {"vserialno", Value::text("ABCD0001")},
                          {"drvletter", Value::text("E")}, {"nodrvpath", Value::text("\\Thumbs\\")}});
  xbase::DataSession data;
  data.setDeletedHidden(true);
  data.use(garden.dataDir(), "WPfoldrs");
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/Thumbs/");
  const session::Array& drvs = vars.array("drvs");
  ASSERT_EQ(drvs.rows(), 2u);
  EXPECT_EQ(drvs(1, 1).text(), "c");
  EXPECT_EQ(drvs(2, 1).text(), "f");
  EXPECT_EQ(drvs(2, 3).text(), "ABCD0001");
  EXPECT_EQ(drvs(2, 4).text(), "(Un-named)");
}

}  // namespace
