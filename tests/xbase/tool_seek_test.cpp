// `xbase seek` reads a key by the rules `set` and `append` read a field's
// value: the same spellings are accepted, anything else is refused with a
// message that names the tag.
#include <gtest/gtest.h>

#include <string>

#include "support/command.h"
#include "xbase/datasession.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;
namespace fs = std::filesystem;

namespace {

struct SeekTable {
  TempDir dir;
  fs::path dbf = dir.path() / "t.dbf";
  SeekTable() {
    DataSession s;
    WorkArea& wa = s.createTable(dbf, {{"NAME", 'C', 10}, {"ON", 'L', 1}, {"DAY", 'D', 8}, {"N", 'N', 6}}, "t",
                                 {}, true);
    wa.append({{"NAME", Value::text("yes")}, {"ON", Value::logical(true)}, {"DAY", Value::date(2460311)},
               {"N", Value::number(7)}});
    wa.append({{"NAME", Value::text("no")}, {"ON", Value::logical(false)}, {"N", Value::number(3)}});
    wa.index()->createTag("on", "on", "", {});
    wa.index()->createTag("day", "day", "", {});
    wa.index()->createTag("n", "n", "", {});
  }
  testsupport::Ran seek(const std::string& tag, const std::string& key) {
    return testsupport::run(std::vector<std::string>{XBASE_TOOL, "seek", port::utf8(dbf), tag, key, "--exact"});
  }
};

}  // namespace

TEST(ToolSeek, KeysAreReadAsSetAndAppendReadValues) {
  SeekTable t;
  struct Case {
    const char* tag;
    const char* key;
    const char* lands;  // the NAME of the record found; "EOF" for none
  } cases[] = {
      {"on", "T", "yes"}, {"on", "y", "yes"}, {"on", "F", "no"}, {"on", "n", "no"}, {"on", "", "no"},
      {"day", "20240101", "yes"}, {"day", "", "no"},  // a blank date is a key like any other
      {"n", "7", "yes"},  {"n", "9", "EOF"},
  };
  for (const Case& c : cases) {
    testsupport::Ran r = t.seek(c.tag, c.key);
    EXPECT_EQ(r.status, 0) << c.tag << " " << c.key << ": " << r.out;
    if (std::string(c.lands) == "EOF") EXPECT_EQ(r.out, "EOF\n") << c.tag << " " << c.key;
    else EXPECT_NE(r.out.find(std::string("\t\t") + c.lands + " "), std::string::npos) << c.tag << " " << c.key << ": " << r.out;
  }
}

TEST(ToolSeek, AnUnknownValueIsRefusedNamingTheTag) {
  SeekTable t;
  struct Case {
    const char* tag;
    const char* key;
    const char* says;
  } cases[] = {
      {"on", "maybe", "the key of tag ON: 'maybe' is not T or F"},
      {"on", "1", "the key of tag ON: '1' is not T or F"},
      {"day", "2024-01-01", "the key of tag DAY: '2024-01-01' is not a date YYYYMMDD"},
      {"n", "seven", "the key of tag N: 'seven' is not a number"},
  };
  for (const Case& c : cases) {
    testsupport::Ran r = t.seek(c.tag, c.key);
    EXPECT_EQ(r.status, 1) << c.key;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("recno\t"), std::string::npos) << r.out;  // no record shown
  }
}
