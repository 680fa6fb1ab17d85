// The demo's photo folder and master database: pictures with and without
// their dates that another reader sees too, a video's entry, a master of
// sound tables with genera the garden lacks, registered where the demo is
// put in place.
#include <gtest/gtest.h>

#include <set>

#include "data/demo/demo.h"
#include "data/layouts/layouts.h"
#include "data/photos/exif.h"
#include "port/volumes.h"
#include "support/command.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"
#include "xbase/file.h"
#include "xbase/strings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::run;

std::string trimmed(const xbase::WorkArea& wa, const char* f) { return std::string(xbase::trim(wa.get(f).str())); }

class DemoMedia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir("demomedia");
    data::installDemo(dir_->path(), data::DemoInstallMode::Fresh);
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override { s.setDeletedHidden(true); }
  fs::path dataDir() const { return dir_->path() / "data"; }
  fs::path programDir() const { return dir_->path() / "program"; }

  static testsupport::TempDir* dir_;
  xbase::DataSession s;
};
testsupport::TempDir* DemoMedia::dir_ = nullptr;

TEST_F(DemoMedia, ThePhotoFolderHoldsItsPicturesWithAndWithoutDates) {
  const fs::path folder = dataDir() / "photos";
  // Listed where the demo was put, not where it was built.
  xbase::WorkArea& paths = s.use(dataDir(), "paths");
  paths.setOrder("pathcd");
  ASSERT_TRUE(paths.seek(xbase::Value::number(3), true));
  EXPECT_EQ(trimmed(paths, "picpath"), folder.string() + "/");
  EXPECT_TRUE(paths.get("pathp").boolean());

  xbase::WorkArea& heads = s.use(dataDir(), "picheads");
  int dated = 0, undated = 0, videos = 0;
  for (heads.goTop(); !heads.eof(); heads.skip()) {
    if (heads.get("picpathcd").num() != 3) continue;
    const std::string type = trimmed(heads, "picftype");
    if (type == "MP4") {
      ++videos;
      continue;
    }
    const fs::path file = xbase::findFile(folder, trimmed(heads, "picfname"), "." + type);
    ASSERT_FALSE(file.empty()) << trimmed(heads, "picfname");
    std::optional<std::string> taken = data::photos::exifDateTime(file);
    // The file type reader of the system sees the same date.
    testsupport::Ran f = run("file -b " + quote(file));
    ASSERT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("JPEG image data"), std::string::npos) << f.out;
    if (taken) {
      ++dated;
      EXPECT_NE(f.out.find("datetime=" + *taken), std::string::npos) << f.out;
    } else {
      ++undated;
      EXPECT_EQ(f.out.find("datetime="), std::string::npos) << f.out;
    }
  }
  EXPECT_GE(dated, 3);
  EXPECT_GE(undated, 1);
  EXPECT_EQ(videos, 1);
}

TEST_F(DemoMedia, TheMasterIsSoundRegisteredAndHasGeneraTheGardenLacks) {
  const fs::path master = programDir() / "master";
  for (const char* t : {"plants", "gendata", "specdata", "ssptypes", "families", "plantgrp"}) {
    ASSERT_TRUE(data::tableExists(master, t)) << t;
    testsupport::Ran r = run(std::string(XBASE_TOOL) + " check " + quote(master / (std::string(t) + ".dbf")));
    EXPECT_EQ(r.status, 0) << t << "\n" << r.out;
  }
  std::set<std::string> mine, theirs;
  xbase::WorkArea& gendata = s.use(dataDir(), "gendata");
  for (gendata.goTop(); !gendata.eof(); gendata.skip()) mine.insert(trimmed(gendata, "genus"));
  xbase::WorkArea& mgendata = s.use(master, "gendata", "mgendata");
  for (mgendata.goTop(); !mgendata.eof(); mgendata.skip()) theirs.insert(trimmed(mgendata, "genus"));
  int missing = 0;
  for (const std::string& g : theirs) missing += !mine.count(g);
  EXPECT_GE(missing, 3);

  // The register names it by the disk it is on, as the main master.
  xbase::WorkArea& list = s.use(programDir(), "DBlist");
  ASSERT_EQ(list.recCount(), 1u);
  list.goTop();
  EXPECT_TRUE(list.get("masterdb").boolean());
  EXPECT_TRUE(list.get("mainmaster").boolean());
  port::Volumes& v = port::volumes();
  const char letter = trimmed(list, "odrvletter")[0];
  EXPECT_EQ(port::onDrive(v, letter, trimmed(list, "folderpath")), master.string() + "/");
  std::optional<uint32_t> serial = v.volumeSerial(std::string{letter, ':', '\\'});
  ASSERT_TRUE(serial);
  EXPECT_EQ(list.get("vserialno").str(), port::serialText(*serial));
}

}  // namespace
