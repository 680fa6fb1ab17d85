// Page level: compact leaf compression, interior nodes, the numeric key
// encoding, and what malformed pages and files do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "xbase/cdx.h"
#include "xbase/cdx_key.h"
#include "xbase/cdx_page.h"
#include "xbase/error.h"
#include "testutil.h"

using namespace xbase;
using namespace xbase::cdx;
using testutil::TempDir;

namespace {

Node leafOf(int kl, const std::vector<std::string>& keys, const std::vector<uint32_t>& recnos, uint8_t pad) {
  Node n;
  n.offset = 1024;
  n.attr = kAttrLeaf;
  n.keyLength = kl;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string k = keys[i];
    k.resize(static_cast<size_t>(kl), static_cast<char>(pad));
    n.insert(n.count(), reinterpret_cast<const uint8_t*>(k.data()), recnos[i]);
  }
  return n;
}

std::string str(const uint8_t* p, int n) { return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)); }

// Every node of every tree in a .cdx file, for re-encoding checks.
void forEachNode(const std::string& file, const std::function<void(uint32_t, int, uint8_t)>& f) {
  auto* d = reinterpret_cast<const uint8_t*>(file.data());
  auto walk = [&](uint32_t root, int kl, uint8_t pad) {
    std::vector<uint32_t> pending{root};
    while (!pending.empty()) {
      uint32_t off = pending.back();
      pending.pop_back();
      f(off, kl, pad);
      Node n;
      decodeNode(d + off, off, kl, pad, n);
      if (!n.leaf()) pending.insert(pending.end(), n.children.begin(), n.children.end());
    }
  };
  Node dir;
  decodeNode(d + getLe32(d), getLe32(d), 10, ' ', dir);
  walk(getLe32(d), 10, ' ');
  for (uint32_t h : dir.recnos) {
    TagHeader th = parseTagHeader(d + h);
    // The character tags of the fixtures are blank-padded, the others NUL-padded.
    bool text = th.keyLength != 8;
    walk(th.root, th.keyLength, text ? ' ' : 0);
  }
}

}  // namespace

