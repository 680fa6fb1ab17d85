// Building a tag: the order its keys are put in (byte order, equal keys in
// the order they came, whether they arrive in order, in runs or in none),
// and a tag's records read whole in its order as a walk through it gives
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "xbase/cdx.h"
#include "xbase/cdx_sort.h"
#include "testutil.h"

using namespace xbase;
using xbase::cdx::sortedOrder;

namespace {

struct Keys {
  size_t kl;
  std::vector<uint8_t> bytes;
  void add(std::string k) {
    k.resize(kl, ' ');
    bytes.insert(bytes.end(), k.begin(), k.end());
  }
  size_t size() const { return bytes.size() / kl; }
};

// What the order must be: a stable sort of the positions by memcmp.
std::vector<uint32_t> expected(const Keys& k) {
  std::vector<uint32_t> order(k.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return std::memcmp(k.bytes.data() + a * k.kl, k.bytes.data() + b * k.kl, k.kl) < 0;
  });
  return order;
}

std::string word(std::mt19937& rng, size_t len, const char* letters) {
  std::string s;
  const size_t n = std::strlen(letters);
  for (size_t i = 0; i < len; ++i) s += letters[rng() % n];
  return s;
}

}  // namespace

TEST(CdxSort, OrdersLikeAStableByteSort) {
  std::mt19937 rng(619);
  // A long shared head, as the keys of one genus have, so that keys differ
  // only past the bytes the sort compares first; bytes above 0x7F, which
  // must sort as unsigned.
  const std::string head = "CLEMATIS" + std::string(30, ' ');
  struct Case {
    const char* what;
    size_t kl;
    std::function<void(Keys&)> fill;
  };
  const std::vector<Case> cases = {
      {"none", 10, [](Keys&) {}},
      {"one", 10, [](Keys& k) { k.add("A"); }},
      {"all equal", 20, [](Keys& k) { for (int i = 0; i < 50; ++i) k.add("SAME"); }},
      {"in order", 12,
       [](Keys& k) { for (int i = 0; i < 500; ++i) k.add(std::to_string(100000 + i)); }},
      {"reversed", 12,
       [](Keys& k) { for (int i = 500; i > 0; --i) k.add(std::to_string(100000 + i)); }},
      {"no order, short keys", 1,
       [&](Keys& k) { for (int i = 0; i < 700; ++i) k.add(word(rng, 1, "ABC\xC9\xFF")); }},
      {"no order, long keys differing late", 175,
       [&](Keys& k) {
         for (int i = 0; i < 900; ++i) k.add(head + std::string(40, 'X') + word(rng, 3, "AB\xD4 ") + word(rng, 2, "xy"));
       }},
      {"runs, as records appended in about key order", 175,
       [&](Keys& k) {
         // Ordered stretches with a few keys out of place and duplicates,
         // an odd number of runs.
         for (int i = 0; i < 2001; ++i) {
           std::string tail = std::to_string(10000 + i / 3);
           if (i % 97 == 0) tail = "~" + word(rng, 4, "AB");
           if (i % 41 == 0) tail = "0" + tail;
           k.add(head + "SPECIES" + std::string(30, ' ') + tail + (i % 3 == 2 ? "\xE9" : ""));
         }
       }},
  };
  for (const Case& c : cases) {
    Keys k{c.kl, {}};
    c.fill(k);
    EXPECT_EQ(sortedOrder(k.bytes, c.kl), expected(k)) << c.what;
  }
}

TEST(CdxBuild, RecordsInOrderAreTheWalksRecords) {
  testutil::TempDir dir;
  auto t = Table::create(dir / "walk.dbf", {{"NAME", 'C', 150}, {"N", 'N', 6}});
  std::string rec = t->blankRecord();
  // Long keys in about key order, some out of place, some repeated: a tree
  // of many levels and leaves.
  for (int i = 0; i < 3000; ++i) {
    int k = i % 50 == 0 ? (i * 7919) % 3000 : i / 2;
    t->setStoredText(rec, 0, std::string(100, 'x') + std::to_string(100000 + k));
    t->setNumber(rec, 1, i % 7);
    t->appendRecord(rec);
  }
  auto ix = StructuralIndex::create(dir / "walk.cdx", *t);
  ix->createTag("name", "name", "", {});
  ix->createTag("ndesc", "n", "", {false, false, true});
  ix->createTag("someof", "name", "n > 3", {});
  ix->createTag("firsts", "n", "", {true, false, false});
  std::vector<std::string> report;
  EXPECT_TRUE(ix->check(report)) << (report.empty() ? "" : report[0]);
  for (const char* name : {"name", "ndesc", "someof", "firsts"}) {
    const int tag = ix->findTag(name);
    std::vector<uint32_t> walked;
    for (IndexPosition p = ix->first(tag); p.valid; ix->moveNext(tag, p)) walked.push_back(p.recno);
    EXPECT_EQ(ix->recordsInOrder(tag), walked) << name;
  }
  EXPECT_EQ(ix->recordsInOrder(ix->findTag("firsts")), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}
