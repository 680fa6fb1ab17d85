// Writes that are refused leave everything as it was, and files that are
// not what they should be are refused at once: creating a table another
// process has open, tags built while another process appends, a change
// refused after its memo was given, a memo file whose free pointer lies
// behind its end, a FIFO, device or folder where a file should be, and the
// data session's private work folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/command.h"
#include "support/process.h"
#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"
#include "testutil.h"

using namespace xbase;
using testutil::errorCode;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(XBASE_TOOL) + " ";

testsupport::Ran tool(const std::string& args) { return testsupport::run(kTool + args); }

void waitFor(int fd) {
  char c;
  while (::read(fd, &c, 1) < 0 && errno == EINTR) {
  }
}

std::string nameFor(int i) { return "plant " + std::to_string(i * 7919 % 100003); }

void makeIndexed(const fs::path& dbf, int rows) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 20}, {"NOTE", 'M'}}, "t", {}, true);
  for (int i = 1; i <= rows; ++i)
    wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text(nameFor(i))}, {"NOTE", Value::text("note")}});
  wa.index()->createTag("code", "code", "", {});
  wa.index()->createTag("name", "name", "", {});
}

}  // namespace

TEST(Refusals, CreatingATableAnotherProcessHasOpenTouchesNothing) {
  TempDir dir;
  fs::path dbf = dir / "t.dbf";
  makeIndexed(dbf, 5000);
  auto sizes = [&] {
    std::vector<uintmax_t> v;
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) v.push_back(fs::file_size(dir / (std::string("t") + ext)));
    return v;
  };
  std::vector<uintmax_t> before = sizes();
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  // The holder reads every record through its mapping after the attempt:
  // a file cut under it would end it with SIGBUS.
  pid_t holder = testsupport::spawn([&] {
    ::close(go[1]);
    DataSession s;
    WorkArea& wa = s.usePath(dbf, "t");
    if (::write(ready[1], "r", 1) != 1) throw std::runtime_error("pipe");
    waitFor(go[0]);
    uint32_t n = 0;
    for (wa.goTop(); !wa.eof(); wa.skip(1)) ++n;
    if (n != 5000) throw std::runtime_error("the holder read " + std::to_string(n) + " records");
  });
  ::close(ready[1]);
  ::close(go[0]);
  waitFor(ready[0]);
  testsupport::Ran r = tool("create " + testsupport::quote(dbf) + " X:C:1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("error 3"), std::string::npos) << r.out;
  EXPECT_EQ(sizes(), before);
  ::close(go[1]);
  EXPECT_EQ(testsupport::reap(holder), 0) << "the holder did not read its table whole";
  ::close(ready[0]);

  // Once nobody has it open, the table is made anew, without the old memo
  // and index.
  r = tool("create " + testsupport::quote(dbf) + " X:C:1");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(dir / "t.cdx"));
  EXPECT_FALSE(fs::exists(dir / "t.fpt"));
  EXPECT_EQ(Table::open(dbf)->recordCount(), 0u);
}

