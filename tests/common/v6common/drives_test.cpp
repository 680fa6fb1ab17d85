// The drive list and the volume serials of drives, network shares and
// folders.
#include <gtest/gtest.h>

#include <cctype>

#include "common/v6common/photos/drives.h"
#include "session/store.h"
#include "support/fakevolumes.h"
#include "support/garden.h"
#include "xbase/datasession.h"

namespace {

using port::Drive;
using testsupport::FakeVolumes;

class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    vars.set("progspath", garden.programDir().string());
    data.setDeletedHidden(true);
  }
  testsupport::Garden garden;
  session::Store vars;
  xbase::DataSession data;
};

TEST_F(Drives, ListsEveryDriveWithAVolumeAndItsName) {
  FakeVolumes volumes({Drive{'A', port::kRemovable, 0x99999999u, "/a", ""},
                       Drive{'C', port::kFixed, 0x11111111u, "/", ""},
                       Drive{'D', port::kCdRom, std::nullopt, "/media/dvd", ""},  // no disc in it
                       Drive{'E', port::kRemovable, 0xABCD0001u, "/media/stick", ""},
                       Drive{'F', port::kRemote, 0x0000BEEFu, "/mnt/nas", "//nas/photos"}});
  garden.add("mydisks", {{"vserialno", xbase::Value::text("ABCD0001")}, {"mydiskname", xbase::Value::text("Holiday stick")}},
             true);
  v6common::fillDRVS(vars, data);
  const session::Array& drvs = vars.array("drvs");
  ASSERT_EQ(drvs.rows(), 3u);
  struct Row {
    const char* letter;
    int type;
    const char* serial;
    const char* name;
  };
  const Row want[] = {{"c", 3, "11111111", "(Un-named)"}, {"e", 2, "ABCD0001", "Holiday stick"},
                      {"f", 4, "0000BEEF", "(Un-named)"}};
  for (size_t r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(drvs(r, 1).text(), want[r - 1].letter);
    EXPECT_EQ(drvs(r, 2).num(), want[r - 1].type);
    EXPECT_EQ(drvs(r, 3).text(), want[r - 1].serial);
    EXPECT_EQ(drvs(r, 4).text(), want[r - 1].name);
  }
  EXPECT_FALSE(data.used("mydisks"));  // closed again: it was opened here
}

// The host declares `drvs` with one row of two columns; the routines that
// read its serials build it first.
TEST_F(Drives, AListOfAnotherShapeIsBuilt) {
  FakeVolumes volumes({Drive{'C', port::kFixed, 0x11111111u, "/", ""}});
  for (auto [rows, cols] : {std::pair<size_t, size_t>{1, 2}, {2, 0}, {1, 5}}) {
    session::Array& old = vars.createArray("drvs", rows, cols);
    if (cols >= 2) old.setRow(1, {"c", ""});
    v6common::ensureDRVS(vars, data);
    ASSERT_EQ(vars.array("drvs").cols(), 4u);
    EXPECT_EQ(vars.array("drvs")(1, 3).text(), "11111111");
  }
  vars.set("drvs", 7);  // not even an array
  v6common::ensureDRVS(vars, data);
  EXPECT_EQ(vars.array("drvs")(1, 4).text(), "(Un-named)");

  // Of its shape already: left as it is.
  vars.createArray("drvs", 1, 4).setRow(1, {"x", 3, "12345678", "kept"});
  v6common::ensureDRVS(vars, data);
  EXPECT_EQ(vars.array("drvs")(1, 4).text(), "kept");

  // No drive with a volume: one row without a letter, of the shape.
  FakeVolumes none({Drive{'D', port::kCdRom, std::nullopt, "/media/dvd", ""}});
  vars.createArray("drvs", 1, 2).setRow(1, {"c", ""});
  v6common::ensureDRVS(vars, data);
  ASSERT_EQ(vars.array("drvs").cols(), 4u);
  EXPECT_EQ(vars.array("drvs").rows(), 1u);
  EXPECT_EQ(vars.array("drvs")(1, 1).text(), "");
  EXPECT_EQ(vars.array("drvs")(1, 2).num(), port::kNoDrive);
}

TEST_F(Drives, TheListStaysWhenNoDriveHasAVolume) {
  FakeVolumes volumes({Drive{'D', port::kCdRom, std::nullopt, "/media/dvd", ""}});
  vars.createArray("drvs", 1, 4).setRow(1, {"x", 3, "12345678", "kept"});
  v6common::fillDRVS(vars, data);
  EXPECT_EQ(vars.array("drvs")(1, 4).text(), "kept");
}

TEST(Serials, OfDrivesSharesAndFolders) {
  FakeVolumes volumes({Drive{'C', port::kFixed, 0x11111111u, "/", ""},
                       Drive{'E', port::kRemovable, 0x0000ABCDu, "/media/stick", ""},
                       Drive{'F', port::kRemote, 0x0BADF00Du, "/mnt/nas", "//server/share"}});
  EXPECT_EQ(v6common::DiskSerial("e"), "0000ABCD");
  EXPECT_EQ(v6common::DiskSerial("q"), "20202020");
  EXPECT_EQ(v6common::DiskSerial(""), "11111111");  // the tests run on C
  EXPECT_EQ(v6common::getnwSerialNO("\\\\server\\share\\"), "0BADF00D");
  EXPECT_EQ(v6common::getnwSerialNO("\\\\server\\"), "00000000");
  EXPECT_EQ(v6common::GetSerial("E:\\Photos\\"), "0000ABCD");
  EXPECT_EQ(v6common::GetSerial("/media/stick/Photos/"), "0000ABCD");

  // A network folder: the server first, then server and share, then stop.
  volumes.asked.clear();
  EXPECT_EQ(v6common::GetSerial("\\\\server\\share\\Garden\\2023\\"), "0BADF00D");
  EXPECT_EQ(volumes.asked, (std::vector<std::string>{"\\\\server\\", "\\\\server\\share\\"}));
  volumes.asked.clear();
  EXPECT_EQ(v6common::GetSerial("\\\\other\\share\\Garden"), "00000000");
  EXPECT_EQ(volumes.asked, (std::vector<std::string>{"\\\\other\\", "\\\\other\\share\\"}));
}

TEST(Serials, DiskTypesInWords) {
  const std::pair<int, const char*> cases[] = {{2, "Flash Disk"}, {3, "Hard Disk"},
                                               {4, "Removable Drive or Network Drive"}, {5, "CD ROM"},
                                               {6, "RAM Disk"}, {1, "No Type"}, {0, "No Type"}, {7, "No Type"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(v6common::getDiskType(code), text) << code;
}

// Whatever this machine holds, the list is made and every row is well formed.
TEST_F(Drives, TheListOfThisMachine) {
  v6common::fillDRVS(vars, data);
  ASSERT_TRUE(vars.exists("drvs"));
  const session::Array& drvs = vars.array("drvs");
  for (size_t r = 1; r <= drvs.rows(); ++r) {
    SCOPED_TRACE(r);
    const std::string& letter = drvs(r, 1).text();
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_TRUE(letter[0] >= 'b' && letter[0] <= 'z');
    EXPECT_TRUE(drvs(r, 2).num() >= 0 && drvs(r, 2).num() <= 6 && drvs(r, 2).num() != 1);
    const std::string& serial = drvs(r, 3).text();
    ASSERT_EQ(serial.size(), 8u);
    for (char c : serial) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
    EXPECT_NE(serial, "20202020");
    EXPECT_EQ(drvs(r, 4).text(), "(Un-named)");
  }
}

}  // namespace
