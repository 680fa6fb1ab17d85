// Headers and nodes of .cdx files, byte for byte. FORMAT.md, "Headers" and
// "Nodes".
#include "xbase/cdx_page.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace xbase::cdx {

namespace {

// Uppercase hex without leading zeros. The `i == 0` test keeps the last digit, so 0 gives "0x0"
// and 0x600 gives "0x600".
std::string hex32(uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s = "0x";
  bool started = false;
  for (int i = 7; i >= 0; --i) {
    int d = (v >> (4 * i)) & 15;
    if (d || started || i == 0) {
      s += digits[d];
      started = true;
    }
  }
  return s;
}

[[noreturn]] void corrupt(uint32_t offset, const std::string& what) {
  throw CorruptPage{"page " + hex32(offset) + ": " + what};
}

// A NUL-terminated text of at most `len` bytes.
std::string poolText(const uint8_t* p, size_t len) {
  size_t n = 0;
  while (n < len && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

bool allZero(const uint8_t* p, size_t len) {
  return std::all_of(p, p + len, [](uint8_t b) { return b == 0; });
}

// Takes text up to the first NUL. If that text is empty or holds a byte outside 0x20 to 0x7E, all
// `len` bytes are listed in hex instead, those after the NUL included: 41 01 00 becomes "bytes 41
// 01 00".
std::string printable(const uint8_t* p, size_t len) {
  std::string s;
  for (size_t i = 0; i < len && p[i]; ++i) {
    if (p[i] >= 0x20 && p[i] < 0x7F) {
      s += static_cast<char>(p[i]);
    } else {
      s.clear();
      break;
    }
  }
  if (!s.empty()) return s;
  std::string h = "bytes";
  for (size_t i = 0; i < len; ++i) {
    static const char* digits = "0123456789ABCDEF";
    h += ' ';
    h += digits[p[i] >> 4];
    h += digits[p[i] & 15];
  }
  return h;
}

// How one leaf entry is packed: the record number in the low `recBits`, then the duplicate count,
// then the trailing count, both `dupBits` wide. The three widths add up to 8 * `bytes`.
struct LeafLayout {
  int dupBits;
  int recBits;
  int bytes;
};

// Entries take at least 3 bytes, as the other engines write them; `tight`
// allows fewer, for a page another engine packed that way.
LeafLayout layoutFor(int keyLength, uint32_t maxRecno, bool tight = false) {
  LeafLayout l;
  // Either count can run from 0 to the whole key length, so the key length itself sets the width:
  // 10 needs 4 bits, 240 needs 8.
  l.dupBits = bitWidth(static_cast<uint32_t>(keyLength));
  int need = std::max(1, bitWidth(maxRecno));
  l.bytes = std::max(tight ? 1 : 3, (need + 2 * l.dupBits + 7) / 8);
  // Bits left over from rounding up to whole bytes go to the record number. Key length 3 and
  // record 1000 need 10 + 2 * 2 = 14 bits: normally 3 bytes with 20 record bits, tight 2 bytes
  // with 12.
  l.recBits = 8 * l.bytes - 2 * l.dupBits;
  return l;
}

// Counts the range as if it were a page of its own: the entry at `begin` gets no duplicate count
// even when `n` holds a key before it, because the first key of a page has nothing to copy from.
int countKeyBytes(const Node& n, int begin, int end, uint8_t pad) {
  const int kl = n.keyLength;
  int total = 0;
  for (int i = begin; i < end; ++i) {
    const uint8_t* k = n.key(i);
    int trail = trailingCount(k, kl, pad);
    // Pad bytes shared with the previous key would otherwise be counted as both duplicate and
    // trailing. Two equal keys "AB  " share 4 bytes and trail 2; the cap makes dup 2 and the cost
    // 0 rather than -2.
    int dup = i > begin ? std::min(sharedPrefix(n.key(i - 1), k, kl), kl - trail) : 0;
    total += kl - dup - trail;
  }
  return total;
}

uint32_t maxRecno(const Node& n, int begin, int end) {
  return end > begin ? *std::max_element(n.recnos.begin() + begin, n.recnos.begin() + end) : 0;
}

}  // namespace

// Both run eight bytes at a time: every fit test and every page written
// goes over each key with them.
int trailingCount(const uint8_t* k, int len, uint8_t pad) {
  // The multiplication repeats the pad in all eight bytes, so 0x20 becomes 0x2020202020202020 and
  // one comparison tests eight key bytes.
  const uint64_t pads = 0x0101010101010101ull * pad;
  int t = 0;
  while (len - t >= 8) {
    uint64_t w;
    std::memcpy(&w, k + len - t - 8, 8);
    // A mixed word still may end in pad bytes; the byte loop below counts those, as well as the
    // last bytes of a key when fewer than eight remain.
    if (w != pads) break;
    t += 8;
  }
  while (t < len && k[len - 1 - t] == pad) ++t;
  return t;
}

int sharedPrefix(const uint8_t* a, const uint8_t* b, int len) {
  int i = 0;
  while (len - i >= 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) {
      // On a little-endian machine the first byte in memory is the lowest in the word, so the
      // lowest set bit of the XOR marks the first difference: 0x00FF0000 has 16 trailing zeros,
      // hence byte 2. Elsewhere the byte loop finds it.
      if constexpr (std::endian::native == std::endian::little) return i + std::countr_zero(x ^ y) / 8;
      break;
    }
    i += 8;
  }
  while (i < len && a[i] == b[i]) ++i;
  return i;
}

int leafEntryBytes(int keyLength, uint32_t maxRecno) { return layoutFor(keyLength, maxRecno).bytes; }

int bitWidth(uint32_t v) { return static_cast<int>(std::bit_width(v)); }

TagHeader parseTagHeader(const uint8_t* p) {
  TagHeader h;
  h.root = getLe32(p + kHdrRoot);
  h.freeList = getLe32(p + kHdrFree);
  h.counter = getBe32(p + kHdrCounter);
  h.keyLength = getLe16(p + kHdrKeyLength);
  h.options = p[kHdrOptions];
  h.signature = p[kHdrSignature];
  h.descending = getLe16(p + kHdrDescending) != 0;
  if (h.keyLength < 1 || h.keyLength > kMaxKeyLength)
    throw CorruptPage{"tag header: key length " + std::to_string(h.keyLength) + " is outside 1 to 240"};
  // Held in 32 bits so that position plus length, each at most 65535, cannot wrap before the range
  // check. That check must come before `poolText` reads the pool.
  uint32_t keyPos = getLe16(p + kHdrKeyPos), keyLen = getLe16(p + kHdrKeyLen);
  uint32_t forPos = getLe16(p + kHdrForPos), forLen = getLe16(p + kHdrForLen);
  if (keyPos + keyLen > kHeaderSize - kHdrPool || forPos + forLen > kHeaderSize - kHdrPool)
    throw CorruptPage{"tag header: expression lengths reach past the header"};
  h.keyExpr = poolText(p + kHdrPool + keyPos, keyLen);
  h.forExpr = poolText(p + kHdrPool + forPos, forLen);
  // The 8-byte collation name wins over the language name. If it is not all zero but starts with a
  // zero byte, it is reported as "case-insensitive"; if both fields are all zero, `collation`
  // stays empty.
  if (!allZero(p + kHdrCollation, 8)) {
    h.collation = p[kHdrCollation] ? printable(p + kHdrCollation, 8) : "case-insensitive";
  } else if (!allZero(p + kHdrLang, 26)) {
    h.collation = printable(p + kHdrLang, 26);
  }
  return h;
}

void encodeTagHeader(const TagHeader& h, uint8_t* out) {
  std::memset(out, 0, kHeaderSize);
  putLe32(out + kHdrRoot, h.root);
  putLe32(out + kHdrFree, h.freeList);
  putBe32(out + kHdrCounter, h.counter);
  putLe16(out + kHdrKeyLength, static_cast<uint16_t>(h.keyLength));
  out[kHdrOptions] = h.options;
  out[kHdrSignature] = h.signature;
  // Header and page lengths, as the other CDX engines write them.
  putLe16(out + 16, static_cast<uint16_t>(kHeaderSize));
  putLe16(out + 18, static_cast<uint16_t>(kPageSize));
  putLe16(out + kHdrDescending, h.descending ? 1 : 0);
  // Each length includes a terminating NUL, which the initial memset has already put in place.
  // "NAME" with no FOR expression gives klen 5 and flen 1, with the FOR text at pool position 5.
  size_t klen = h.keyExpr.size() + 1, flen = h.forExpr.size() + 1;
  if (klen + flen > kHeaderSize - kHdrPool) throw CorruptPage{"tag header: expressions are too long"};
  putLe16(out + kHdrKeyPos, 0);
  putLe16(out + kHdrKeyLen, static_cast<uint16_t>(klen));
  putLe16(out + kHdrForPos, static_cast<uint16_t>(klen));
  putLe16(out + kHdrForLen, static_cast<uint16_t>(flen));
  std::memcpy(out + kHdrPool, h.keyExpr.data(), h.keyExpr.size());
  std::memcpy(out + kHdrPool + klen, h.forExpr.data(), h.forExpr.size());
}

// The cost depends only on this key and the one before it. That is why `insert` and `erase` need
// to recount just the entry at `i` and its successor.
int Node::entryCost(int i) const {
  const uint8_t* k = key(i);
  int trail = trailingCount(k, keyLength, pad);
  int dup = i > 0 ? std::min(sharedPrefix(key(i - 1), k, keyLength), keyLength - trail) : 0;
  return keyLength - dup - trail;
}

// `i` may equal `count()` to append. `k` must not point into this node's own `keys`, since the
// vector insert may move them.
void Node::insert(int i, const uint8_t* k, uint32_t recno, uint32_t child) {
  bool track = leaf() && keyBytes >= 0;
  // The entry now at `i` is about to get a new predecessor, so its old cost is taken off and its
  // new one added afterwards. Putting "ABCE" between "ABCD" and "ABCF" changes `keyBytes` by 1 + 1
  // - 1, from 5 to 6. A count of -1 is left for `leafFits` to fill.
  int before = track && i < count() ? entryCost(i) : 0;
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i) * keyLength, k, k + keyLength);
  recnos.insert(recnos.begin() + i, recno);
  if (!leaf()) children.insert(children.begin() + i, child);
  if (track) keyBytes += entryCost(i) + (i + 1 < count() ? entryCost(i + 1) : 0) - before;
}

