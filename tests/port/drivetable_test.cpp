// Paths as the suite writes them (with drive letters, as network paths, or
// of this system) taken apart and found on the drives of a table; and the
// drives this machine really has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "port/drivetable.h"
#include "port/separator.h"

namespace {

using port::Drive;
using port::FixedDrives;

// A path below a drive's mount point, written with this system's separator.
std::string mounted(const std::string& root, std::string rest) {
  std::replace(rest.begin(), rest.end(), '/', port::kSeparator);
  return root + rest;
}

FixedDrives table() {
  return FixedDrives({Drive{'C', port::kFixed, 0x11111111u, "/", ""},
                      Drive{'D', port::kFixed, 0x22222222u, "/home", ""},
                      Drive{'E', port::kRemote, 0x33333333u, "/mnt/nas", "//nas/photos"},
                      Drive{'F', port::kRemovable, 0x44444444u, "/media/anna/STICK", ""},
                      Drive{'G', port::kCdRom, std::nullopt, "/media/anna/DVD", ""}});
}

TEST(DriveTable, AnswersByLetterRootAndShare) {
  FixedDrives v = table();
  EXPECT_EQ(v.driveType('d'), port::kFixed);
  EXPECT_EQ(v.driveType('Q'), port::kNoDrive);
  EXPECT_EQ(v.driveRoot('F'), "/media/anna/STICK");
  EXPECT_EQ(v.driveRoot('Q'), "");
  struct Case {
    const char* root;
    std::optional<uint32_t> serial;
  };
  for (const Case& c : {Case{"d:\\", 0x22222222u}, Case{"D:", 0x22222222u}, Case{"/home/", 0x22222222u},
                        Case{"\\\\NAS\\photos\\", 0x33333333u}, Case{"//nas/photos", 0x33333333u},
                        Case{"\\\\nas\\", std::nullopt}, Case{"\\\\nas\\photos\\garden\\", std::nullopt},
                        Case{"G:\\", std::nullopt}, Case{"Q:\\", std::nullopt}, Case{"/home/anna", std::nullopt}})
    EXPECT_EQ(v.volumeSerial(c.root), c.serial) << c.root;
}

TEST(DriveTable, FindsTheDriveOfAPathAndWhereItIsHere) {
  FixedDrives v = table();
  EXPECT_EQ(v.driveOf("/home/anna/Pictures"), 'D');
  EXPECT_EQ(v.driveOf("/homework/x"), 'C');  // a folder's name, not a prefix of it
  EXPECT_EQ(v.driveOf("/media/anna/STICK"), 'F');
  EXPECT_EQ(v.driveOf("e:\\Photos"), 'E');
  EXPECT_EQ(v.driveOf("\\\\nas\\photos\\x"), 0);

  EXPECT_EQ(v.localPath("F:\\Garden videos\\MVI 1.MP4"), "/media/anna/STICK/Garden videos/MVI 1.MP4");
  EXPECT_EQ(v.localPath("C:\\Photos\\"), "/Photos/");
  EXPECT_EQ(v.localPath("\\\\NAS\\Photos\\2023\\a.jpg"), "/mnt/nas/2023/a.jpg");
  EXPECT_EQ(v.localPath("/home/anna/a.jpg"), "/home/anna/a.jpg");
  EXPECT_EQ(v.localPath("Q:\\x.jpg"), "Q:\\x.jpg");  // no such drive: as it was
}

TEST(DriveTable, FoldersWrittenFromADrivesRoot) {
  FixedDrives v = table();
  EXPECT_EQ(port::onDrive(v, 'F', "\\Garden videos\\"), mounted("/media/anna/STICK", "/Garden videos/"));
  EXPECT_EQ(port::onDrive(v, 'C', "\\Masters\\HV\\"), mounted("/", "Masters/HV/"));
  EXPECT_EQ(port::onDrive(v, 'Q', "\\x\\"), "");

  port::DrivePart p = port::splitDrive(v, "/media/anna/STICK/Masters/HV/");
  EXPECT_EQ(p.letter, 'F');
  EXPECT_EQ(p.rest, "/Masters/HV/");
  p = port::splitDrive(v, "e:\\Masters\\");
  EXPECT_EQ(p.letter, 'E');
  EXPECT_EQ(p.rest, "\\Masters\\");
  p = port::splitDrive(v, "\\\\nas\\photos\\db\\");
  EXPECT_EQ(p.letter, 0);
  EXPECT_EQ(p.rest, "\\\\nas\\photos\\db\\");
  // The round trip.
  p = port::splitDrive(v, "/home/anna/db/");
  EXPECT_EQ(port::onDrive(v, p.letter, p.rest), mounted("/", "home/anna/db/"));
}

TEST(DriveTable, WhereAFileMayBeOnAnotherDrive) {
  FixedDrives v = table();
  EXPECT_EQ(port::pathsOnDrive(v, "D:\\Videos\\a.mp4", 'F'), std::vector<std::string>{"F:\\Videos\\a.mp4"});
  auto stick = [](const char* rest) { return mounted("/media/anna/STICK", rest); };
  EXPECT_EQ(port::pathsOnDrive(v, "/media/anna/OLD/Videos/a.mp4", 'F'),
            (std::vector<std::string>{stick("/media/anna/OLD/Videos/a.mp4"), stick("/anna/OLD/Videos/a.mp4"),
                                      stick("/OLD/Videos/a.mp4"), stick("/Videos/a.mp4"), stick("/a.mp4")}));
  EXPECT_TRUE(port::pathsOnDrive(v, "\\\\nas\\photos\\a.mp4", 'F').empty());
  EXPECT_TRUE(port::pathsOnDrive(v, "/x/a.mp4", 'Q').empty());
}

TEST(DriveTable, SerialsAreWrittenAsEightHexDigits) {
  EXPECT_EQ(port::serialText(0x1234ABCDu), "1234ABCD");
  EXPECT_EQ(port::serialText(0x0000BEEFu), "0000BEEF");
  EXPECT_EQ(port::serialText(0xFFFFFFFFu), "FFFFFFFF");
}

// Whatever this machine holds: every drive it lists is well formed, and
// the folder the tests run in is on one of them.
TEST(SystemVolumes, EveryDriveIsWellFormed) {
  port::Volumes& v = port::volumes();
  int drives = 0;
  for (char l = 'A'; l <= 'Z'; ++l) {
    int type = v.driveType(l);
    ASSERT_GE(type, port::kUnknownDrive);
    ASSERT_LE(type, port::kRamDisk);
    std::string root = v.driveRoot(l);
    if (type == port::kNoDrive) {
      EXPECT_TRUE(root.empty()) << l;
      continue;
    }
    ++drives;
    EXPECT_FALSE(root.empty()) << l;
    if (type != port::kRemote) {
      std::error_code ec;
      EXPECT_TRUE(std::filesystem::is_directory(v.localPath(std::string(1, l) + ":\\"), ec)) << l << " " << root;
    }
    EXPECT_EQ(v.driveOf(std::string(1, static_cast<char>(std::tolower(l))) + ":\\x"), l);
  }
  EXPECT_GT(drives, 0);
  char here = v.driveOf(std::filesystem::current_path().string());
  ASSERT_NE(here, 0);
  EXPECT_NE(v.driveType(here), port::kNoDrive);
  // A serial is read twice the same.
  EXPECT_EQ(v.volumeSerial(std::string(1, here) + ":\\"), v.volumeSerial(std::string(1, here) + ":\\"));
}

}  // namespace
