// kr619 --photos AREA: the photo screen of a garden area started alone on
// the demo, driven by a script; an area that is not there; a missing value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command.h"
#include "support/tempdir.h"

namespace {

std::string kr619(const testsupport::TempDir& dir, const std::string& args) {
  return "XDG_CACHE_HOME=" + testsupport::quote(dir / "cache") + " QT_QPA_PLATFORM=offscreen " +
         std::string(KR619_BIN) + " --data " + testsupport::quote(dir / "data") + " --program " +
         testsupport::quote(dir / "program") + " " + args;
}

TEST(PhotosProcess, ThePhotoScreenOfAnAreaRunsOnTheDemo) {
  testsupport::TempDir dir("photos-process");
  auto made = testsupport::runShell(std::string(KR619_BIN) + " --make-demo " + testsupport::quote(dir.path()));
  ASSERT_EQ(made.status, 0) << made.out;
  // The last entry is the video, which has no file on this computer.
  std::ofstream(dir / "script.txt") << "click lastPic\nclick cmdEdit\nkey img3 Return\nclick cmdnext\nclick cmdClose\n";
  auto r = testsupport::runShell(kr619(dir, "--photos 'shrub border' --script " + testsupport::quote(dir / "script.txt")));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("BOX Warning|The photo file cannot be found|"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "cache" / "thumbnails" / "normal"));

  auto missing = testsupport::runShell(kr619(dir, "--photos 'Moon garden' --script " + testsupport::quote(dir / "script.txt")));
  EXPECT_EQ(missing.status, 2) << missing.out;
  EXPECT_NE(missing.out.find("kr619: no garden area 'Moon garden'"), std::string::npos) << missing.out;

  auto empty = testsupport::runShell(kr619(dir, "--photos ''"));
  EXPECT_EQ(empty.status, 1) << empty.out;
  EXPECT_NE(empty.out.find("--photos needs a garden area's code or description"), std::string::npos) << empty.out;
}

}  // namespace