void Node::erase(int i) {
  bool track = leaf() && keyBytes >= 0;
  // Both costs must be read before the vectors change. The successor is then measured against the
  // key before the erased one, which can make it dearer.
  int before = track ? entryCost(i) + (i + 1 < count() ? entryCost(i + 1) : 0) : 0;
  auto kb = keys.begin() + static_cast<std::ptrdiff_t>(i) * keyLength;
  keys.erase(kb, kb + keyLength);
  recnos.erase(recnos.begin() + i);
  if (!leaf()) children.erase(children.begin() + i);
  if (track) keyBytes += (i < count() ? entryCost(i) : 0) - before;
}

// `dst` must be a different node of the same kind and key length, as raw key bytes are appended.
// Its sibling links and those of this node are left to the caller.
void Node::moveTail(int from, Node& dst) {
  // The first moved key gets a new predecessor or none, so neither cached count holds any longer;
  // the next `leafFits` recounts.
  keyBytes = dst.keyBytes = -1;
  auto kb = keys.begin() + static_cast<std::ptrdiff_t>(from) * keyLength;
  dst.keys.insert(dst.keys.end(), kb, keys.end());
  keys.erase(kb, keys.end());
  dst.recnos.insert(dst.recnos.end(), recnos.begin() + from, recnos.end());
  recnos.erase(recnos.begin() + from, recnos.end());
  if (!leaf()) {
    dst.children.insert(dst.children.end(), children.begin() + from, children.end());
    children.erase(children.begin() + from, children.end());
  }
}

