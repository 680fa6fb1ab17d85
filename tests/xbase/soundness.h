// What a table and its index must hold after a writer died at any moment,
// for the crash tests: `check`'s report sorted into damage and the lag an
// interrupted change may leave, and the two walks other engines make of a
// tag (down the tree, and along the leaves' sibling links).
#pragma once

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "xbase/cdx.h"
#include "xbase/cdx_page.h"
#include "xbase/datasession.h"
#include "testutil.h"

namespace soundness {

// Lines of `check` a change cut short may leave, and which repair clears:
// an appended record whole past the header's count (or part of one), keys
// missing (the changed record's, or those a page split was moving to
// its new half), the changed record's old key still there (an update), and
// parents, sibling links or root flags that do not yet show a page's new
// state. Every other line is damage.
struct Sorted {
  std::vector<std::string> damage, lag;
};

inline Sorted sortReport(const std::vector<std::string>& report, const std::set<uint32_t>& changing, bool update) {
  static const std::regex structural(
      "tag [A-Z0-9_]+: (the entry for page [0-9]+ in its parent is not its highest key"
      "|page [0-9]+ has (left|right) link [0-9]+, expected [0-9]+"
      "|page [0-9]+ (is the root but lacks the root flag|has the root flag but is not the root))");
  static const std::regex missing("tag ([A-Z0-9_]+): record [0-9]+ with key .* is missing");
  static const std::regex stale("tag [A-Z0-9_]+: entry for record ([0-9]+) with key .* does not belong there");
  static const std::regex more("tag ([A-Z0-9_]+): \\.\\.\\. and [0-9]+ more (differences|problems)");
  // An append cut short after its record, before its count (or part way
  // through the record).
  static const std::regex pastCount(
      "table: ([0-9]+ whole record\\(s\\) past the header's count \\(header [0-9]+, file [0-9]+\\)"
      "|[0-9]+ byte\\(s\\) of a partial record after record [0-9]+)");
  Sorted s;
  std::set<std::string> damaged;  // tags with a damage line
  std::vector<std::pair<std::string, std::string>> summaries;
  for (const std::string& line : report) {
    std::smatch m;
    if (std::regex_match(line, m, more)) {
      summaries.emplace_back(m[1], line);
      continue;
    }
    bool lag = std::regex_match(line, structural) || std::regex_match(line, missing) || std::regex_match(line, pastCount) ||
               (update && std::regex_match(line, m, stale) && changing.count(std::stoul(m[1])));
    if (!lag && line.rfind("tag ", 0) == 0) damaged.insert(line.substr(4, line.find(':') - 4));
    (lag ? s.lag : s.damage).push_back(line);
  }
  // "... and n more": of the same kind as the lines shown.
  for (auto& [tag, line] : summaries) (damaged.count(tag) ? s.damage : s.lag).push_back(line);
  return s;
}

struct Entry {
  std::string key;
  uint32_t recno;
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : recno < o.recno; }
};

// A tag walked as an engine that follows the leaves' right links does:
// from the leftmost leaf (first children down from the root). Empty
// `error` when the walk ends cleanly.
struct Walk {
  std::vector<Entry> entries;
  std::string error;
};

inline Walk walkLeaves(const std::string& file, uint32_t root, int keyLength, uint8_t pad) {
  Walk w;
  auto* d = reinterpret_cast<const uint8_t*>(file.data());
  auto page = [&](uint32_t off, xbase::cdx::Node& n) {
    if (off % xbase::cdx::kPageSize || off < xbase::cdx::kHeaderSize || off + xbase::cdx::kPageSize > file.size()) {
      w.error = "page " + std::to_string(off) + " is outside the file";
      return false;
    }
    try {
      xbase::cdx::decodeNode(d + off, off, keyLength, pad, n);
    } catch (const xbase::cdx::CorruptPage& e) {
      w.error = e.what;
      return false;
    }
    return true;
  };
  xbase::cdx::Node n;
  uint32_t off = root;
  for (int depth = 0;; ++depth) {
    if (depth > xbase::cdx::kMaxDepth || !page(off, n)) return w;
    if (n.leaf()) break;
    if (n.count() == 0) {
      w.error = "interior page " + std::to_string(off) + " is empty";
      return w;
    }
    off = n.children[0];
  }
  std::unordered_set<uint32_t> seen;
  for (;;) {
    if (!seen.insert(off).second) {
      w.error = "page " + std::to_string(off) + " is reached twice";
      return w;
    }
    for (int i = 0; i < n.count(); ++i) {
      Entry e{std::string(reinterpret_cast<const char*>(n.key(i)), static_cast<size_t>(keyLength)), n.recnos[i]};
      if (!w.entries.empty() && !(w.entries.back() < e)) {
        w.error = "keys go backwards at page " + std::to_string(off);
        return w;
      }
      w.entries.push_back(std::move(e));
    }
    if (n.right == xbase::cdx::kNoPage) return w;
    off = n.right;
    if (!page(off, n)) return w;
  }
}

// The same tag walked down the tree by our reader.
inline Walk walkTree(xbase::StructuralIndex& ix, int tag) {
  Walk w;
  try {
    for (xbase::IndexPosition p = ix.first(tag); p.valid; ix.moveNext(tag, p)) {
      Entry e{p.key, p.recno};
      if (!w.entries.empty() && !(w.entries.back() < e) != ix.tagInfo(tag).options.descending) {
        w.error = "keys go the wrong way at record " + std::to_string(p.recno);
        return w;
      }
      w.entries.push_back(std::move(e));
    }
  } catch (const xbase::Error& e) {
    w.error = e.what();
  }
  return w;
}

// An engine walking the leaves must see no entry that one walking the tree
// misses: a page linked along its level but outside the tree would take
// writers' keys out of order there. (The other way round is the lag of a
// page not yet linked, which hides keys from leaf walkers only.) Returns
// the first such entry, described, or "".
inline std::string leavesBeyondTree(const Walk& tree, const Walk& leaves) {
  std::set<Entry> inTree(tree.entries.begin(), tree.entries.end());
  for (const Entry& e : leaves.entries)
    if (!inTree.count(e)) return "record " + std::to_string(e.recno) + " is in the leaves but not in the tree";
  return {};
}

// The root of every tag, by name, as the file header's directory has them.
struct TagRoot {
  std::string name;
  uint32_t root;
  int keyLength;
};

inline std::vector<TagRoot> tagRoots(const std::string& file) {
  std::vector<TagRoot> out;
  if (file.size() < xbase::cdx::kHeaderSize) return out;
  auto* d = reinterpret_cast<const uint8_t*>(file.data());
  Walk dir = walkLeaves(file, xbase::cdx::getLe32(d), 10, ' ');
  for (const Entry& e : dir.entries) {
    if (e.recno + xbase::cdx::kHeaderSize > file.size()) continue;
    std::string name = e.key.substr(0, e.key.find(' '));
    out.push_back({name, xbase::cdx::getLe32(d + e.recno), xbase::cdx::getLe16(d + e.recno + xbase::cdx::kHdrKeyLength)});
  }
  return out;
}

}  // namespace soundness
