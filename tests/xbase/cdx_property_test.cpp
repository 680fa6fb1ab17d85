// Random sequences of appends, key changes, deletes, recalls and reindexes
// against an in-memory model of every tag, checked after each step. Long
// keys keep pages nearly empty so trees grow many levels deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/error.h"
#include "testutil.h"

using namespace xbase;
using testutil::TempDir;

namespace {

// Field layout: deletion byte, NAME C(240), CODE C(6), NUM N(8,2), DAY D, FLAG L.
constexpr size_t kName = 1, kCode = 241, kNum = 247, kDay = 255, kFlag = 263, kRecLen = 264;

struct TagDef {
  const char* name;
  const char* expr;
  const char* forClause;
  TagOptions options;
};

const TagDef kTags[] = {
    {"LONGNAME", "name", "", {}},
    {"CODEUNIQ", "code", "", {true, false, false}},
    {"NUMDESC", "num", "", {false, false, true}},
    {"DAYCODE", "dtos(day) + code", "flag", {}},
    {"CANDNUM", "code + str(num, 8, 2)", "", {false, true, false}},
};

std::string field(const std::string& rec, size_t off, size_t len) { return rec.substr(off, len); }

double number(const std::string& rec) { return std::stod(field(rec, kNum, 8)); }

// The key a tag gives a record, computed here independently of the engine;
// false when the FOR clause leaves it out.
bool modelKey(int tag, const std::string& rec, std::string& key) {
  switch (tag) {
    case 0: key = field(rec, kName, 240); return true;
    case 1: key = field(rec, kCode, 6); return true;
    case 2:
      key.resize(8);
      cdx::encodeDouble(number(rec), reinterpret_cast<uint8_t*>(key.data()));
      return true;
    case 3:
      key = field(rec, kDay, 8) + field(rec, kCode, 6);
      return rec[kFlag] == 'T';
    default: key = field(rec, kCode, 6) + field(rec, kNum, 8); return true;
  }
}

struct Entry {
  std::string key;
  uint32_t recno;
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : recno < o.recno; }
  bool operator==(const Entry& o) const { return key == o.key && recno == o.recno; }
};

std::vector<Entry> expectedEntries(int tag, const std::vector<std::string>& recs) {
  std::vector<Entry> out;
  for (size_t i = 0; i < recs.size(); ++i) {
    std::string k;
    if (modelKey(tag, recs[i], k)) out.push_back({k, static_cast<uint32_t>(i + 1)});
  }
  std::sort(out.begin(), out.end());
  const TagOptions& o = kTags[tag].options;
  if (o.unique || o.candidate)
    out.erase(std::unique(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
              out.end());
  if (o.descending) std::reverse(out.begin(), out.end());
  return out;
}

class Model {
 public:
  explicit Model(uint32_t seed) : rng_(seed) {}

  std::string randomRecord() {
    std::string rec(kRecLen, ' ');
    setName(rec);
    setCode(rec);
    setNum(rec);
    setDay(rec);
    rec[kFlag] = pick(2) ? 'T' : 'F';
    return rec;
  }
  void setName(std::string& rec) {
    static const char* stems[] = {"ALPHA", "ALPINE", "BETA", "BETULA", "", "ZZ"};
    std::string s = stems[pick(6)];
    size_t tail = pick(4) == 0 ? 240 - s.size() : pick(static_cast<int>(240 - s.size()));
    for (size_t i = 0; i < tail; ++i) s += static_cast<char>('A' + pick(3));
    s.resize(240, ' ');
    rec.replace(kName, 240, s);
  }
  void setCode(std::string& rec) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "C%03d  ", pick(60));
    rec.replace(kCode, 6, buf, 6);
  }
  void setNum(std::string& rec) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%8.2f", (pick(4000) - 2000) / 4.0);
    rec.replace(kNum, 8, buf, 8);
  }
  void setDay(std::string& rec) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "2024%02d%02d", 1 + pick(12), 1 + pick(28));
    rec.replace(kDay, 8, buf, 8);
  }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// Would this record break a candidate tag among `tags`?
