// Writes that are refused leave everything as it was: creating a table
// another process has open, tags built while another process appends, a
// change refused after its memo was given, a memo file whose free pointer
// lies behind its end. (FIFOs, devices and the work folder's mode bits:
// refusals_posix_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/command.h"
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

std::string nameFor(int i) { return "plant " + std::to_string(i * 7919 % 100003); }

void makeIndexed(const fs::path& dbf, int rows) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 8}, {"NAME", 'C', 20}, {"NOTE", 'M'}}, "t", {}, true);
  for (int i = 1; i <= rows; ++i)
    wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text(nameFor(i))}, {"NOTE", Value::text("note")}});
  wa.index()->createTag("code", "code", "", {});
  wa.index()->createTag("name", "name", "", {});
}

// Args: the table. Opens it, and once released reads every record through
// its mapping: a file cut under it would end it with SIGBUS.
TEST_CHILD_ROLE(holder) {
  DataSession s;
  WorkArea& wa = s.usePath(port::pathFromUtf8(args.at(0)), "t");
  testsupport::tell("ready");
  testsupport::waitForRelease();
  uint32_t n = 0;
  for (wa.goTop(); !wa.eof(); wa.skip(1)) ++n;
  if (n != 5000) throw std::runtime_error("the holder read " + std::to_string(n) + " records");
}

// Args: the table, how many rows to append; once released.
TEST_CHILD_ROLE(appender) {
  DataSession s;
  WorkArea& wa = s.usePath(port::pathFromUtf8(args.at(0)), "t");
  testsupport::tell("ready");
  testsupport::waitForRelease();
  for (int i = 1, n = std::stoi(args.at(1)); i <= n; ++i) {
    // A build of the whole tag holds the header lock longer than a lock is
    // waited for on a busy machine: the append is tried again, as a user
    // told the file is in use would.
    for (int tries = 1;; ++tries) {
      try {
        wa.append({{"CODE", Value::number(100000 + i)}, {"NAME", Value::text("new " + std::to_string(i))}});
        break;
      } catch (const Error& e) {
        if (e.code() != kFileLocked || tries == 20) throw;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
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
  testsupport::Child holder = testsupport::Child::start("holder", {port::utf8(dbf)});
  std::string line;
  ASSERT_TRUE(holder.readLine(line) && line == "ready") << "the holder failed before it was ready";
  testsupport::Ran r = tool("create " + testsupport::quote(dbf) + " X:C:1");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("error 3"), std::string::npos) << r.out;
  EXPECT_EQ(sizes(), before);
  holder.release();
  EXPECT_EQ(holder.wait(), 0) << "the holder did not read its table whole";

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
  testsupport::Child appender = testsupport::Child::start("appender", {port::utf8(dbf), std::to_string(kAppends)});
  std::string line;
  ASSERT_TRUE(appender.readLine(line) && line == "ready") << "the appender failed before it began";
  appender.release();
  // Rebuilds and new tags, one after another, for as long as it appends.
  int builds = 0;
  for (; appender.running(); ++builds) {
    testsupport::Ran r = tool((builds % 2 ? "reindex " : "index ") + testsupport::quote(dbf) +
                              (builds % 2 ? "" : " upname 'upper(name)'"));
    ASSERT_EQ(r.status, 0) << r.out;
    if (builds > 200) break;
  }
  EXPECT_GE(builds, 2);
  EXPECT_EQ(appender.wait(), 0);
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
