// Surgery on .cdx files for the tests of crafted and damaged indexes: a
// tag's expressions rewritten, or its tree put under a stack of interior
// pages that all lead to the same page.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testutil.h"
#include "xbase/cdx_page.h"

namespace crafted {

namespace fs = std::filesystem;
using namespace xbase::cdx;

inline uint8_t* bytes(std::string& s) { return reinterpret_cast<uint8_t*>(s.data()); }

// The tags of a .cdx file's bytes with the offsets of their headers (the
// directory being one page, as in every small file).
inline std::vector<std::pair<std::string, uint32_t>> tagHeaders(const std::string& file) {
  const auto* d = reinterpret_cast<const uint8_t*>(file.data());
  Node dir;
  decodeNode(d + getLe32(d), getLe32(d), 10, ' ', dir);
  std::vector<std::pair<std::string, uint32_t>> out;
  for (int i = 0; i < dir.count(); ++i) {
    std::string name(reinterpret_cast<const char*>(dir.key(i)), 10);
    name.erase(name.find_last_not_of(' ') + 1);
    out.emplace_back(name, dir.recnos[size_t(i)]);
  }
  return out;
}

inline uint32_t tagHeader(const std::string& file, const std::string& tag) {
  for (const auto& [name, off] : tagHeaders(file))
    if (name == tag) return off;
  throw std::runtime_error("no tag " + tag);
}

// Rewrites the tag's key and FOR expressions, as another program (or
// someone) could have stored them.
inline void setExpressions(const fs::path& cdx, const std::string& tag, const std::string& key,
                           const std::string& forClause) {
  std::string f = testutil::readFile(cdx);
  uint32_t h = tagHeader(f, tag);
  TagHeader th = parseTagHeader(bytes(f) + h);
  th.keyExpr = key;
  th.forExpr = forClause;
  th.options = static_cast<uint8_t>(forClause.empty() ? th.options & ~kOptFor : th.options | kOptFor);
  encodeTagHeader(th, bytes(f) + h);
  testutil::writeFile(cdx, f);
}

// Puts `levels` interior pages above the tree of every tag of the file:
// each holds as many entries as a page does (27 for 10-byte keys), all
// pointing at the next page, the last page's at the old root. No loop and
// under the depth guard, but (entries per page)^levels ways down.
inline void stackSharedPages(const fs::path& cdx, int levels) {
  std::string f = testutil::readFile(cdx);
  for (const auto& [name, h] : tagHeaders(f)) {
    TagHeader th = parseTagHeader(bytes(f) + h);
    // Entries that hold the highest key, as a parent's do.
    std::string high(size_t(th.keyLength), '\xFF');
    auto base = static_cast<uint32_t>(f.size());
    f.resize(f.size() + size_t(levels) * kPageSize, '\0');
    for (int i = 0; i < levels; ++i) {
      Node n;
      n.offset = base + uint32_t(i) * kPageSize;
      n.attr = i == 0 ? kAttrRoot : 0;
      n.keyLength = th.keyLength;
      uint32_t child = i + 1 < levels ? n.offset + kPageSize : th.root;
      for (int e = 0; e < interiorCapacity(th.keyLength); ++e)
        n.insert(e, reinterpret_cast<const uint8_t*>(high.data()), 0xFFFFFFFFu, child);
      encodeNode(n, ' ', bytes(f) + n.offset);
    }
    putLe32(bytes(f) + h, base);
  }
  testutil::writeFile(cdx, f);
}

}  // namespace crafted
