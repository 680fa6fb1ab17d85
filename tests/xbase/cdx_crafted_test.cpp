// Crafted index files, as a garden database copied from elsewhere may hold:
// key expressions that would grow without bound or search quadratically,
// trees whose interior pages are shared or whose keys go backwards, and
// tags that cannot be evaluated at all. None may hang the engine or fill
// its memory; each is reported.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crafted.h"
#include "support/command.h"
#include "testutil.h"
#include "xbase/cdx.h"
#include "xbase/cdx_page.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

using namespace xbase;
using namespace xbase::cdx;
using testutil::TempDir;

namespace {

namespace fs = std::filesystem;

using crafted::bytes;

// A table t.dbf with a character field NAME and `rows` records, and an
// index t.cdx with the tag NM on it.
void makeTable(const fs::path& dir, int rows) {
  auto t = Table::create(dir / "t.dbf", {{"NAME", 'C', 10}});
  auto ix = StructuralIndex::create(dir / "t.cdx", *t);
  std::string rec = t->blankRecord();
  for (int i = 0; i < rows; ++i) {
    t->setValue(rec, 0, Value::text("row" + std::to_string(i)));
    t->appendRecord(rec);
  }
  ix->createTag("NM", "NAME", "", {});
}

void setExpressions(const fs::path& cdx, const std::string& key, const std::string& forClause) {
  crafted::setExpressions(cdx, "NM", key, forClause);
}

std::string xbaseTool(const std::string& args) { return std::string(XBASE_TOOL) + " " + args; }

const char* const kStrtran = "STRTRAN(SPACE(16000000),' ',SPACE(16000000))";
const char* const kAt = "STR(AT(SPACE(8000000)+'x',SPACE(16000000)),10)";

}  // namespace

// Without a bound the first grew past 1 GB and ended in std::bad_alloc,
// the second searched for more than 20 s. Now the tag is marked unusable at
// once: read in stored order, every write refused naming tag and
// expression, with the error of the bound.
TEST(CdxCrafted, KeyExpressionsPastTheBoundLeaveTheTagUnusable) {
  struct Case {
    std::string key, forClause, named;
  };
  const Case cases[] = {
      {kStrtran, "", kStrtran},
      {kAt, "", kAt},
      {"NAME", "AT(SPACE(8000000)+'x',SPACE(16000000)) > 0", "AT(SPACE(8000000)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key + " FOR " + k.forClause);
    TempDir dir;
    makeTable(dir.path(), 3);
    setExpressions(dir / "t.cdx", k.key, k.forClause);
    EXPECT_LT(fs::file_size(dir / "t.cdx"), 4096u);

    DataSession s;
    WorkArea& wa = s.usePath(dir / "t.dbf", "T");
    StructuralIndex& ix = *wa.index();
    const TagInfo& info = ix.tagInfo(0);
    EXPECT_FALSE(info.writable);
    EXPECT_NE(info.whyReadOnly.find("tag NM"), std::string::npos) << info.whyReadOnly;
    EXPECT_NE(info.whyReadOnly.find(k.named), std::string::npos) << info.whyReadOnly;
    EXPECT_NE(info.whyReadOnly.find("16384 bytes"), std::string::npos) << info.whyReadOnly;
    // The stored keys still read, in their order.
    int n = 0;
    for (IndexPosition p = ix.first(0); p.valid; ix.moveNext(0, p)) ++n;
    EXPECT_EQ(n, 3);
    try {
      wa.append({{"NAME", Value::text("new")}});
      ADD_FAILURE() << "appended";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), kStringTooLong) << e.what();
      EXPECT_NE(std::string(e.what()).find("tag NM"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(k.named), std::string::npos) << e.what();
    }
    EXPECT_EQ(wa.table().recordCount(), 3u);
  }

  // The command line tool as the report had it, under a memory limit far
  // below what the unbounded expressions took (a POSIX shell's ulimit).
  if (!KR619_PEERS) return;
  TempDir dir;
  makeTable(dir.path(), 3);
  for (const char* key : {kStrtran, kAt}) {
    SCOPED_TRACE(key);
    setExpressions(dir / "t.cdx", key, "");
    const std::string table = testsupport::quote(dir / "t.dbf");
    auto info = testsupport::runShell("ulimit -v 400000; " + xbaseTool("info " + table));
    EXPECT_EQ(info.status, 0) << info.out;
    auto tags = testsupport::runShell("ulimit -v 400000; " + xbaseTool("tags " + table));
    EXPECT_EQ(tags.status, 0) << tags.out;
    EXPECT_NE(tags.out.find(std::string(key) + "\t\t\t3"), std::string::npos) << tags.out;
    auto append = testsupport::runShell("ulimit -v 400000; " + xbaseTool("append " + table + " NAME=x"));
    EXPECT_EQ(append.status, 2) << append.out;
    EXPECT_NE(append.out.find("error 1903"), std::string::npos) << append.out;
    EXPECT_EQ(append.out.find("bad_alloc"), std::string::npos) << append.out;
  }
}