bool violatesCandidate(const std::vector<int>& tags, const std::vector<std::string>& recs, uint32_t recno,
                       const std::string& rec) {
  for (int t : tags) {
    if (!kTags[t].options.candidate) continue;
    std::string k, other;
    if (!modelKey(t, rec, k)) continue;
    for (size_t i = 0; i < recs.size(); ++i)
      if (i + 1 != recno && modelKey(t, recs[i], other) && other == k) return true;
  }
  return false;
}

void verify(StructuralIndex& ix, const std::vector<int>& tags, const std::vector<std::string>& recs,
            const std::string& step) {
  std::vector<std::string> report;
  bool sound = ix.check(report);
  ASSERT_TRUE(sound) << step << ": " << (report.empty() ? "" : report.front()) << " (" << report.size() << " lines)";
  for (int t : tags) {
    int tag = ix.findTag(kTags[t].name);
    ASSERT_GE(tag, 0);
    std::vector<Entry> want = expectedEntries(t, recs);
    std::vector<Entry> got;
    IndexPosition p = ix.first(tag);
    for (; p.valid && got.size() <= want.size(); ix.moveNext(tag, p)) got.push_back({p.key, p.recno});
    ASSERT_EQ(got.size(), want.size()) << step << " tag " << kTags[t].name;
    for (size_t i = 0; i < want.size(); ++i) ASSERT_TRUE(got[i] == want[i]) << step << " tag " << kTags[t].name << " entry " << i;
    if (!want.empty()) {
      // Backwards from the end, and a seek of a middle key.
      IndexPosition q = ix.last(tag);
      ASSERT_TRUE(q.valid);
      EXPECT_EQ(q.recno, want.back().recno) << step;
      const Entry& mid = want[want.size() / 2];
      size_t firstWithKey = 0;
      while (want[firstWithKey].key != mid.key) ++firstWithKey;
      EXPECT_EQ(ix.seek(tag, mid.key).recno, want[firstWithKey].recno) << step << " tag " << kTags[t].name;
    }
    EXPECT_EQ(ix.keyCount(tag), want.size()) << step;
  }
}

