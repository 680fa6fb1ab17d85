// The date a photo was taken, from its Exif DateTime, on small JPEGs made
// here; whatever is wrong with a file gives the empty date.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "common/v6common/photos/picdate.h"
#include "data/photos/exif.h"
#include "data/photos/samplejpeg.h"
#include "support/fakevolumes.h"
#include "support/tempdir.h"
#include "xbase/value.h"

namespace {

namespace fs = std::filesystem;
using data::photos::setExifDateTime;
using data::photos::writeSampleJpeg;

class PicDate : public ::testing::Test {
 protected:
  fs::path photo(const std::string& name, const char* dateTime) {
    fs::path p = dir / name;
    writeSampleJpeg(p, static_cast<uint32_t>(name.size()));
    if (dateTime) setExifDateTime(p, dateTime);
    return p;
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

  testsupport::TempDir dir{"picdate"};
};

TEST_F(PicDate, TheDateOfTheDateTimeTextWithoutItsTime) {
  struct Case {
    const char* text;
    int y, m, d;  // 0: the empty date
  };
  const Case cases[] = {{"2023:06:14 10:30:00", 2023, 6, 14},
                        {"1999:12:31", 1999, 12, 31},
                        {"2024:02:29 23:59:59", 2024, 2, 29},
                        {"June 2023", 0, 0, 0},
                        {"2023-06-14 10:30:00", 0, 0, 0},
                        {"2023:06:1", 0, 0, 0},
                        {"2023:02:30 00:00:00", 0, 0, 0},
                        {"2023:13:01 00:00:00", 0, 0, 0},
                        {"0000:00:00 00:00:00", 0, 0, 0},
                        {"    :  :     :  :  ", 0, 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::path p = photo("p" + std::to_string(n++) + ".jpg", c.text);
    ASSERT_EQ(data::photos::exifDateTime(p), std::optional<std::string>(c.text));
    EXPECT_EQ(v6common::getPicDate(p.string()), c.y ? xbase::julianDay(c.y, c.m, c.d) : 0);
  }
}

TEST_F(PicDate, APhotoWithoutTheTagHasNoDate) {
  fs::path p = photo("plain.jpg", nullptr);
  EXPECT_EQ(data::photos::exifDateTime(p), std::nullopt);
  EXPECT_EQ(v6common::getPicDate(p.string()), 0);
}

TEST_F(PicDate, DamagedAndOddFilesHaveNoDate) {
  const std::string whole = bytes(photo("whole.jpg", "2023:06:14 10:30:00"));
  ASSERT_EQ(v6common::getPicDate((dir / "whole.jpg").string()), xbase::julianDay(2023, 6, 14));
  // Cut inside the Exif block, cut after a few bytes, bytes changed in the
  // block's lengths and offsets, no JPEG at all.
  write(dir / "cut.jpg", whole.substr(0, 40));
  write(dir / "head.jpg", whole.substr(0, 3));
  std::string scrambled = whole;
  for (size_t i = 4; i < 200 && i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(0xFF);
  write(dir / "scrambled.jpg", scrambled);
  write(dir / "text.jpg", "not a picture at all\n");
  write(dir / "empty.jpg", "");
  fs::create_directory(dir / "folder.jpg");
  ASSERT_EQ(::mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);  // would wait for a writer if opened
  for (const char* name : {"cut.jpg", "head.jpg", "scrambled.jpg", "text.jpg", "empty.jpg", "folder.jpg", "fifo.jpg",
                           "missing.jpg"})
    EXPECT_EQ(v6common::getPicDate((dir / name).string()), 0) << name;
  // A name that looks like an address is no file here, and nothing is fetched.
  EXPECT_EQ(v6common::getPicDate("http://127.0.0.1:9/photo.jpg"), 0);
}

TEST_F(PicDate, APathWithADriveLetterIsReadOnThatDrive) {
  testsupport::FakeVolumes volumes({port::Drive{'C', port::kFixed, 1u, "/", ""},
                                    port::Drive{'E', port::kRemovable, 2u, dir.path().string(), ""}});
  photo("on e.jpg", "2021:04:05 06:07:08");
  EXPECT_EQ(v6common::getPicDate("E:\\on e.jpg"), xbase::julianDay(2021, 4, 5));
  // Stored in another case than the disk has it, accented letters too.
  fs::create_directories(dir / "Videos" / "été");
  fs::rename(photo("Photo.jpg", "2020:01:02 03:04:05"), dir / "Videos" / "été" / "Photo.jpg");
  EXPECT_EQ(v6common::getPicDate("E:\\VIDEOS\\ÉTÉ\\PHOTO.JPG"), xbase::julianDay(2020, 1, 2));
  EXPECT_EQ(v6common::getPicDate("E:\\VIDEOS\\ETE\\PHOTO.JPG"), 0);  // another folder
  EXPECT_EQ(v6common::getPicDate("Q:\\on e.jpg"), 0);                 // no drive Q
}

}  // namespace
