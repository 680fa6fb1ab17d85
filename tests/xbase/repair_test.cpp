// What a kill or a damaged copy leaves in a table, case by case: `xbase
// check` names it and exits 1, `xbase repair` mends it (asking for --yes
// where it can only drop data), and a table cut short is refused on opening
// with both counts, never read as a shorter table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/command.h"
#include "xbase/cdx.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(XBASE_TOOL) + " ";
constexpr int kRows = 21;

testsupport::Ran tool(const std::string& args, const fs::path& dbf) {
  return testsupport::run(kTool + args.substr(0, args.find(' ')) + " " + testsupport::quote(dbf) +
                          (args.find(' ') == std::string::npos ? "" : args.substr(args.find(' '))));
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
void putLe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
size_t headerLength(const std::string& b) { return static_cast<uint8_t>(b[8]) | static_cast<uint8_t>(b[9]) << 8; }
size_t recordLength(const std::string& b) { return static_cast<uint8_t>(b[10]) | static_cast<uint8_t>(b[11]) << 8; }

// 21 rows with memos and two tags, as the demo's genus table has.
void makeTable(const fs::path& dbf) {
  DataSession s;
  WorkArea& wa = s.createTable(dbf, {{"CODE", 'N', 6}, {"NAME", 'C', 16}, {"NOTE", 'M'}}, "t", {}, true);
  wa.index()->createTag("code", "code", "", {.candidate = true});
  wa.index()->createTag("name", "upper(name)", "", {});
  for (int i = 1; i <= kRows; ++i)
    wa.append({{"CODE", Value::number(i)}, {"NAME", Value::text("genus " + std::to_string(i))},
               {"NOTE", Value::text(std::string(static_cast<size_t>(i * 7), 'n'))}});
}

// Record `n` appended with no index to keep it current, as an engine
// killed between its record and its keys leaves it.
void appendWithoutKeys(const fs::path& dbf, int n) {
  auto t = Table::open(dbf);
  std::string rec = t->blankRecord();
  t->setValue(rec, 0, Value::number(n));
  t->setValue(rec, 1, Value::text("genus " + std::to_string(n)));
  t->appendRecord(rec);
}

std::vector<std::string> codes(const fs::path& dbf) {
  DataSession s;
  WorkArea& wa = s.usePath(dbf, "t", {.readOnly = true});
  std::vector<std::string> out;
  for (wa.goTop(); !wa.eof(); wa.skip(1)) out.push_back(wa.get("CODE").debugString());
  return out;
}

}  // namespace