// Debian's Perl XBase::Index walks each tag in stored order (ascending).
void perlAgrees(const std::filesystem::path& cdx, StructuralIndex& ix, const std::vector<int>& tags) {
  ix.flush();  // the table is open exclusively: changes wait in memory
  if (!KR619_PEERS) return;  // Perl's XBase is a Linux peer
  for (int t : tags) {
    int tag = ix.findTag(kTags[t].name);
    const TagInfo& info = ix.tagInfo(tag);
    std::string script = "use XBase::Index; my $i = XBase::Index->new('" + cdx.string() + "', tag => '" + info.name +
                         "', type => '" + (info.keyType == 'C' ? "C" : "N") +
                         "') or die XBase::Index->errstr; $i->prepare_select; "
                         "while (my ($k, $r) = $i->fetch) { print \"$r\\n\" }";
    std::filesystem::path pl = cdx.parent_path() / "walk.pl";
    testutil::writeFile(pl, script);
    FILE* p = popen(("perl " + pl.string() + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << out;
    std::vector<uint32_t> want;
    IndexPosition pos = ix.first(tag);
    for (; pos.valid; ix.moveNext(tag, pos)) want.push_back(pos.recno);
    if (info.options.descending) std::reverse(want.begin(), want.end());
    std::string expected;
    for (uint32_t r : want) expected += std::to_string(r) + "\n";
    EXPECT_EQ(out, expected) << info.name;
  }
}

void runSequence(uint32_t seed, const std::vector<int>& tags, int steps) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  TempDir dir;
  std::vector<FieldSpec> fields{{"NAME", 'C', 240}, {"CODE", 'C', 6}, {"NUM", 'N', 8, 2}, {"DAY", 'D'}, {"FLAG", 'L'}};
  auto table = Table::create(dir / "prop.dbf", fields);
  ASSERT_EQ(table->header().recordLength, kRecLen);
  auto ix = StructuralIndex::create(dir / "prop.cdx", *table);
  Model m(seed);
  std::vector<std::string> recs;
  // Some records exist before the tags are built.
  for (int i = 0; i < 20; ++i) {
    std::string rec = m.randomRecord();
    if (violatesCandidate(tags, recs, 0, rec)) continue;
    table->appendRecord(rec);
    recs.push_back(rec);
  }
  for (int t : tags) ix->createTag(kTags[t].name, kTags[t].expr, kTags[t].forClause, kTags[t].options);
  table->setIndexMaintainer(ix.get());
  verify(*ix, tags, recs, "after building");

  for (int step = 0; step < steps; ++step) {
    std::string what;
    int op = m.pick(100);
    if (recs.empty() || op < 40) {
      std::string rec = m.randomRecord();
      what = "append";
      bool refuse = violatesCandidate(tags, recs, 0, rec);
      try {
        table->appendRecord(rec);
        ASSERT_FALSE(refuse) << "step " << step << ": a duplicate candidate key was accepted";
        recs.push_back(rec);
      } catch (const Error& e) {
        ASSERT_TRUE(refuse) << e.what();
        ASSERT_EQ(e.code(), kUniqueViolated);
        ASSERT_EQ(table->recordCount(), recs.size());
      }
    } else if (op < 80) {
      uint32_t recno = static_cast<uint32_t>(1 + m.pick(static_cast<int>(recs.size())));
      std::string rec = recs[recno - 1];
      switch (m.pick(5)) {
        case 0: m.setName(rec); break;
        case 1: m.setCode(rec); break;
        case 2: m.setNum(rec); break;
        case 3: m.setDay(rec); break;
        default: rec[kFlag] = rec[kFlag] == 'T' ? 'F' : 'T'; break;
      }
      what = "change of " + std::to_string(recno);
      bool refuse = violatesCandidate(tags, recs, recno, rec);
      try {
        table->writeRecord(recno, rec);
        ASSERT_FALSE(refuse) << "step " << step << ": a duplicate candidate key was accepted";
        recs[recno - 1] = rec;
      } catch (const Error& e) {
        ASSERT_TRUE(refuse) << e.what();
        ASSERT_EQ(e.code(), kUniqueViolated);
        std::string stored;
        table->readRecord(recno, stored);
        ASSERT_EQ(stored, recs[recno - 1]);
      }
    } else if (op < 97) {
      uint32_t recno = static_cast<uint32_t>(1 + m.pick(static_cast<int>(recs.size())));
      std::string rec = recs[recno - 1];
      Table::setDeleted(rec, !Table::isDeleted(rec));
      what = (Table::isDeleted(rec) ? "delete of " : "recall of ") + std::to_string(recno);
      table->writeRecord(recno, rec);
      recs[recno - 1] = rec;
    } else if (op < 99) {
      // Rebuilding one tag under its own name frees the old tree's pages.
      int t = tags[static_cast<size_t>(m.pick(static_cast<int>(tags.size())))];
      what = std::string("rebuild of ") + kTags[t].name;
      ix->createTag(kTags[t].name, kTags[t].expr, kTags[t].forClause, kTags[t].options);
    } else {
      what = "reindex";
      ix->reindex();
    }
    verify(*ix, tags, recs, "step " + std::to_string(step) + " (" + what + ")");
    if (testing::Test::HasFatalFailure()) return;
  }
  perlAgrees(dir / "prop.cdx", *ix, tags);
  // What was written when the index closed reads back the same.
  table->setIndexMaintainer(nullptr);
  ix.reset();
  table.reset();
  auto again = Table::open(dir / "prop.dbf");
  auto ix2 = StructuralIndex::open(dir / "prop.cdx", *again);
  verify(*ix2, tags, recs, "reopened");
}

}  // namespace

TEST(CdxProperty, EveryTagFollowsTheModelThroughRandomChanges) {
  // Tag subsets from one to five tags; the long-key tag forces deep trees.
  const std::vector<std::vector<int>> subsets{{0}, {1, 2}, {0, 3, 4}, {2, 3, 4, 1}, {0, 1, 2, 3, 4}};
  uint32_t seed = 7;
  for (const auto& tags : subsets) {
    runSequence(seed++, tags, 400);
    if (HasFatalFailure()) return;
  }
}