TEST(CdxPage, CompactLeavesRoundTripWithTheirCompression) {
  struct Case {
    const char* what;
    int keyLength;
    uint8_t pad;
    std::vector<std::string> keys;
    std::vector<uint32_t> recnos;
    int entryBytes;
  };
  const std::string k240a = std::string(200, 'Q') + "first";
  const std::string k240b = std::string(200, 'Q') + "second";
  const Case cases[] = {
      {"shared prefixes, trailing blanks", 10, ' ', {"ACTCODE", "CAND", "CODEDESC", "CODEUNIQ"}, {0x1600, 0x2000, 0x600, 0x1000}, 3},
      {"blank and equal keys", 6, ' ', {"", "", "A", "A", "AB"}, {1, 2, 3, 4, 5}, 3},
      {"prefix reaching into the blank tail before it", 12, ' ', {"AB", "AB     X", "AB      Y", "AC"}, {9, 8, 7, 6}, 3},
      {"numbers with trailing NULs", 8, 0, {std::string("\xBF\xF0", 2), std::string("\xC0\x00", 2), std::string("\xC0\x08", 2)}, {1, 2, 3}, 3},
      {"logical keys", 1, ' ', {"F", "F", "T"}, {1, 3, 2}, 3},
      {"record numbers needing 32 bits", 10, ' ', {"A", "B"}, {0xFFFFFFFEu, 70000}, 5},
      {"240-byte keys", 240, ' ', {k240a, k240b}, {70000, 70001}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node n = leafOf(c.keyLength, c.keys, c.recnos, c.pad);
    ASSERT_TRUE(leafFits(n, c.pad));
    uint8_t page[kPageSize];
    encodeNode(n, c.pad, page);
    EXPECT_EQ(page[23], c.entryBytes);
    int dupBits = bitWidth(static_cast<uint32_t>(c.keyLength));
    EXPECT_EQ(page[21], dupBits);
    EXPECT_EQ(page[22], dupBits);
    EXPECT_EQ(page[20], 8 * c.entryBytes - 2 * dupBits);
    EXPECT_EQ(page[18], (1 << dupBits) - 1);
    Node back;
    decodeNode(page, 1024, c.keyLength, c.pad, back);
    EXPECT_EQ(back.attr, kAttrLeaf);
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recnos, n.recnos);
    EXPECT_EQ(back.storedFree, back.actualFree);
    EXPECT_EQ(back.storedFree, kLeafRoom - leafBytes(n, 0, n.count(), c.pad));
  }
  // The tag directory of the options fixture, byte for byte: record numbers
  // in 16 bits, then duplicate then trailing counts in 4 bits each.
  Node dir = leafOf(10, {"ACTCODE", "CAND", "CODEDESC", "CODEUNIQ"}, {0x1600, 0x2000, 0x600, 0x1000}, ' ');
  dir.attr = kAttrRoot | kAttrLeaf;
  uint8_t page[kPageSize];
  encodeNode(dir, ' ', page);
  const uint8_t entries[] = {0x00, 0x16, 0x30, 0x00, 0x20, 0x60, 0x00, 0x06, 0x21, 0x00, 0x10, 0x24};
  EXPECT_EQ(std::memcmp(page + 24, entries, sizeof entries), 0);
  EXPECT_EQ(str(page + 512 - 22, 22), "UNIQODEDESCCANDACTCODE");
  EXPECT_EQ(getLe16(page + 12), 454);
  // A leaf with more than fits is refused.
  std::vector<std::string> many(60, "DIFFERENT");
  for (size_t i = 0; i < many.size(); ++i) many[i][0] = static_cast<char>('A' + i % 26), many[i][1] = static_cast<char>('a' + i / 26);
  Node big = leafOf(10, many, std::vector<uint32_t>(60, 1), ' ');
  EXPECT_FALSE(leafFits(big, ' '));
}

TEST(CdxPage, EveryPageTheOtherEngineWroteReencodesByteForByte) {
  for (const char* name : {"plants", "options", "types", "genstru", "artsourc"}) {
    SCOPED_TRACE(name);
    std::string file = testutil::readFile(std::filesystem::path(FIXTURES_DIR) / "foreign" / (std::string(name) + ".cdx"));
    ASSERT_GT(file.size(), 1536u);
    int nodes = 0;
    forEachNode(file, [&](uint32_t off, int kl, uint8_t pad) {
      Node n;
      decodeNode(reinterpret_cast<const uint8_t*>(file.data()) + off, off, kl, pad, n);
      uint8_t page[kPageSize];
      encodeNode(n, pad, page);
      EXPECT_EQ(std::memcmp(page, file.data() + off, kPageSize), 0) << "page " << off;
      ++nodes;
    });
    EXPECT_GE(nodes, 2);
  }
}

TEST(CdxPage, InteriorNodesRoundTrip) {
  Node n;
  n.offset = 2048;
  n.attr = kAttrRoot;
  n.keyLength = 20;
  n.left = kNoPage;
  n.right = 4096;
  for (int i = 0; i < interiorCapacity(20); ++i) {
    std::string k = "key" + std::to_string(100 + i);
    k.resize(20, ' ');
    n.insert(i, reinterpret_cast<const uint8_t*>(k.data()), static_cast<uint32_t>(i * 1000 + 7), static_cast<uint32_t>(1024 * (i + 3)));
  }
  EXPECT_EQ(n.count(), 17);  // (512 - 12) / (20 + 8)
  uint8_t page[kPageSize];
  encodeNode(n, ' ', page);
  // Record number and child pointer are big-endian after each key.
  EXPECT_EQ(getBe32(page + 12 + 20), 7u);
  EXPECT_EQ(getBe32(page + 12 + 24), 3u * 1024);
  Node back;
  decodeNode(page, 2048, 20, ' ', back);
  EXPECT_EQ(back.keys, n.keys);
  EXPECT_EQ(back.recnos, n.recnos);
  EXPECT_EQ(back.children, n.children);
  EXPECT_EQ(back.right, 4096u);
  EXPECT_EQ(back.left, kNoPage);
}