// Measures with the normal entry size only, not the tight one, and neither reads nor updates the
// cached `keyBytes`.
int leafBytes(const Node& n, int begin, int end, uint8_t pad) {
  if (end <= begin) return 0;
  return (end - begin) * layoutFor(n.keyLength, maxRecno(n, begin, end)).bytes + countKeyBytes(n, begin, end, pad);
}

bool leafFits(const Node& n, uint8_t pad) {
  int keys;
  // `keyBytes` is counted with the node's own pad, so a question about another pad is worked out
  // afresh and not cached.
  if (n.pad != pad) {
    keys = countKeyBytes(n, 0, n.count(), pad);
  } else {
    if (n.keyBytes < 0) n.keyBytes = countKeyBytes(n, 0, n.count(), pad);
    keys = n.keyBytes;
  }
  uint32_t m = maxRecno(n, 0, n.count());
  // Must accept the same layouts as `encodeNode`, which also falls back to tight. With key length
  // 3 and highest record 1000, 180 entries take 540 bytes at 3 each, over the 488 available, but
  // 360 at 2 each.
  return n.count() * layoutFor(n.keyLength, m).bytes + keys <= kLeafRoom ||
         n.count() * layoutFor(n.keyLength, m, true).bytes + keys <= kLeafRoom;
}

