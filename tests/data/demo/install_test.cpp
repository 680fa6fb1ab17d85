// Putting the demo in place: whole folders or none at their names, so that
// an interrupted or damaged demo is finished or made afresh, and nothing of
// what a folder held is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/demo/demo.h"
#include "data/layouts/layouts.h"
#include "support/fork.h"
#include "support/tempdir.h"
#include "xbase/testutil.h"

namespace fs = std::filesystem;
using data::DemoInstallMode;
using data::FolderKind;
using testsupport::TempDir;

namespace {

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool whole(const fs::path& dir) {
  return data::demoFolderComplete(dir / "program", FolderKind::Program) &&
         data::demoFolderComplete(dir / "data", FolderKind::Data);
}

}  // namespace

TEST(DemoInstall, FreshPutsBothFoldersInPlaceAndNeverWritesOverTables) {
  TempDir dir{"demo"};
  data::DemoInstall r = data::installDemo(dir.path(), DemoInstallMode::Fresh);
  EXPECT_TRUE(r.built);
  EXPECT_TRUE(whole(dir.path()));
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"data", "program"}));  // no build folder left

  std::string genstru = testutil::readFile(dir / "data" / "genstru.dbf");
  EXPECT_THROW(data::installDemo(dir.path(), DemoInstallMode::Fresh), std::runtime_error);
  EXPECT_EQ(testutil::readFile(dir / "data" / "genstru.dbf"), genstru);
}

TEST(DemoInstall, RepairKeepsAWholeFolderAndRemakesAMissingOne) {
  TempDir dir{"demo"};
  data::installDemo(dir.path(), DemoInstallMode::Fresh);
  testutil::writeFile(dir / "program" / "mine.txt", "the user's own");
  fs::remove_all(dir / "data");
  data::DemoInstall r = data::installDemo(dir.path(), DemoInstallMode::Repair);
  EXPECT_TRUE(r.built);
  EXPECT_TRUE(r.setAside.empty());
  EXPECT_TRUE(whole(dir.path()));
  EXPECT_EQ(testutil::readFile(dir / "program" / "mine.txt"), "the user's own");
  // Nothing to do the second time.
  EXPECT_FALSE(data::installDemo(dir.path(), DemoInstallMode::Repair).built);
}

TEST(DemoInstall, RepairSetsAnIncompleteFolderAsideAndMakesItAfresh) {
  TempDir dir{"demo"};
  data::installDemo(dir.path(), DemoInstallMode::Fresh);
  // As an older first start, killed half-way, left it.
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::remove(dir / "data" / (std::string("plants") + ext));
  std::string genstru = testutil::readFile(dir / "data" / "genstru.dbf");
  data::DemoInstall r = data::installDemo(dir.path(), DemoInstallMode::Repair);
  ASSERT_EQ(r.setAside.size(), 1u);
  EXPECT_EQ(r.setAside[0], dir / "data.incomplete");
  EXPECT_EQ(testutil::readFile(dir / "data.incomplete" / "genstru.dbf"), genstru);
  EXPECT_TRUE(whole(dir.path()));

  // A second time does not overwrite the first one set aside.
  fs::remove(dir / "program" / "proglog.dbf");
  r = data::installDemo(dir.path(), DemoInstallMode::Repair);
  ASSERT_EQ(r.setAside.size(), 1u);
  EXPECT_EQ(r.setAside[0], dir / "program.incomplete");
  fs::remove(dir / "program" / "proglog.dbf");
  EXPECT_EQ(data::installDemo(dir.path(), DemoInstallMode::Repair).setAside.at(0), dir / "program.incomplete-2");
  EXPECT_TRUE(whole(dir.path()));
}

TEST(DemoInstall, TheBuildFolderOfAKilledStartIsRemoved) {
  TempDir dir{"demo"};
  // A process that has ended: its build folder is abandoned.
  pid_t gone = testsupport::spawn([] {});
  ASSERT_EQ(testsupport::reap(gone), 0);
  fs::path abandoned = dir / (".demo-build-" + std::to_string(gone) + "-abcdef");
  fs::create_directories(abandoned / "data");
  fs::path mine = dir / (".demo-build-" + std::to_string(::getppid()) + "-abcdef");  // a live process's
  fs::create_directories(mine);
  data::installDemo(dir.path(), DemoInstallMode::Repair);
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(whole(dir.path()));
}
