// Page-level layout of compound index (.cdx) files: the 1024-byte headers
// and the 512-byte interior and compact leaf nodes, decoded into a plain
// form the tree code works on and encoded back byte for byte.
// FORMAT.md, "Headers" and "Nodes".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xbase::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;  // a file or tag header: 512 bytes of fields, 512 of expressions
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr int kMaxKeyLength = 240;
constexpr int kLeafHeaderSize = 24;
constexpr int kLeafRoom = kPageSize - kLeafHeaderSize;  // entries and key bytes share these 488 bytes
constexpr int kInteriorHeaderSize = 12;
constexpr int kInteriorRoom = kPageSize - kInteriorHeaderSize;
constexpr int kMaxDepth = 64;  // deeper than any real tree; guards against child-link loops

// Node attribute bits.
constexpr uint16_t kAttrRoot = 0x01;
constexpr uint16_t kAttrLeaf = 0x02;

// Tag header option bits.
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptCandidate = 0x04;
constexpr uint8_t kOptFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptStructure = 0x80;

// Header field offsets.
constexpr uint32_t kHdrRoot = 0;
constexpr uint32_t kHdrFree = 4;
constexpr uint32_t kHdrCounter = 8;  // big-endian update counter (file header)
constexpr uint32_t kHdrKeyLength = 12;
constexpr uint32_t kHdrOptions = 14;
constexpr uint32_t kHdrSignature = 15;
constexpr uint32_t kHdrLang = 92;        // 26 bytes: a collation language name
constexpr uint32_t kHdrCollation = 494;  // 8 bytes: a collation name
constexpr uint32_t kHdrDescending = 502;
constexpr uint32_t kHdrForPos = 504;
constexpr uint32_t kHdrForLen = 506;
constexpr uint32_t kHdrKeyPos = 508;
constexpr uint32_t kHdrKeyLen = 510;
constexpr uint32_t kHdrPool = 512;

inline uint16_t getLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t getBe32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void putLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putBe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Thrown by the decoders; the index layer turns it into xbase::Error 114
// naming the file.
struct CorruptPage {
  std::string what;
};

// A tag header (or the file header, which heads the tag directory).
struct TagHeader {
  uint32_t root = 0;
  uint32_t freeList = 0;
  uint32_t counter = 0;
  int keyLength = 0;
  uint8_t options = 0;
  uint8_t signature = 1;
  bool descending = false;
  std::string keyExpr;
  std::string forExpr;
  std::string collation;  // empty for MACHINE (raw byte order)
};

// Reads a header from its 1024 bytes; throws CorruptPage.
TagHeader parseTagHeader(const uint8_t* p);
// Builds the 1024 header bytes. `fileHeader` adds the directory's options.
void encodeTagHeader(const TagHeader& h, uint8_t* out);

// Number of bits needed to hold v (0 for 0).
int bitWidth(uint32_t v);

// One node, decoded. Keys are held at full length, pad bytes restored,
// back to back in `keys`; interior entries carry their child's offset.
struct Node {
  uint32_t offset = 0;
  uint16_t attr = 0;
  uint32_t left = kNoPage;
  uint32_t right = kNoPage;
  int keyLength = 0;
  uint8_t pad = ' ';  // what trailing compression removes
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  std::vector<uint32_t> children;  // interior nodes only
  // Leaves as read: the free-space field and the space really left.
  int storedFree = -1;
  int actualFree = -1;

  bool leaf() const { return attr & kAttrLeaf; }
  bool root() const { return attr & kAttrRoot; }
  int count() const { return static_cast<int>(recnos.size()); }
  const uint8_t* key(int i) const { return keys.data() + static_cast<size_t>(i) * keyLength; }
  uint8_t* key(int i) { return keys.data() + static_cast<size_t>(i) * keyLength; }
  void insert(int i, const uint8_t* k, uint32_t recno, uint32_t child = 0);
  void erase(int i);
  void set(int i, const uint8_t* k, uint32_t recno) {
    std::memcpy(key(i), k, static_cast<size_t>(keyLength));
    recnos[static_cast<size_t>(i)] = recno;
    keyBytes = -1;
  }
  // Moves entries [from, count) to the end of `dst`.
  void moveTail(int from, Node& dst);
  void clear() {
    keys.clear();
    recnos.clear();
    children.clear();
    keyBytes = -1;
  }
  // Key bytes a leaf stores with compression (-1: not yet counted); kept
  // current through insert and erase so that a fit test costs little.
  mutable int keyBytes = -1;
  // Stored key bytes of entry i after compression against entry i - 1.
  int entryCost(int i) const;
};

// Maximum entries of an interior node for a key length.
inline int interiorCapacity(int keyLength) { return kInteriorRoom / (keyLength + 8); }

// Bytes a compact leaf holding entries [begin, end) of `n` needs in its
// 488-byte area (entry bytes plus stored key bytes). `pad` is the byte that
// trailing compression removes.
int leafBytes(const Node& n, int begin, int end, uint8_t pad);
// Bytes of one leaf entry (record number, duplicate and trailing counts)
// when the highest record number in the leaf is `maxRecno`.
int leafEntryBytes(int keyLength, uint32_t maxRecno);
int trailingCount(const uint8_t* key, int len, uint8_t pad);
int sharedPrefix(const uint8_t* a, const uint8_t* b, int len);
bool leafFits(const Node& n, uint8_t pad);

// Decodes the 512 bytes of page `offset`. Throws CorruptPage when counts,
// masks or key bytes do not fit the page.
void decodeNode(const uint8_t* page, uint32_t offset, int keyLength, uint8_t pad, Node& out);
// Encodes `n` into 512 bytes; throws CorruptPage when it does not fit (the
// tree splits before that can happen).
void encodeNode(const Node& n, uint8_t pad, uint8_t* out);

}  // namespace xbase::cdx