// `out` can be reused, as its old entries are cleared first. After a throw it may be partly filled
// and must not be used as a node.
void decodeNode(const uint8_t* p, uint32_t offset, int keyLength, uint8_t pad, Node& out) {
  out.offset = offset;
  out.attr = getLe16(p);
  out.keyLength = keyLength;
  out.pad = pad;
  out.left = getLe32(p + 4);
  out.right = getLe32(p + 8);
  out.clear();
  if (out.attr > 3) corrupt(offset, "unknown node type " + std::to_string(out.attr));
  int n = getLe16(p + 2);
  const int kl = keyLength;
  if (!out.leaf()) {
    // Checked before anything is sized or read, so a bad count cannot lead the loop past the page.
    if (n > interiorCapacity(kl))
      corrupt(offset, std::to_string(n) + " keys do not fit an interior node of key length " + std::to_string(kl));
    out.keys.resize(static_cast<size_t>(n) * kl);
    out.recnos.resize(static_cast<size_t>(n));
    out.children.resize(static_cast<size_t>(n));
    const uint8_t* e = p + kInteriorHeaderSize;
    for (int i = 0; i < n; ++i, e += kl + 8) {
      std::memcpy(out.key(i), e, static_cast<size_t>(kl));
      // Record number and child offset are big-endian here, unlike the little-endian fields of the
      // node header.
      out.recnos[i] = getBe32(e + kl);
      out.children[i] = getBe32(e + kl + 4);
    }
    return;
  }
  uint32_t recMask = getLe32(p + 14);
  uint32_t dupMask = p[18], trailMask = p[19];
  int recBits = p[20], dupBits = p[21], trailBits = p[22], bytes = p[23];
  // An entry is gathered in one 64-bit word and record numbers are 32 bits, hence the limits of 8
  // bytes and 32 bits.
  if (bytes < 1 || bytes > 8 || recBits > 32 || recBits + dupBits + trailBits > 8 * bytes)
    corrupt(offset, "leaf header has impossible bit widths");
  if (n * bytes > kLeafRoom) corrupt(offset, std::to_string(n) + " keys do not fit a leaf");
  out.keys.resize(static_cast<size_t>(n) * kl);
  out.recnos.resize(static_cast<size_t>(n));
  int keyEnd = kPageSize;  // key bytes run backwards from the end of the page
  const int entriesEnd = kLeafHeaderSize + n * bytes;
  for (int i = 0; i < n; ++i) {
    uint64_t v = 0;
    const uint8_t* e = p + kLeafHeaderSize + i * bytes;
    for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | e[b];
    uint32_t recno = static_cast<uint32_t>(v) & recMask;
    int dup = static_cast<int>((v >> recBits) & dupMask);
    int trail = static_cast<int>((v >> (recBits + dupBits)) & trailMask);
    // Counts beyond the key length would make `stored` negative, and the first key has no
    // predecessor to copy from.
    if (dup + trail > kl || (i == 0 && dup > 0))
      corrupt(offset, "key " + std::to_string(i + 1) + " has impossible duplicate and trailing counts");
    int stored = kl - dup - trail;
    keyEnd -= stored;
    if (keyEnd < entriesEnd) corrupt(offset, "key bytes overlap the key entries");
    uint8_t* k = out.key(i);
    // Relies on the previous key being already restored in full, so entries must be decoded in
    // order. After "SMITH ", dup 2, trail 1 and stored bytes "YTH" give "SMYTH ".
    if (dup) std::memcpy(k, out.key(i - 1), static_cast<size_t>(dup));
    std::memcpy(k + dup, p + keyEnd, static_cast<size_t>(stored));
    std::memset(k + dup + stored, pad, static_cast<size_t>(trail));
    out.recnos[i] = recno;
  }
  out.storedFree = getLe16(p + 12);
  out.actualFree = keyEnd - entriesEnd;
}