TEST(CdxPage, DecodersRejectPagesThatCannotBe) {
  Node ok = leafOf(10, {"ALPHA", "ALPINE", "BETA"}, {1, 2, 3}, ' ');
  uint8_t good[kPageSize];
  encodeNode(ok, ' ', good);
  struct Break {
    const char* what;
    std::function<void(uint8_t*)> apply;
  };
  const Break breaks[] = {
      {"unknown node type", [](uint8_t* p) { putLe16(p, 7); }},
      {"more keys than entry bytes fit", [](uint8_t* p) { putLe16(p + 2, 200); }},
      {"no entry bytes", [](uint8_t* p) { p[23] = 0; }},
      {"bit widths beyond the entry bytes", [](uint8_t* p) { p[20] = 30; }},
      {"first key copying from nothing", [](uint8_t* p) { p[26] |= 0x01; }},
      {"duplicate and trailing counts beyond the key", [](uint8_t* p) { p[29] = 0xFF; }},
      {"key bytes running into the entries", [](uint8_t* p) { putLe16(p + 2, 160); }},
      {"interior node with more keys than fit", [](uint8_t* p) { putLe16(p, 0); putLe16(p + 2, 30); }},
  };
  for (const Break& b : breaks) {
    uint8_t page[kPageSize];
    std::memcpy(page, good, kPageSize);
    b.apply(page);
    Node n;
    EXPECT_THROW(decodeNode(page, 1024, 10, ' ', n), CorruptPage) << b.what;
  }
  uint8_t header[kHeaderSize] = {};
  putLe16(header + kHdrKeyLength, 0);
  EXPECT_THROW(parseTagHeader(header), CorruptPage);
  putLe16(header + kHdrKeyLength, 10);
  putLe16(header + kHdrKeyPos, 500);
  putLe16(header + kHdrKeyLen, 40);
  EXPECT_THROW(parseTagHeader(header), CorruptPage);
}