TEST(Refusals, TagsBuiltWhileAnotherProcessAppendsKeepEveryKey) {
  TempDir dir;
  fs::path dbf = dir / "t.dbf";
  makeIndexed(dbf, 20000);
  constexpr int kAppends = 150;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t appender = testsupport::spawn([&] {
    ::close(go[1]);
    DataSession s;
    WorkArea& wa = s.usePath(dbf, "t");
    waitFor(go[0]);
    for (int i = 1; i <= kAppends; ++i) {
      wa.append({{"CODE", Value::number(100000 + i)}, {"NAME", Value::text("new " + std::to_string(i))}});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  ::close(go[0]);
  ::close(go[1]);
  // Rebuilds and new tags, one after another, for as long as it appends.
  int builds = 0;
  for (int status = -1; !(status = 0, ::waitpid(appender, &status, WNOHANG)); ++builds) {
    testsupport::Ran r = tool((builds % 2 ? "reindex " : "index ") + testsupport::quote(dbf) +
                              (builds % 2 ? "" : " upname 'upper(name)'"));
    ASSERT_EQ(r.status, 0) << r.out;
    if (builds > 200) break;
  }
  EXPECT_GE(builds, 2);
  testsupport::reap(appender);
  testsupport::Ran c = tool("check " + testsupport::quote(dbf));
  EXPECT_EQ(c.status, 0) << c.out;
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t", {.readOnly = true});
  ASSERT_EQ(wa.recCount(), 20000u + kAppends);
  wa.setOrder("name");
  for (int i = 1; i <= kAppends; ++i) {
    std::string name = "new " + std::to_string(i);
    ASSERT_TRUE(wa.seek(Value::text(name), true)) << name;
    EXPECT_EQ(wa.get("CODE").num(), 100000 + i) << name;
  }
}

// `set` refused by a candidate tag or a number too wide, after the memo's
// new value was given: the record and its memo stay as they were.
TEST(Refusals, ARefusedChangeLeavesRecordAndMemoAsTheyWere) {
  TempDir dir;
  fs::path dbf = dir / "m.dbf";
  {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 7}, {"NOTE", 'M'}}, "m", {}, true);
    wa.index()->createTag("code", "code", "", {.candidate = true});
    wa.append({{"CODE", Value::number(1)}, {"NOTE", Value::text("first note")}});
    wa.append({{"CODE", Value::number(2)}, {"NOTE", Value::text("second note")}});
  }
  struct Case {
    const char* args;
    int error;
  };
  for (const Case& c : {Case{"2 CODE=1 NOTE=CHANGED", kUniqueViolated}, Case{"1 NOTE=changed CODE=99999999", kNumericOverflow},
                        Case{"2 NOTE=changed CODE=1", kUniqueViolated}}) {
    SCOPED_TRACE(c.args);
    std::string table = testutil::readFile(dbf);
    testsupport::Ran r = tool("set " + testsupport::quote(dbf) + " " + c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error " + std::to_string(c.error)), std::string::npos) << r.out;
    EXPECT_EQ(testutil::readFile(dbf), table);
    testsupport::Ran d = tool("dump " + testsupport::quote(dbf));
    EXPECT_EQ(d.out, "recno\tdeleted\tCODE\tNOTE\n1\t\t1\tfirst note\n2\t\t2\tsecond note\n");
  }
  // An append refused the same way leaves the count.
  testsupport::Ran r = tool("append " + testsupport::quote(dbf) + " CODE=2 NOTE=third");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(Table::open(dbf)->recordCount(), 2u);
}

TEST(Refusals, AMemoFreePointerBehindTheEndNeverHandsOutABlockInUse) {
  TempDir dir;
  fs::path dbf = dir / "n.dbf";
  Table::create(dbf, {{"NOTE", 'M'}}).reset();
  for (const char* note : {"NOTE=first", "NOTE=second"}) ASSERT_EQ(tool("append " + testsupport::quote(dbf) + " " + note).status, 0);
  // Set the next-free pointer back to block 8, the first after the header.
  std::string fpt = testutil::readFile(dir / "n.fpt");
  uint64_t end = fpt.size();
  fpt[0] = fpt[1] = fpt[2] = 0;
  fpt[3] = 8;
  testutil::writeFile(dir / "n.fpt", fpt);
  ASSERT_EQ(tool("append " + testsupport::quote(dbf) + " NOTE=third").status, 0);
  testsupport::Ran d = tool("dump " + testsupport::quote(dbf));
  EXPECT_EQ(d.out, "recno\tdeleted\tNOTE\n1\t\tfirst\n2\t\tsecond\n3\t\tthird\n");
  fpt = testutil::readFile(dir / "n.fpt");
  auto* p = reinterpret_cast<const uint8_t*>(fpt.data());
  uint32_t next = static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
  EXPECT_EQ(next * 64u, fpt.size());
  EXPECT_GT(fpt.size(), end);
}

// A FIFO (with no writer), a device or a folder where a table, memo or
// index should be: a clear error at once, never a wait.
TEST(Refusals, OnlyRegularFilesAreOpened) {
  TempDir dir;
  makeIndexed(dir / "good.dbf", 3);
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
    if (std::strcmp(c.what, "fifo") == 0) ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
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