// `check` evaluates every tag's expressions for the table and reports one
// it cannot evaluate, with the error, instead of an all-clear.
TEST(CdxCrafted, CheckReportsATagItCannotEvaluate) {
  struct Case {
    std::string key, forClause;
    int code;
    std::string said;
  };
  const Case cases[] = {
      {"NOSUCHFN(NAME)", "", kFunctionUnknown, "Unknown function NOSUCHFN"},
      {"UPPER(NAME", "", kSyntaxError, "Syntax error"},
      {"NAME", "NAME = ", kSyntaxError, "FOR expression \"NAME = \""},
      {"NAME", "LEN(NAME)", kDataTypeMismatch, "not a logical value"},
      {"NAME + NOFIELD", "", kFieldNotFound, "field NOFIELD"},
      {kStrtran, "", kStringTooLong, "16384 bytes"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key + " FOR " + k.forClause);
    TempDir dir;
    makeTable(dir.path(), 2);
    setExpressions(dir / "t.cdx", k.key, k.forClause);
    auto check = testsupport::run(xbaseTool("check " + testsupport::quote(dir / "t.dbf")));
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_EQ(check.out.find("ok:"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("tag NM: "), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(k.said), std::string::npos) << check.out;
    // What append and reindex then fail with.
    DataSession s;
    WorkArea& wa = s.usePath(dir / "t.dbf", "T");
    EXPECT_EQ(testutil::errorCode([&] { wa.append({{"NAME", Value::text("new")}}); }), k.code);
    EXPECT_EQ(testutil::errorCode([&] {
                ASSERT_TRUE(wa.lockFile());
                wa.index()->reindex();
              }),
              k.code);
  }
  // A sound tag, and one whose keys some records cannot have, for contrast.
  TempDir dir;
  makeTable(dir.path(), 30);
  auto ok = testsupport::run(xbaseTool("check " + testsupport::quote(dir / "t.dbf")));
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("ok: 1 tags sound"), std::string::npos) << ok.out;
  setExpressions(dir / "t.cdx", "IIF(NAME = 'row', SPACE(20000), NAME)", "");
  auto some = testsupport::run(xbaseTool("check " + testsupport::quote(dir / "t.dbf")));
  EXPECT_EQ(some.status, 1) << some.out;
  EXPECT_NE(some.out.find("tag NM: record 1: "), std::string::npos) << some.out;
  EXPECT_NE(some.out.find("... and 10 more problems"), std::string::npos) << some.out;
  EXPECT_EQ(some.out.find("does not belong"), std::string::npos) << some.out;
}

namespace {

// Replaces the tag's tree with pages built by `pages`, appended to the
// file: it gets the offset of the first new page and returns the nodes,
// the first one the root.
void setTree(const fs::path& cdx, const std::function<std::vector<Node>(uint32_t)>& pages) {
  std::string f = testutil::readFile(cdx);
  uint32_t base = static_cast<uint32_t>(f.size());
  std::vector<Node> nodes = pages(base);
  f.resize(f.size() + nodes.size() * kPageSize, '\0');
  for (const Node& n : nodes) encodeNode(n, ' ', bytes(f) + n.offset);
  putLe32(bytes(f) + crafted::tagHeader(f, "NM"), base);
  testutil::writeFile(cdx, f);
}

Node page(uint32_t offset, uint16_t attr) {
  Node n;
  n.offset = offset;
  n.attr = attr;
  n.keyLength = 10;
  return n;
}

std::string key10(const std::string& s) {
  std::string k = s;
  k.resize(10, ' ');
  return k;
}

// Error 114 from `f`, with what it says; fails the test otherwise.
std::string corruptError(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), kIndexCorrupt) << e.what();
    return e.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

}  // namespace