void encodeNode(const Node& n, uint8_t pad, uint8_t* out) {
  std::memset(out, 0, kPageSize);
  putLe16(out, n.attr);
  putLe16(out + 2, static_cast<uint16_t>(n.count()));
  putLe32(out + 4, n.left);
  putLe32(out + 8, n.right);
  const int kl = n.keyLength;
  const int cnt = n.count();
  if (!n.leaf()) {
    if (cnt > interiorCapacity(kl)) corrupt(n.offset, "interior node overfull");
    uint8_t* e = out + kInteriorHeaderSize;
    for (int i = 0; i < cnt; ++i, e += kl + 8) {
      std::memcpy(e, n.key(i), static_cast<size_t>(kl));
      putBe32(e + kl, n.recnos[i]);
      putBe32(e + kl + 4, n.children[i]);
    }
    return;
  }
  // Duplicate and trailing counts once, for the size and for the bytes.
  uint16_t dups[kLeafRoom], trails[kLeafRoom];
  // Guards the two arrays before they are filled. An entry takes at least one byte, so more than
  // 488 could not fit anyway.
  if (cnt > kLeafRoom) corrupt(n.offset, "leaf overfull");
  int keys = 0;
  for (int i = 0; i < cnt; ++i) {
    const uint8_t* k = n.key(i);
    int trail = trailingCount(k, kl, pad);
    int dup = i > 0 ? std::min(sharedPrefix(n.key(i - 1), k, kl), kl - trail) : 0;
    dups[i] = static_cast<uint16_t>(dup);
    trails[i] = static_cast<uint16_t>(trail);
    keys += kl - dup - trail;
  }
  uint32_t maxRec = maxRecno(n, 0, cnt);
  LeafLayout l = layoutFor(kl, maxRec);
  // The tight layout is only a fallback for a leaf that does not fit otherwise; `l` must be final
  // before `used`, the masks and the widths are written.
  if (cnt * l.bytes + keys > kLeafRoom) l = layoutFor(kl, maxRec, true);
  int used = cnt * l.bytes + keys;
  if (used > kLeafRoom) corrupt(n.offset, "leaf overfull");
  putLe16(out + 12, static_cast<uint16_t>(kLeafRoom - used));
  // Shifting a 32-bit value by 32 or more is undefined, so that case takes the full mask directly.
  putLe32(out + 14, l.recBits >= 32 ? 0xFFFFFFFFu : ((1u << l.recBits) - 1));
  out[18] = static_cast<uint8_t>((1u << l.dupBits) - 1);
  out[19] = static_cast<uint8_t>((1u << l.dupBits) - 1);
  out[20] = static_cast<uint8_t>(l.recBits);
  out[21] = static_cast<uint8_t>(l.dupBits);
  out[22] = static_cast<uint8_t>(l.dupBits);
  out[23] = static_cast<uint8_t>(l.bytes);
  int keyEnd = kPageSize;
  for (int i = 0; i < cnt; ++i) {
    int dup = dups[i], trail = trails[i];
    int stored = kl - dup - trail;
    keyEnd -= stored;
    std::memcpy(out + keyEnd, n.key(i) + dup, static_cast<size_t>(stored));
    // With key length 10 and 3-byte entries (`recBits` 16, `dupBits` 4), record 5, dup 3 and trail
    // 2 pack to 0x230005, stored low byte first as 05 00 23.
    uint64_t v = n.recnos[i] | (static_cast<uint64_t>(dup) << l.recBits) |
                 (static_cast<uint64_t>(trail) << (l.recBits + l.dupBits));
    uint8_t* e = out + kLeafHeaderSize + i * l.bytes;
    for (int b = 0; b < l.bytes; ++b) e[b] = static_cast<uint8_t>(v >> (8 * b));
  }
}

}  // namespace xbase::cdx
