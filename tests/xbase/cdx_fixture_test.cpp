// Reading indexes another engine wrote: every tag of the fixture tables
// walks, counts and seeks exactly as that engine's order files say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/error.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;

namespace {

struct OrderLine {
  uint32_t recno;
  bool deleted;
  std::string key;  // as the order file writes it, "C:..." etc.
};

struct OrderFile {
  std::string table, tag, header;
  std::vector<OrderLine> lines;
};

std::vector<OrderFile> orderFiles() {
  std::vector<OrderFile> out;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(FIXTURES_DIR) / "foreign")) {
    std::string name = e.path().filename().string();
    if (e.path().extension() != ".order") continue;
    OrderFile f;
    f.table = name.substr(0, name.find('.'));
    f.tag = name.substr(f.table.size() + 1, name.size() - f.table.size() - 7);
    std::ifstream in(e.path());
    std::getline(in, f.header);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      std::string rec, del, key;
      std::getline(ls, rec, '\t');
      std::getline(ls, del, '\t');
      std::getline(ls, key);
      f.lines.push_back({static_cast<uint32_t>(std::stoul(rec)), del == "*", key});
    }
    out.push_back(std::move(f));
  }
  std::sort(out.begin(), out.end(), [](const OrderFile& a, const OrderFile& b) {
    return a.table + "." + a.tag < b.table + "." + b.tag;
  });
  return out;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : s) {
    h += d[c >> 4];
    h += d[c & 15];
  }
  return h;
}


// Our key in the order file's notation.
std::string render(const std::string& key, char type) {
  char buf[64];
  auto* k = reinterpret_cast<const uint8_t*>(key.data());
  switch (type) {
    case 'N':
      std::snprintf(buf, sizeof buf, "N:%13.2f", cdx::decodeDouble(k));
      return buf;
    case 'D': {
      int y, m, d;
      civilFromJulian(static_cast<int32_t>(cdx::decodeDouble(k)), y, m, d);
      std::snprintf(buf, sizeof buf, "D:%04d.%02d.%02d", y, m, d);
      return buf;
    }
    case 'T': {
      double v = cdx::decodeDouble(k);
      int32_t jdn = static_cast<int32_t>(std::floor(v));
      int64_t ms = std::llround((v - jdn) * 86400000.0);
      int y, m, d;
      civilFromJulian(jdn, y, m, d);
      std::snprintf(buf, sizeof buf, "T:%04d.%02d.%02d %02d:%02d:%02d.%03d", y, m, d, static_cast<int>(ms / 3600000),
                    static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
      return buf;
    }
    case 'L': return key == "T" ? "L:.T." : "L:.F.";
    default: return "C:" + hex(key);
  }
}

// The order file's numbers are right-aligned; compare them by value text.
std::string normalize(const std::string& s) {
  if (s.rfind("N:", 0) != 0) return s;
  std::string v = s.substr(2);
  v.erase(0, v.find_first_not_of(' '));
  return "N:" + v;
}

struct Opened {
  TempDir dir;
  std::unique_ptr<Table> table;
  std::unique_ptr<StructuralIndex> index;
};

std::unique_ptr<Opened> openFixture(const std::string& name, bool exclusive = false) {
  auto o = std::make_unique<Opened>();
  testutil::copyFixture(name, o->dir.path());
  OpenOptions opts;
  opts.exclusive = exclusive;
  o->table = Table::open(o->dir / (name + ".dbf"), opts);
  o->index = StructuralIndex::open(o->dir / (name + ".cdx"), *o->table);
  return o;
}

}  // namespace

TEST(CdxFixtures, EveryTagWalksCountsAndSeeksAsTheOtherEngineOrdersIt) {
  auto files = orderFiles();
  ASSERT_GE(files.size(), 20u);
  std::map<std::string, std::unique_ptr<Opened>> open;
  for (const OrderFile& f : files) {
    SCOPED_TRACE(f.table + "." + f.tag);
    auto& o = open[f.table];
    if (!o) o = openFixture(f.table);
    StructuralIndex& ix = *o->index;
    int tag = ix.findTag(f.tag);
    ASSERT_GE(tag, 0);
    const TagInfo& info = ix.tagInfo(tag);
    EXPECT_NE(f.header.find("key " + info.expression), std::string::npos) << f.header;

    // Forward, then backward.
    std::vector<IndexPosition> walk;
    for (IndexPosition p = ix.first(tag); p.valid; p = ix.next(tag, p)) {
      walk.push_back(p);
      ASSERT_LE(walk.size(), f.lines.size());
    }
    ASSERT_EQ(walk.size(), f.lines.size());
    for (size_t i = 0; i < walk.size(); ++i) {
      ASSERT_EQ(walk[i].recno, f.lines[i].recno) << "entry " << i;
      ASSERT_EQ(normalize(render(walk[i].key, info.keyType)), normalize(f.lines[i].key)) << "entry " << i;
    }
    size_t back = walk.size();
    for (IndexPosition p = ix.last(tag); p.valid; p = ix.prev(tag, p)) {
      ASSERT_GT(back, 0u);
      --back;
      ASSERT_EQ(p.recno, walk[back].recno);
    }
    EXPECT_EQ(back, 0u);
    EXPECT_EQ(ix.keyCount(tag), walk.size());

    // Seeks: every distinct key, and for text keys leading parts of them,
    // land on the first entry (in walk order) the order file allows.
    bool desc = info.options.descending;
    auto expectedAt = [&](const std::string& want) -> size_t {
      for (size_t i = 0; i < walk.size(); ++i) {
        int c = walk[i].key.compare(0, want.size(), want);
        if (desc ? c <= 0 : c >= 0) return i;
      }
      return walk.size();
    };
    size_t step = std::max<size_t>(1, walk.size() / 150);
    for (size_t i = 0; i < walk.size(); i += step) {
      std::vector<std::string> wants{walk[i].key};
      if (info.keyType == 'C') {
        wants.push_back(walk[i].key.substr(0, walk[i].key.size() / 2 + 1));
        std::string bumped = walk[i].key.substr(0, 3);
        bumped.back() = static_cast<char>(bumped.back() + 1);
        wants.push_back(bumped);
      }
      for (const std::string& want : wants) {
        size_t at = expectedAt(want);
        IndexPosition p = ix.seek(tag, want);
        if (at == walk.size()) {
          EXPECT_FALSE(p.valid) << hex(want);
        } else {
          ASSERT_TRUE(p.valid) << hex(want);
          EXPECT_EQ(p.recno, walk[at].recno) << hex(want);
        }
      }
    }
    std::string beyond(static_cast<size_t>(info.keyLength), desc ? '\0' : '\xFF');
    EXPECT_FALSE(ix.seek(tag, beyond).valid);
  }
}

