// What POSIX systems alone have: a FIFO or a device where a table, memo or
// index should be is refused at once, and the data session's work folder
// and the files in it have no permission bits for anyone else. (Linux
// only; on Windows port_test.cpp refuses device and pipe names.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/command.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(XBASE_TOOL) + " ";

// A table with its memo and index.
void makeTable(const fs::path& dbf) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NOTE", 'M'}}, "t", {}, true);
  wa.index()->createTag("code", "code", "", {});
  for (int i = 1; i <= 3; ++i) wa.append({{"CODE", Value::number(i)}, {"NOTE", Value::text("note")}});
}

}  // namespace

// A FIFO (with no writer), a device or a folder where a table, memo or
// index should be: a clear error at once, never a wait.
TEST(Refusals, OnlyRegularFilesAreOpened) {
  TempDir dir;
  makeTable(dir / "good.dbf");
  struct Case {
    const char* file;   // put in place of this one of t's files
    const char* what;   // "fifo", "device", "folder"
    const char* cmd;
    const char* says;
  };
  const Case cases[] = {
      {"t.dbf", "fifo", "info", "is a FIFO, not a regular file"},
      {"t.dbf", "device", "dump", "is a device, not a regular file"},
      {"t.dbf", "folder", "info", "is a folder"},
      {"t.fpt", "fifo", "dump", "is a FIFO, not a regular file"},
      {"t.cdx", "fifo", "dump", "is a FIFO, not a regular file"},
      {"t.cdx", "device", "seek", "is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " as " + c.file);
    fs::remove_all(dir / "case");
    fs::create_directories(dir / "case");
    for (const char* ext : {".dbf", ".fpt", ".cdx"})
      fs::copy_file(dir / (std::string("good") + ext), dir / "case" / (std::string("t") + ext));
    fs::path f = dir / "case" / c.file;
    fs::remove(f);
    if (std::strcmp(c.what, "fifo") == 0) {
      ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    }
    if (std::strcmp(c.what, "device") == 0) fs::create_symlink("/dev/zero", f);
    if (std::strcmp(c.what, "folder") == 0) fs::create_directory(f);
    std::string args = std::string(c.cmd) + " " + testsupport::quote(dir / "case" / "t.dbf") +
                       (std::strcmp(c.cmd, "seek") == 0 ? " code 1" : "");
    testsupport::Ran r = testsupport::run("timeout 20 " + kTool + args);
    EXPECT_EQ(r.status, 2) << r.out;  // 124 would be the timeout
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

TEST(Refusals, TheWorkFolderIsPrivate) {
  fs::path folder;
  {
    DataSession s;
    folder = s.tempFolder();
    EXPECT_EQ(folder.filename().string().rfind("kr619-" + std::to_string(::getpid()) + "-", 0), 0u) << folder;
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    s.createCursor("c", {{"A", 'C', 4}, {"M", 'M'}});
    for (const auto& e : fs::directory_iterator(folder)) {
      ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 077, 0u) << e.path() << " is open to others";
    }
    DataSession other;
    EXPECT_NE(other.tempFolder(), folder);
  }
  EXPECT_FALSE(fs::exists(folder));
}