TEST(CdxPage, NumericKeysSortLikeTheirValues) {
  std::vector<double> values{-std::numeric_limits<double>::infinity(), -1e300, -12345.678, -1.0, -1e-300,
                             0.0, 1e-300, 0.5, 1.0, 2.0, 2460328.0, 2460328.5, 1e300,
                             std::numeric_limits<double>::infinity()};
  std::vector<std::string> keys;
  for (double v : values) {
    std::string k(8, '\0');
    encodeDouble(v, reinterpret_cast<uint8_t*>(k.data()));
    EXPECT_EQ(decodeDouble(reinterpret_cast<const uint8_t*>(k.data())), v);
    keys.push_back(k);
  }
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  auto enc = [](double v) {
    std::string k(8, '\0');
    encodeDouble(v, reinterpret_cast<uint8_t*>(k.data()));
    return k;
  };
  EXPECT_EQ(enc(-0.0), enc(0.0));
  EXPECT_EQ(enc(0.0), std::string("\x80\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(enc(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8));  // plantno 1 in the fixture
  EXPECT_EQ(enc(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
}

TEST(CdxPage, MalformedFilesGiveError114NamingTheFile) {
  const std::string original = testutil::readFile(std::filesystem::path(FIXTURES_DIR) / "foreign" / "plants.cdx");
  auto* d = reinterpret_cast<const uint8_t*>(original.data());
  uint32_t dirRoot = getLe32(d);
  Node dir;
  decodeNode(d + dirRoot, dirRoot, 10, ' ', dir);
  uint32_t nameHeader = dir.recnos[1];  // NAME: four levels of 100-byte keys
  uint32_t nameRoot = getLe32(d + nameHeader);
  Node root;
  decodeNode(d + nameRoot, nameRoot, 100, ' ', root);
  uint32_t child = root.children[0];
  struct Break {
    const char* what;
    std::function<void(std::string&)> apply;
  };
  const Break breaks[] = {
      {"cut inside the header", [](std::string& f) { f.resize(700); }},
      {"cut in half", [](std::string& f) { f.resize(f.size() / 2); }},
      {"directory root outside the file", [](std::string& f) { putLe32(reinterpret_cast<uint8_t*>(f.data()), 0x7FFF0000); }},
      {"tag header outside the file",
       [&](std::string& f) {
         Node dn = dir;
         dn.recnos[1] = 0x40000000;
         encodeNode(dn, ' ', reinterpret_cast<uint8_t*>(f.data()) + dirRoot);
       }},
      {"tag root not on a page boundary", [&](std::string& f) { putLe32(reinterpret_cast<uint8_t*>(f.data()) + nameHeader, nameRoot + 3); }},
      {"key count larger than a page holds", [&](std::string& f) { putLe16(reinterpret_cast<uint8_t*>(f.data()) + nameRoot + 2, 400); }},
      {"child pointing back at its parent",
       [&](std::string& f) { putBe32(reinterpret_cast<uint8_t*>(f.data()) + child + 12 + 100 + 4, nameRoot); }},
      {"child pointer past the end", [&](std::string& f) { putBe32(reinterpret_cast<uint8_t*>(f.data()) + nameRoot + 12 + 104, 0x00FFFE00); }},
      {"zero key length", [&](std::string& f) { putLe16(reinterpret_cast<uint8_t*>(f.data()) + nameHeader + 12, 0); }},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    TempDir dir;
    testutil::copyFixture("plants", dir.path());
    std::string file = original;
    b.apply(file);
    testutil::writeFile(dir / "plants.cdx", file);
    auto table = Table::open(dir / "plants.dbf");
    int code = 0;
    std::string msg;
    try {
      auto ix = StructuralIndex::open(dir / "plants.cdx", *table);
      for (int t = 0; t < ix->tagCount(); ++t) {
        uint32_t n = 0;
        for (IndexPosition p = ix->first(t); p.valid && n < 100000; ix->moveNext(t, p)) ++n;
        ix->keyCount(t);
      }
      std::vector<std::string> report;
      EXPECT_FALSE(ix->check(report));
      EXPECT_FALSE(report.empty());
      msg = "check reported it";
    } catch (const Error& e) {
      code = e.code();
      msg = e.what();
    }
    if (code) {
      EXPECT_EQ(code, kIndexCorrupt) << msg;
      EXPECT_NE(msg.find("plants.cdx"), std::string::npos) << msg;
    }
  }
  // A loop in the free list and a sibling link loop: check() names them.
  TempDir dir2;
  testutil::copyFixture("plants", dir2.path());
  std::string file = original;
  uint32_t spare = static_cast<uint32_t>(file.size());
  file.resize(file.size() + 1024, '\0');
  putLe32(reinterpret_cast<uint8_t*>(file.data()) + 4, spare);
  putLe32(reinterpret_cast<uint8_t*>(file.data()) + spare, spare + 512);
  putLe32(reinterpret_cast<uint8_t*>(file.data()) + spare + 512, spare);
  putLe32(reinterpret_cast<uint8_t*>(file.data()) + child + 8, child);
  testutil::writeFile(dir2 / "plants.cdx", file);
  auto table = Table::open(dir2 / "plants.dbf");
  auto ix = StructuralIndex::open(dir2 / "plants.cdx", *table);
  std::vector<std::string> report;
  EXPECT_FALSE(ix->check(report));
  std::string all;
  for (auto& l : report) all += l + "\n";
  EXPECT_NE(all.find("free list"), std::string::npos) << all;
  EXPECT_NE(all.find("right link"), std::string::npos) << all;
  // Walking does not follow sibling links, so the tag still reads whole.
  int name = ix->findTag("name");
  uint32_t n = 0;
  for (IndexPosition p = ix->first(name); p.valid; ix->moveNext(name, p)) ++n;
  EXPECT_EQ(n, 6000u);
}
