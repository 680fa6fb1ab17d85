// One B+tree of a .cdx file (a tag, or the tag directory): positioning,
// stepping, insertion with page splits, removal with dropping of empty
// pages, bulk building and a structural check. FORMAT.md, "Nodes" and
// "Write order".
//
// Entries are ordered by (key bytes, record number). Interior entries hold
// the highest entry of their child.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "xbase/cdx_store.h"

namespace xbase::cdx {

struct Cursor {
  std::array<uint32_t, kMaxDepth> page{};
  std::array<int, kMaxDepth> index{};
  int depth = 0;
};

// An entry a cursor's move must go past, when there is one.
struct Passed {
  const uint8_t* key = nullptr;
  uint32_t recno = 0;
};

class Tree {
 public:
  // `root` is updated in place when the root moves (a split or collapse).
  Tree(PageStore& store, uint32_t& root, int keyLength, uint8_t pad)
      : s_(store), root_(root), kl_(keyLength), pad_(pad) {}

  int keyLength() const { return kl_; }
  bool rootChanged() const { return rootChanged_; }

  bool first(Cursor& c);
  bool last(Cursor& c);
  bool next(Cursor& c);
  bool prev(Cursor& c);
  // First entry at or after (key, recno); keys compared over the full length.
  bool lowerBound(Cursor& c, const uint8_t* key, uint32_t recno);
  // First entry whose leading `len` key bytes are >= key (or > key with
  // `after`).
  bool seekPrefix(Cursor& c, const uint8_t* key, int len, bool after);

  const uint8_t* key(const Cursor& c);
  uint32_t recno(const Cursor& c);
  // The record numbers from the cursor's entry to the end of its leaf (to
  // its start going back), appended to `out`; the cursor is left on the
  // last of them, for next() or prev() to go on from.
  void takeLeaf(Cursor& c, bool forward, std::vector<uint32_t>& out);

  bool contains(const uint8_t* key, uint32_t recno);
  // The record number of the first entry with exactly this key, or 0.
  uint32_t findKey(const uint8_t* key);

  void insert(const uint8_t* key, uint32_t recno);
  // False when the entry is not in the tree.
  bool erase(const uint8_t* key, uint32_t recno);

  // Every page of the tree (for freeing a tag).
  void collectPages(std::vector<uint32_t>& out);
  // Number of entries; Error 114 when a page is reached twice.
  uint32_t count();

  // Builds a tree into new pages from entries (key i at keys[i * key
  // length], with recnos[i]) taken in `order`, which holds positions of
  // them in entry order; returns the root.
  static uint32_t build(PageStore& store, int keyLength, uint8_t pad, const std::vector<uint8_t>& keys,
                        const std::vector<uint32_t>& recnos, const std::vector<uint32_t>& order);

  // Walks the whole tree checking its structure; problems go to `report`
  // prefixed with `who`. Pages seen are added to `pages` (a page already
  // there is a problem). `onEntry` sees every leaf entry in order.
  void check(const std::string& who, std::vector<std::string>& report, std::unordered_set<uint32_t>& pages,
             const std::function<void(const uint8_t*, uint32_t)>& onEntry);

 private:
  const Node& node(uint32_t off) { return s_.node(off, kl_, pad_); }
  Node& modify(uint32_t off) { return s_.modify(off, kl_, pad_); }
  // Steps into `page`: Error 114 when it is already on the cursor's path
  // (a loop) or the path gets deeper than kMaxDepth.
  void push(Cursor& c, uint32_t page, int index);
  // From where the cursor stands to the nearest entry in that direction.
  // A sound tree gives every move entries beyond `passed` and enters no
  // page twice in it; otherwise (pages shared or keys out of order, which
  // would have a walk go round the same pages for ever) Error 114.
  bool settleForward(Cursor& c, Passed passed = {});
  // Down from the root to the entry indexIn(node) picks on each level, then
  // forward to the first entry there is.
  template <class IndexIn>
  bool descend(Cursor& c, IndexIn indexIn);
  bool settleBackward(Cursor& c, Passed passed = {});
  Passed at(const Cursor& c);
  // Descends to the leaf where (key, recno) belongs, for insertion.
  void descendForInsert(Cursor& c, const uint8_t* key, uint32_t recno);
  void afterGrow(Cursor& c, int level, int insertedAt);
  void afterShrink(Cursor& c, int level);
  void fixParentKey(Cursor& c, int level);
  bool overfull(const Node& n) const;
  void unlink(const Node& n);
  void split(Cursor& c, int level, int insertedAt);
  // Moves the page at `level` of the cursor to a new page (its parent or
  // the root, and its neighbours, pointing there); the old one is freed.
  uint32_t relocate(Cursor& c, int level);
  // Where an overfull node splits: entries [at, count) move to a new right
  // node. For leaves, the stored key bytes of the two halves.
  struct Split {
    int at;
    int leftKeys = -1, rightKeys = -1;
  };
  Split splitPoint(const Node& n, int insertedAt) const;

  PageStore& s_;
  uint32_t& root_;
  int kl_;
  uint8_t pad_;
  bool rootChanged_ = false;
};

}  // namespace xbase::cdx