TEST(CdxFixtures, TagHeadersAreReadAndEveryIndexChecksSound) {
  for (const char* name : {"genstru", "specdata", "gendata", "types", "plants", "options", "artsourc"}) {
    SCOPED_TRACE(name);
    auto o = openFixture(name);
    std::vector<std::string> report;
    EXPECT_TRUE(o->index->check(report));
    for (const auto& line : report) ADD_FAILURE() << line;
    for (int i = 0; i < o->index->tagCount(); ++i) {
      const TagInfo& info = o->index->tagInfo(i);
      EXPECT_TRUE(info.writable) << info.name << ": " << info.whyReadOnly;
      EXPECT_EQ(info.collation, "MACHINE");
    }
  }
  auto o = openFixture("options");
  StructuralIndex& ix = *o->index;
  struct Want {
    const char* tag;
    bool unique, descending;
    const char* forClause;
    int keyLength;
  };
  for (const Want& w : {Want{"codedesc", false, true, "", 10}, Want{"codeuniq", true, false, "", 10},
                        Want{"actcode", false, false, "active", 10}, Want{"cand", false, false, "", 15}}) {
    const TagInfo& info = ix.tagInfo(ix.findTag(w.tag));
    EXPECT_EQ(info.options.unique, w.unique) << w.tag;
    EXPECT_EQ(info.options.descending, w.descending) << w.tag;
    EXPECT_EQ(info.forClause, w.forClause) << w.tag;
    EXPECT_EQ(info.keyLength, w.keyLength) << w.tag;
    EXPECT_EQ(info.keyType, 'C') << w.tag;
  }
  auto types = openFixture("types");
  std::map<std::string, char> kinds{{"BORN", 'D'}, {"COUNT", 'N'}, {"DTOSNAME", 'C'}, {"OK", 'L'},
                                    {"QTY", 'N'},  {"REAL", 'N'},  {"STAMP", 'T'}};
  ASSERT_EQ(types->index->tagCount(), 7);
  for (auto& [tag, kind] : kinds) EXPECT_EQ(types->index->tagInfo(types->index->findTag(tag)).keyType, kind) << tag;
}

TEST(CdxFixtures, KeysWeComputeEqualTheStoredOnesAndSeekKeysEncodeValues) {
  auto o = openFixture("types", true);
  StructuralIndex& ix = *o->index;
  Table& t = *o->table;
  std::string rec;
  for (int tag = 0; tag < ix.tagCount(); ++tag) {
    for (IndexPosition p = ix.first(tag); p.valid; p = ix.next(tag, p)) {
      t.readRecord(p.recno, rec);
      EXPECT_EQ(hex(ix.keyFor(tag, p.recno, rec)), hex(p.key)) << ix.tagInfo(tag).name << " record " << p.recno;
      IndexPosition at = ix.positionOf(tag, p.recno, rec);
      EXPECT_TRUE(at.valid);
      EXPECT_EQ(at.key, p.key);
    }
  }
  // A value sought through seekKey finds its record.
  int born = ix.findTag("born");
  t.readRecord(3, rec);
  Value d = t.getValue(rec, t.fieldIndex("BORN"));
  EXPECT_EQ(ix.seek(born, ix.seekKey(born, d)).recno, 3u);
  int stamp = ix.findTag("stamp");
  t.readRecord(24, rec);
  Value ts = t.getValue(rec, t.fieldIndex("STAMP"));
  EXPECT_EQ(ix.seek(stamp, ix.seekKey(stamp, ts)).recno, 24u);
  int ok = ix.findTag("ok");
  IndexPosition firstTrue = ix.seek(ok, ix.seekKey(ok, Value::logical(true)));
  ASSERT_TRUE(firstTrue.valid);
  EXPECT_EQ(firstTrue.key, "T");
  int qty = ix.findTag("qty");
  IndexPosition q = ix.seek(qty, ix.seekKey(qty, Value::number(-20)));
  ASSERT_TRUE(q.valid);
  EXPECT_DOUBLE_EQ(cdx::decodeDouble(reinterpret_cast<const uint8_t*>(q.key.data())), -20.0);
  EXPECT_THROW(ix.seekKey(qty, Value::text("12")), Error);
  int dn = ix.findTag("dtosname");
  EXPECT_EQ(ix.seek(dn, ix.seekKey(dn, Value::text("20240204"))).recno, 2u);
}
