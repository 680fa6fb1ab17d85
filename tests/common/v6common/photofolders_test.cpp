// The photo folders with their last use and default photographer and
// location, the photographer and location lists, the thumbnail folder.
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/v6common/photos/photofolders.h"
#include "session/store.h"
#include "support/fakevolumes.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

using xbase::Value;

class PhotoFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    vars.set("initno", 99999999999.0);
    data.setDeletedHidden(true);
  }
  xbase::WorkArea& open(const char* table) { return data.use(garden.dataDir(), table); }
  void folder(double code, const std::string& path, bool listed, double owner = 0, double location = 0) {
    garden.add("paths", {{"pathcd", Value::number(code)}, {"picpath", Value::text(path)}, {"pathp", Value::logical(listed)},
                         {"picowner", Value::number(owner)}, {"locationno", Value::number(location)},
                         {"lastdttime", Value::dateTime(xbase::julianDay(2024, 5, 1), 3600000)}});
  }
  // Minutes between a stamp and now.
  static double minutesFromNow(const Value& stamp) {
    QDateTime now = QDateTime::currentDateTime();
    double days = stamp.julian() - xbase::julianDay(now.date().year(), now.date().month(), now.date().day());
    return std::abs(days * 1440 + (stamp.msecs() - now.time().msecsSinceStartOfDay()) / 60000.0);
  }

  testsupport::Garden garden;
  session::Store vars;
  xbase::DataSession data;
};

TEST_F(PhotoFolders, WithoutListedFoldersTheListIsNone) {
  folder(1, "/home/anna/Pictures/", false);
  open("paths");
  v6common::V6FillPTHS(vars, data);
  const session::Array& pths = vars.array("pths");
  ASSERT_EQ(pths.rows(), 1u);
  EXPECT_EQ(pths(1, 1).text(), "None");
  EXPECT_EQ(pths(1, 2).num(), 99999999999.0);
}

TEST_F(PhotoFolders, NetworkFoldersComeFirstAndUnlistedOnesNot) {
  folder(1, "  /home/anna/Pictures/  ", true);
  folder(2, "\\\\nas\\photos\\", true);
  folder(3, "/media/old/", false);
  folder(4, "/data/Garden/", true);
  folder(5, "/deleted/", true);
  garden.deleteWhere("paths", [](xbase::WorkArea& wa) { return wa.get("pathcd").num() == 5; });
  open("paths");
  v6common::V6FillPTHS(vars, data);
  const session::Array& pths = vars.array("pths");
  ASSERT_EQ(pths.rows(), 3u);
  EXPECT_EQ(pths(1, 1).text(), " \\\\nas\\photos\\");
  EXPECT_EQ(pths(2, 1).text(), "/data/Garden/");
  EXPECT_EQ(pths(3, 1).text(), "/home/anna/Pictures/");
  EXPECT_EQ(pths(3, 2).num(), 1);
  EXPECT_EQ(pths(3, 3).date(), xbase::julianDay(2024, 5, 1));
}

TEST_F(PhotoFolders, DefaultsAndLastUse) {
  folder(1, "/a/", true, 2, 3);
  folder(2, "/b/", true);
  xbase::WorkArea& paths = open("paths");
  v6common::PhotoScreen screen;
  v6common::getPathPhotog(data, screen, 1);
  EXPECT_EQ(screen.papicowner, 2);
  EXPECT_EQ(screen.palocationno, 3);
  v6common::getPathPhotog(data, screen, 7);  // no such folder
  EXPECT_EQ(screen.papicowner, 0);
  EXPECT_EQ(screen.palocationno, 0);

  v6common::setPathPhotog(data, 2, 5, 6);
  v6common::getPathPhotog(data, screen, 2);
  EXPECT_EQ(screen.papicowner, 5);
  EXPECT_EQ(screen.palocationno, 6);
  paths.go(2);
  EXPECT_LT(minutesFromNow(paths.get("lastdttime")), 2);
  paths.go(1);
  EXPECT_EQ(paths.get("lastdttime").julian(), xbase::julianDay(2024, 5, 1));

  v6common::setlastDtTime(data, 1);
  paths.go(1);
  EXPECT_LT(minutesFromNow(paths.get("lastdttime")), 2);
  EXPECT_EQ(paths.get("picowner").num(), 2);
}

