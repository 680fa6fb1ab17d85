// Stored paths found on this computer: every part in any case of any
// letter, never above the drive's root, and nothing on a drive that is
// not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/v6common/photos/storedpath.h"
#include "support/fakevolumes.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using port::Drive;

// Builds small trees under one temporary folder whose subfolders play the roots of drives C, D, E
// and N, then looks stored paths up in them. A lookup turns the drive or share into its root and
// matches the remaining parts against what is on the disk. The cases for onOtherDrive and
// belowRoot compare rewritten paths and create no files.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

class StoredPath : public ::testing::Test {
 protected:
  StoredPath()
      : volumes({Drive{'C', port::kFixed, 1u, root("c"), ""}, Drive{'D', port::kFixed, 2u, root("d"), ""},
                 Drive{'E', port::kRemovable, 3u, root("e"), ""},
                 Drive{'N', port::kRemote, 4u, root("n"), "//nas/share"}}) {}
  std::string root(const char* name) { return (disks.path() / name).string(); }
  // The first part of the result names the drive the path was found on; "-" stands for nothing
  // found.
  std::string found(const std::string& stored) {
    std::optional<fs::path> p = v6common::findStoredPath(stored);
    return p ? fs::relative(*p, disks.path()).generic_string() : "-";
  }

  // Has to stay above `volumes`: members are built in the order of declaration, and the drives'
  // roots are made from this folder's path.
  testsupport::TempDir disks{"storedpath"};
  testsupport::FakeVolumes volumes;
};

TEST_F(StoredPath, EveryPartInAnyCaseOfAnyLetter) {
  for (const char* f : {"d/Videos/clip.mp4", "d/été 2023/ÉTÉ 2023.mp4", "d/Łódź/Żółw.jpg", "d/ωμέγα/Σ.txt",
                        "d/cafe\u0301/x.jpg"})
    touch(disks.path() / f);
  struct Case {
    const char* stored;
    const char* want;
  };
  // The accent of cafe is a separate character on the disk but part of the É in the stored path,
  // so folding case alone would miss it. A trailing blank or a missing letter still makes another
  // name.
  for (const Case& c : {Case{"D:\\VIDEOS\\CLIP.MP4", "d/Videos/clip.mp4"}, Case{"d:/videos/Clip.mp4", "d/Videos/clip.mp4"},
                        Case{"D:\\VIDEOS\\", "d/Videos"}, Case{"D:\\ÉTÉ 2023\\été 2023.MP4", "d/été 2023/ÉTÉ 2023.mp4"},
                        Case{"D:\\łÓDŹ\\żÓŁW.JPG", "d/Łódź/Żółw.jpg"}, Case{"D:\\ΩΜΈΓΑ\\σ.TXT", "d/ωμέγα/Σ.txt"},
                        Case{"D:\\CAFÉ\\X.JPG", "d/cafe\u0301/x.jpg"},  // composed or not
                        Case{"D:\\Videos\\clip.mp4 ", "-"}, Case{"D:\\Video\\clip.mp4", "-"},
                        Case{"E:\\Videos\\clip.mp4", "-"}}) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(found(c.stored), c.want);
  }
}

TEST_F(StoredPath, NeverAboveTheDrivesRootNorOnAMissingDrive) {
  // This file exists beside the drive roots, so "-" means that the climb was refused and not that
  // the target is missing.
  touch(disks.path() / "outside/secret.txt");
  touch(disks.path() / "d/Photos/a.jpg");
  for (const char* stored : {"D:\\..\\outside\\secret.txt", "D:\\Photos\\..\\..\\..\\outside\\secret.txt",
                             "D:/../../outside/secret.txt"})
    EXPECT_EQ(found(stored), "-") << stored;
  EXPECT_EQ(found("D:\\..\\..\\Photos\\.\\a.jpg"), "d/Photos/a.jpg");  // as Windows reads it
  EXPECT_EQ(found("D:\\Photos\\..\\Photos\\a.jpg"), "d/Photos/a.jpg");
  // A share's mount point is its root.
  touch(disks.path() / "n/Photos/a.jpg");
  EXPECT_EQ(found("\\\\NAS\\share\\PHOTOS\\A.JPG"), "n/Photos/a.jpg");
  EXPECT_EQ(found("\\\\nas\\share\\..\\..\\outside\\secret.txt"), "-");

  // A drive that is not there is not the current folder's file of that name.
  const fs::path here = fs::current_path();
  // A backslash is an ordinary character in a file name here, so both spellings of the Q path
  // exist below the current folder and a fallback to it would find them. The current folder is
  // process-wide, hence the way back at the end.
  fs::current_path(disks.path());
  std::ofstream("Q:\\Photos\\a.jpg") << "x";
  touch(disks.path() / "Q:" / "Photos" / "a.jpg");
  EXPECT_FALSE(v6common::findStoredPath("Q:\\Photos\\a.jpg"));
  EXPECT_FALSE(v6common::findStoredPath("Q:/Photos/a.jpg"));
  EXPECT_FALSE(v6common::findStoredPath("\\\\nas\\photos\\a.jpg"));  // no mount holds the share
  fs::current_path(here);
}

// A letter path only changes its letter, in the case given. From a mount path the mount point is
// taken off: user and label under /media and /run/media, one folder under /mnt.
TEST_F(StoredPath, TheSamePathOnAnotherDrive) {
  EXPECT_EQ(v6common::onOtherDrive("D:\\Holiday\\MVI_0001.MP4", 'e'), "e:\\Holiday\\MVI_0001.MP4");
  EXPECT_EQ(v6common::onOtherDrive("/media/anna/OLD DISK/Holiday/MVI_0001.MP4", 'E'), root("e") + "/Holiday/MVI_0001.MP4");
  EXPECT_EQ(v6common::onOtherDrive("/run/media/anna/OLD/Holiday/a.mp4", 'E'), root("e") + "/Holiday/a.mp4");
  EXPECT_EQ(v6common::onOtherDrive("/mnt/old/Holiday/a.mp4", 'E'), root("e") + "/Holiday/a.mp4");
  EXPECT_EQ(v6common::onOtherDrive(root("d") + "/Holiday/a.mp4", 'E'), root("e") + "/Holiday/a.mp4");
  EXPECT_EQ(v6common::onOtherDrive("\\\\nas\\videos\\a.mp4", 'E'), "");
  EXPECT_EQ(v6common::onOtherDrive(root("d") + "/Holiday/a.mp4", 'Q'), "");
}

// In \a\..\..\b\.\c the first ".." removes a, the second finds nothing left to remove and "." is
// dropped, which gives \b\c. A text without a leading separator stays without one.
TEST(BelowRoot, DotsNeverClimbAboveTheRoot) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\Thumbs\\", "\\Thumbs\\"},         {"\\..\\..\\Thumbs\\", "\\Thumbs\\"},
      {"\\a\\..\\..\\b\\.\\c", "\\b\\c"}, {"/Masters/HV/", "\\Masters\\HV\\"},
      {"Thumbs", "Thumbs"},                   {"\\", "\\"},
      {"\\..\\", "\\"},                       {"", ""}};
  for (const auto& [rest, want] : cases) EXPECT_EQ(v6common::belowRoot(rest), want) << rest;
}

}  // namespace