// 60 interior pages of 27 entries each, all pointing at the next page: a
// depth under 64 and no loop, but 27^60 ways down to the one leaf. The walk
// reported 30 million lines in 10 s for a one-record table; now every
// walk stops at the second visit with error 114.
TEST(CdxCrafted, SharedInteriorPagesStopEveryWalkWithError114) {
  TempDir dir;
  makeTable(dir.path(), 1);
  ASSERT_EQ(interiorCapacity(10), 27);
  crafted::stackSharedPages(dir / "t.cdx", 60);

  auto t = Table::open(dir / "t.dbf");
  auto ix = StructuralIndex::open(dir / "t.cdx", *t);
  IndexPosition p = ix->first(0);
  ASSERT_TRUE(p.valid);
  EXPECT_NE(corruptError([&] { ix->moveNext(0, p); }).find("t.cdx"), std::string::npos);
  IndexPosition q = ix->last(0);
  ASSERT_TRUE(q.valid);
  corruptError([&] { ix->movePrev(0, q); });
  corruptError([&] { ix->keyCount(0); });
  // A seek lands on the one key; a seek past it, which moves on to the
  // next leaf, stops there.
  EXPECT_EQ(ix->seek(0, "row0").recno, 1u);
  corruptError([&] { ix->seek(0, "zzz"); });
  std::vector<std::string> report;
  EXPECT_FALSE(ix->check(report));
  std::string all;
  for (const auto& line : report) all += line + "\n";
  EXPECT_NE(all.find("is used twice"), std::string::npos) << all;
  EXPECT_LT(report.size(), 60u);

  // An ordered scan through a data session, as the program's screens read.
  {
    DataSession s;
    WorkArea& wa = s.usePath(dir / "t.dbf", "T", {});
    wa.setOrder("NM");
    corruptError([&] {
      for (wa.goTop(); !wa.eof(); wa.skip(1)) {
      }
    });
  }

  // The command line tool, as the report had it.
  auto dump = testsupport::run(xbaseTool("dump " + testsupport::quote(dir / "t.dbf") + " --order NM"));
  EXPECT_EQ(dump.status, 2) << dump.out.substr(0, 400);
  EXPECT_NE(dump.out.find("error 114"), std::string::npos) << dump.out.substr(0, 400);
  EXPECT_LT(dump.out.size(), 400u) << dump.out.substr(0, 400);
  auto check = testsupport::run(xbaseTool("check " + testsupport::quote(dir / "t.dbf")));
  EXPECT_EQ(check.status, 1) << check.out;
}

// The same shapes with what else can send a walk round: a chain ending in
// a leaf without keys (nothing to compare, so pages must be counted), and
// two leaves whose keys go backwards from one to the next.
TEST(CdxCrafted, WalksRefusePagesWithoutKeysSharedAndKeysGoingBackwards) {
  {
    TempDir dir;
    makeTable(dir.path(), 0);
    crafted::stackSharedPages(dir / "t.cdx", 60);
    auto t = Table::open(dir / "t.dbf");
    auto ix = StructuralIndex::open(dir / "t.cdx", *t);
    EXPECT_NE(corruptError([&] { ix->first(0); }).find("reached twice"), std::string::npos);
    corruptError([&] { ix->last(0); });
  }
  TempDir dir;
  makeTable(dir.path(), 4);
  setTree(dir / "t.cdx", [](uint32_t base) {
    Node root = page(base, kAttrRoot);
    Node a = page(base + kPageSize, kAttrLeaf), b = page(base + 2 * kPageSize, kAttrLeaf);
    a.right = b.offset;
    b.left = a.offset;
    const char* keysA[] = {"row2", "row3"};
    const char* keysB[] = {"row0", "row1"};
    for (int i = 0; i < 2; ++i) {
      std::string ka = key10(keysA[i]), kb = key10(keysB[i]);
      a.insert(i, reinterpret_cast<const uint8_t*>(ka.data()), uint32_t(3 + i));
      b.insert(i, reinterpret_cast<const uint8_t*>(kb.data()), uint32_t(1 + i));
    }
    root.insert(0, a.key(1), a.recnos[1], a.offset);
    root.insert(1, b.key(1), b.recnos[1], b.offset);
    return std::vector<Node>{root, a, b};
  });
  auto t = Table::open(dir / "t.dbf");
  auto ix = StructuralIndex::open(dir / "t.cdx", *t);
  IndexPosition p = ix->first(0);
  ASSERT_TRUE(p.valid);
  ASSERT_TRUE(ix->moveNext(0, p));
  EXPECT_NE(corruptError([&] { ix->moveNext(0, p); }).find("backwards"), std::string::npos);
  IndexPosition q = ix->last(0);
  ASSERT_TRUE(ix->movePrev(0, q));
  corruptError([&] { ix->movePrev(0, q); });
  std::vector<std::string> report;
  EXPECT_FALSE(ix->check(report));
}