TEST_F(PhotoFolders, PhotographersAndLocationsByName) {
  garden.add("photogrs", {{"picowner", Value::number(1)}, {"picownerna", Value::text("Tom")}});
  garden.add("photogrs", {{"picowner", Value::number(2)}, {"picownerna", Value::text("Anna")}});
  open("photogrs");
  open("locatns");
  v6common::PhotoScreen screen;
  v6common::fillPHOTOGS(vars, data, screen);
  ASSERT_EQ(screen.photogs.rows(), 2u);
  EXPECT_EQ(screen.photogs(1, 1).text().substr(0, 4), "Anna");
  EXPECT_EQ(screen.photogs(1, 2).num(), 2);
  EXPECT_EQ(screen.photogs(1, 3).num(), 2);  // its record number
  EXPECT_EQ(screen.photogs(2, 2).num(), 1);
  v6common::fillLOCNS(vars, data, screen);
  ASSERT_EQ(screen.locns.rows(), 1u);
  EXPECT_EQ(screen.locns(1, 1).text(), "None");
  EXPECT_EQ(screen.locns(1, 3).num(), 99999999999.0);
}

TEST_F(PhotoFolders, TheThumbnailFolderIsFoundByItsDisksSerial) {
  testsupport::TempDir stick("stick");
  testsupport::FakeVolumes volumes({port::Drive{'C', port::kFixed, 0x11111111u, "/", ""},
                                    port::Drive{'F', port::kRemovable, 0xABCD0001u, stick.path().string(), ""}});
  auto project0 = [&](const char* serial, const char* letter, const char* network, const char* rest) {
    garden.deleteWhere("WPfoldrs", [](xbase::WorkArea&) { return true; });
    garden.add("WPfoldrs", {{"projno", Value::number(0)}, {"vserialno", Value::text(serial)},
                            {"drvletter", Value::text(letter)}, {"folderpath", Value::text(network)},
                            {"nodrvpath", Value::text(rest)}});
  };
  xbase::WorkArea& folders = open("WPfoldrs");
  vars.createArray("drvs", 2, 4);
  vars.array("drvs").setRow(1, {"c", 3, "11111111", "(Un-named)"});
  vars.array("drvs").setRow(2, {"f", 2, "ABCD0001", "(Un-named)"});

  EXPECT_EQ(v6common::getTNpath(vars, data), "");  // no project 0
  project0("ABCD0001", "E", "", "\\Thumbs\\");  // made on E, the disk is now F
  folders.goTop();
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/Thumbs/");
  std::filesystem::create_directories(stick.path() / "Thumbs");
  project0("ABCD0001", "E", "", "\\THUMBS\\");  // stored on Windows in another case
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/Thumbs/");
  // Never above the stick's root, whether the folder is there or not yet.
  project0("ABCD0001", "E", "", "\\..\\..\\Thumbs\\");
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/Thumbs/");
  project0("ABCD0001", "E", "", "\\Thumbs\\..\\..\\..\\New\\.\\");
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/New/");
  project0("ABCD0002", "E", "", "\\Thumbs\\");
  EXPECT_EQ(v6common::getTNpath(vars, data), "");
  project0("        ", "E", "", "\\Thumbs\\");
  EXPECT_EQ(v6common::getTNpath(vars, data), "");
  project0("0BADF00D", "\\", " \\\\nas\\photos\\thumbs\\ ", "");
  EXPECT_EQ(v6common::getTNpath(vars, data), "\\\\nas\\photos\\thumbs\\");

  // `drvs` as the host declares it, before any drive is known.
  project0("ABCD0001", "E", "", "\\Thumbs\\");
  vars.set("progspath", garden.programDir().string());  // where `mydisks` is
  vars.createArray("drvs", 1, 2).setRow(1, {"c", ""});
  EXPECT_EQ(v6common::getTNpath(vars, data), stick.path().string() + "/Thumbs/");
  EXPECT_EQ(vars.array("drvs").cols(), 4u);
}

}  // namespace