TEST(Repair, EachRemainderIsReportedAndMended) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> report;  // substrings of check's lines, in order
    bool drops;                       // repair needs --yes
    int rowsAfter;
  };
  const std::vector<Case> cases = {
      {"a record without its keys",
       [](const fs::path& dbf) { appendWithoutKeys(dbf, 22); },
       {"tag CODE: record 22 with key 22 is missing", "tag NAME: record 22 with key"},
       false, 22},
      {"a whole record past the header's count, without keys",
       [](const fs::path& dbf) {
         appendWithoutKeys(dbf, 22);
         std::string b = testutil::readFile(dbf);
         putLe32(b, 4, kRows);
         testutil::writeFile(dbf, b);
       },
       {"table: 1 whole record(s) past the header's count (header 21, file 22)", "tag CODE: record 22 with key 22 is missing"},
       false, 22},
      {"a torn record past the count",
       [](const fs::path& dbf) {
         std::string b = testutil::readFile(dbf);
         b.pop_back();  // the end mark
         b += std::string(recordLength(b) / 2, 'x');
         testutil::writeFile(dbf, b);
       },
       {"table: " /* the byte count follows */, "of a partial record after record 21"},
       true, kRows},
      {"a file cut to half its records",
       [](const fs::path& dbf) {
         std::string b = testutil::readFile(dbf);
         b.resize(headerLength(b) + 8 * recordLength(b) + recordLength(b) / 3);
         testutil::writeFile(dbf, b);
       },
       {"table: the file is shorter than its header's count (header 21 records, file 8)",
        "of a partial record after record 8", "points past the last record (8)"},
       true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::path dbf = dir / "genstru.dbf";
    makeTable(dbf);
    c.damage(dbf);

    testsupport::Ran checked = tool("check", dbf);
    EXPECT_EQ(checked.status, 1) << checked.out;
    size_t at = 0;
    for (const std::string& want : c.report) {
      size_t found = checked.out.find(want, at);
      EXPECT_NE(found, std::string::npos) << "'" << want << "' in:\n" << checked.out;
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(checked.out.find("ok:"), std::string::npos) << checked.out;

    std::string damaged = testutil::readFile(dbf);
    if (c.drops) {
      // Without --yes: what would go is said, and nothing changes.
      testsupport::Ran asked = tool("repair", dbf);
      EXPECT_EQ(asked.status, 1) << asked.out;
      EXPECT_NE(asked.out.find("repair would drop:"), std::string::npos) << asked.out;
      EXPECT_NE(asked.out.find("--yes"), std::string::npos) << asked.out;
      EXPECT_EQ(testutil::readFile(dbf), damaged);
    }
    testsupport::Ran repaired = tool(c.drops ? "repair --yes" : "repair", dbf);
    EXPECT_EQ(repaired.status, 0) << repaired.out;
    testsupport::Ran clean = tool("check", dbf);
    EXPECT_EQ(clean.status, 0) << clean.out;

    // The header's count and the file agree, and every row left is whole.
    std::string b = testutil::readFile(dbf);
    EXPECT_EQ(le32(b, 4), static_cast<uint32_t>(c.rowsAfter));
    EXPECT_EQ(b.size(), headerLength(b) + static_cast<size_t>(c.rowsAfter) * recordLength(b) + 1);
    std::vector<std::string> want;
    for (int i = 1; i <= c.rowsAfter; ++i) want.push_back(std::to_string(i));
    EXPECT_EQ(codes(dbf), want);
  }
}

TEST(Repair, ATableShorterThanItsCountIsRefusedNamingBothCounts) {
  TempDir dir;
  fs::path dbf = dir / "genstru.dbf";
  makeTable(dbf);
  std::string b = testutil::readFile(dbf);
  b.resize(headerLength(b) + 8 * recordLength(b));
  testutil::writeFile(dbf, b);

  for (bool readOnly : {true, false}) {
    DataSession s;
    try {
      s.usePath(dbf, "t", {.readOnly = readOnly});
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), kNotATable);
      EXPECT_EQ(e.file(), dbf.string());
      std::string what = e.what();
      EXPECT_NE(what.find("table cut short: the header counts 21 records, the file holds 8"), std::string::npos) << what;
    }
  }
  // The tool's readers say so too, and show no shorter table.
  for (const char* cmd : {"info", "dump", "append NAME=x"}) {
    testsupport::Ran r = tool(cmd, dbf);
    EXPECT_EQ(r.status, 2) << cmd << ": " << r.out;
    EXPECT_NE(r.out.find("error 15"), std::string::npos) << cmd << ": " << r.out;
    EXPECT_NE(r.out.find("the file holds 8"), std::string::npos) << cmd << ": " << r.out;
    EXPECT_EQ(r.out.find("recno"), std::string::npos) << cmd << ": " << r.out;
  }
  EXPECT_EQ(testutil::readFile(dbf), b) << "nothing written";
}

// Records past the header's count are records: seen by our readers as by
// an engine counting the file's size, shown by info with the header's count,
// and kept by the next append, which gives them their keys.
TEST(Repair, RecordsPastTheCountAreReadAndAdoptedByTheNextAppend) {
  TempDir dir;
  fs::path dbf = dir / "genstru.dbf";
  makeTable(dbf);
  appendWithoutKeys(dbf, 22);
  std::string b = testutil::readFile(dbf);
  putLe32(b, 4, kRows);
  testutil::writeFile(dbf, b);

  testsupport::Ran info = tool("info", dbf);
  EXPECT_NE(info.out.find("records\t22\nheader count\t21\n"), std::string::npos) << info.out;
  EXPECT_EQ(codes(dbf).size(), 22u);

  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    TempDir d;
    fs::path copy = d / "genstru.dbf";
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      fs::path from = dbf, to = copy;
      from.replace_extension(ext);
      to.replace_extension(ext);
      fs::copy_file(from, to);
    }
    {
      DataSession s;
      WorkArea& wa = s.usePath(copy, "t", {.exclusive = exclusive});
      wa.append({{"CODE", Value::number(23)}, {"NAME", Value::text("genus 23")}});
      EXPECT_EQ(wa.recno(), 23u);
      wa.setOrder("code");
      EXPECT_TRUE(wa.seek(Value::number(22)));
      EXPECT_EQ(wa.recno(), 22u);
    }
    std::string after = testutil::readFile(copy);
    EXPECT_EQ(le32(after, 4), 23u);
    testsupport::Ran clean = tool("check", copy);
    EXPECT_EQ(clean.status, 0) << clean.out;
  }
}
