// One B+tree of a .cdx file. FORMAT.md, "Nodes" and "Write order".
#include "xbase/cdx_tree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "xbase/error.h"

namespace xbase::cdx {

namespace {

// Key bytes decide first and the record number breaks ties, so entries with equal keys still have
// one fixed order: ("AB", 7) sorts before ("AB", 9), and both before ("AC", 1).
int compareEntry(const uint8_t* ka, uint32_t ra, const uint8_t* kb, uint32_t rb, int kl) {
  int c = std::memcmp(ka, kb, static_cast<size_t>(kl));
  if (c) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// First entry of `n` at or after (key, recno).
int lowerIndex(const Node& n, const uint8_t* key, uint32_t recno) {
  // Entries below `lo` are known to be smaller and those from `hi` on are not. When every entry is
  // smaller the result is n.count(), one past the end, which callers must handle.
  int lo = 0, hi = n.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (compareEntry(n.key(mid), n.recnos[mid], key, recno, n.keyLength) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// First entry whose leading `len` bytes are >= key (> key with `after`).
int prefixIndex(const Node& n, const uint8_t* key, int len, bool after) {
  // Record numbers play no part here. With the keys AB, AC, AC, AD and the prefix AC the result is
  // 1, or 3 with `after`, so the two calls bracket the run of matches.
  int lo = 0, hi = n.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = std::memcmp(n.key(mid), key, static_cast<size_t>(len));
    if (c < 0 || (after && c == 0)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::string pageName(uint32_t off) { return "page " + std::to_string(off); }

// The pages one move of a cursor enters. A few as a rule; a move through
// pages without keys may enter more.
class Entered {
 public:
  // Returns false for a page already entered. The first 16 pages are found by a plain scan of the
  // filled part of `few_`; the set is used only once that array is full, so a usual move allocates
  // nothing in it.
  bool add(uint32_t page) {
    for (int i = 0; i < n_; ++i)
      if (few_[i] == page) return false;
    if (n_ < kFew) {
      few_[n_++] = page;
      return true;
    }
    return more_.insert(page).second;
  }

 private:
  static constexpr int kFew = 16;
  std::array<uint32_t, kFew> few_;
  int n_ = 0;
  std::unordered_set<uint32_t> more_;
};

void enter(const PageStore& s, Entered& entered, uint32_t page) {
  if (!entered.add(page)) s.corrupt(pageName(page) + " is reached twice in a walk of the tree");
}

// A move that lands on an entry not beyond the one it went past.
[[noreturn]] void wentBackwards(const PageStore& s, uint32_t page, int i, uint32_t recno) {
  s.corrupt(pageName(page) + ": the keys go backwards at its entry " + std::to_string(i + 1) + " (record " +
            std::to_string(recno) + "), or the page is reached twice");
}

}  // namespace

// Both checks come before the store: the depth check keeps the write inside the cursor's arrays,
// and the scan of the path stops a child pointer that leads back to one of its own ancestors.
void Tree::push(Cursor& c, uint32_t page, int index) {
  if (c.depth >= kMaxDepth) s_.corrupt("a tree is deeper than " + std::to_string(kMaxDepth) + " levels (a loop in its child pointers)");
  for (int d = 0; d < c.depth; ++d)
    if (c.page[d] == page) s_.corrupt(pageName(page) + " is its own descendant (a loop in the child pointers)");
  c.page[c.depth] = page;
  c.index[c.depth] = index;
  ++c.depth;
}

// An empty result means the cursor stands on no leaf entry, and the settle methods then skip their
// order check. Otherwise the key points into the cached node and is not a copy, so it is good only
// while that page stays cached and unchanged.
Passed Tree::at(const Cursor& c) {
  const Node& n = node(c.page[c.depth - 1]);
  int i = c.index[c.depth - 1];
  if (!n.leaf() || i < 0 || i >= n.count()) return {};
  return {n.key(i), n.recnos[i]};
}

// Brings the cursor to the first leaf entry at or after its position. An index inside an interior
// node leads down to that child's first entry; an index past the end pops the level and steps the
// parent on. False means the walk ran off the root, with depth 0, so a later next() or prev() also
// returns false.
bool Tree::settleForward(Cursor& c, Passed passed) {
  Entered entered;
  while (c.depth > 0) {
    uint32_t off = c.page[c.depth - 1];
    const Node& n = node(off);
    int i = c.index[c.depth - 1];
    if (i < n.count()) {
      if (n.leaf()) {
        // The entry must lie strictly beyond the one just left. This catches damaged sibling
        // order, and also a walk that would otherwise hand the same records out again.
        if (passed.key && compareEntry(n.key(i), n.recnos[i], passed.key, passed.recno, kl_) <= 0)
          wentBackwards(s_, off, i, n.recnos[i]);
        return true;
      }
      uint32_t child = n.children[i];
      enter(s_, entered, child);
      push(c, child, 0);
      continue;
    }
    // The leaf is used up, so its highest entry becomes the bound for the next leaf. A leaf
    // without keys leaves the earlier bound in force.
    if (n.leaf() && n.count() > 0) passed = {n.key(n.count() - 1), n.recnos.back()};
    if (--c.depth > 0) ++c.index[c.depth - 1];
  }
  return false;
}

// The mirror of settleForward: children are entered at their end, and a level whose index falls
// below 0 is popped and the parent stepped back.
bool Tree::settleBackward(Cursor& c, Passed passed) {
  Entered entered;
  while (c.depth > 0) {
    uint32_t off = c.page[c.depth - 1];
    const Node& n = node(off);
    int& i = c.index[c.depth - 1];
    // INT_MAX stands for the last entry, whatever the count. `i` refers into the cursor, so the
    // clamped value stays there; for a page without keys it becomes -1 and the level is popped.
    if (i >= n.count()) i = n.count() - 1;
    if (i >= 0) {
      if (n.leaf()) {
        if (passed.key && compareEntry(n.key(i), n.recnos[i], passed.key, passed.recno, kl_) >= 0)
          wentBackwards(s_, off, i, n.recnos[i]);
        return true;
      }
      uint32_t child = n.children[i];
      enter(s_, entered, child);
      push(c, child, INT_MAX);
      continue;
    }
    if (n.leaf() && n.count() > 0) passed = {n.key(0), n.recnos[0]};
    if (--c.depth > 0) --c.index[c.depth - 1];
  }
  return false;
}

bool Tree::first(Cursor& c) {
  c.depth = 0;
  push(c, root_, 0);
  return settleForward(c);
}

bool Tree::last(Cursor& c) {
  c.depth = 0;
  push(c, root_, INT_MAX);
  return settleBackward(c);
}

bool Tree::next(Cursor& c) {
  if (c.depth == 0) return false;
  // Taken before the index moves, because it is the entry that the new position has to lie beyond.
  Passed from = at(c);
  ++c.index[c.depth - 1];
  return settleForward(c, from);
}

bool Tree::prev(Cursor& c) {
  if (c.depth == 0) return false;
  Passed from = at(c);
  --c.index[c.depth - 1];
  return settleBackward(c, from);
}

// Goes from the root to the leaf where `indexIn` places the wanted position, keeping the path in
// the cursor. `indexIn` gives a node's first entry that is not below the target, or its count when
// there is none. As an interior entry repeats its child's highest key, that entry's child is the
// first that can hold the target.
template <class IndexIn>
bool Tree::descend(Cursor& c, IndexIn indexIn) {
  c.depth = 0;
  uint32_t off = root_;
  for (;;) {
    const Node& n = node(off);
    int i = indexIn(n);
    if (!n.leaf() && i == n.count() && i > 0) {
      // Beyond every key here. A writer that died between a leaf and its
      // parent leaves the parent's key below the leaf's new highest: look
      // in the last child, where such keys are.
      push(c, off, i - 1);
      off = n.children[i - 1];
      continue;
    }
    // In a leaf, `i` may equal the count, and an interior node gets here with that only when it
    // has no keys. Either way settleForward below moves on to the next entry of the tree, or
    // reports the end.
    push(c, off, i);
    if (n.leaf() || i >= n.count()) break;
    off = n.children[i];
  }
  return settleForward(c);
}

bool Tree::lowerBound(Cursor& c, const uint8_t* key, uint32_t recno) {
  return descend(c, [&](const Node& n) { return lowerIndex(n, key, recno); });
}

bool Tree::seekPrefix(Cursor& c, const uint8_t* key, int len, bool after) {
  // Keys lie back to back in a node, so comparing more than kl_ bytes would run into the following
  // key.
  len = std::min(len, kl_);
  return descend(c, [&](const Node& n) { return prefixIndex(n, key, len, after); });
}

// The cursor must stand on an entry, as after a move or search that returned true. The pointer
// leads into the cached node, so copy the bytes before changing the tree.
const uint8_t* Tree::key(const Cursor& c) { return node(c.page[c.depth - 1]).key(c.index[c.depth - 1]); }

uint32_t Tree::recno(const Cursor& c) { return node(c.page[c.depth - 1]).recnos[c.index[c.depth - 1]]; }

// Appends the record numbers from the cursor's entry to the leaf's end in the given direction, the
// current one included. The cursor is left on the last entry taken, so the following next() or
// prev() goes to another leaf.
void Tree::takeLeaf(Cursor& c, bool forward, std::vector<uint32_t>& out) {
  const Node& n = node(c.page[c.depth - 1]);
  int& i = c.index[c.depth - 1];
  if (forward) {
    out.insert(out.end(), n.recnos.begin() + i, n.recnos.end());
    i = n.count() - 1;
  } else {
    // rend() - i - 1 is the reverse iterator at entry i: with i = 2 it yields entries 2, 1 and 0.
    out.insert(out.end(), n.recnos.rend() - i - 1, n.recnos.rend());
    i = 0;
  }
}

bool Tree::contains(const uint8_t* k, uint32_t r) {
  Cursor c;
  // lowerBound also succeeds on a later entry when the wanted one is absent, so both the record
  // number and the key are compared.
  return lowerBound(c, k, r) && recno(c) == r && std::memcmp(key(c), k, static_cast<size_t>(kl_)) == 0;
}

uint32_t Tree::findKey(const uint8_t* k) {
  Cursor c;
  // Searching from record 0 lands on the lowest record number among equal keys. The result 0 means
  // not found, which works because 0 is not a valid record number (check() reports it).
  if (!lowerBound(c, k, 0)) return 0;
  return std::memcmp(key(c), k, static_cast<size_t>(kl_)) == 0 ? recno(c) : 0;
}

// A leaf is measured by its packed size, which depends on what its keys share and on its record
// numbers; an interior node simply by its number of entries.
bool Tree::overfull(const Node& n) const {
  return n.leaf() ? !leafFits(n, pad_) : n.count() > interiorCapacity(kl_);
}

// Unlike descend(), this does not settle on an existing entry: the leaf index is the place for the
// new one and may equal the leaf's count. The path recorded here is what split() and
// fixParentKey() climb.
void Tree::descendForInsert(Cursor& c, const uint8_t* key, uint32_t recno) {
  c.depth = 0;
  uint32_t off = root_;
  for (;;) {
    const Node& n = node(off);
    int i = lowerIndex(n, key, recno);
    if (n.leaf()) {
      push(c, off, i);
      return;
    }
    if (n.count() == 0) s_.corrupt(pageName(off) + " is an interior node without keys");
    if (i == n.count()) i = n.count() - 1;  // beyond every key: the last child grows
    push(c, off, i);
    off = n.children[i];
  }
}

void Tree::insert(const uint8_t* key, uint32_t recno) {
  Cursor c;
  descendForInsert(c, key, recno);
  int level = c.depth - 1;
  Node& leaf = modify(c.page[level]);
  // The leaf may outgrow its page in memory for a moment; afterGrow splits it before the insert
  // ends.
  leaf.insert(c.index[level], key, recno);
  afterGrow(c, level, c.index[level]);
}

void Tree::afterGrow(Cursor& c, int level, int insertedAt) {
  if (overfull(modify(c.page[level]))) {
    split(c, level, insertedAt);
  } else {
    fixParentKey(c, level);
  }
}

// Keeps the rule that a parent's entry equals its child's highest key and record. It climbs while
// something differs: if the entry changed is not the parent's last, the parent's own highest is
// unchanged and the next round stops at the comparison.
void Tree::fixParentKey(Cursor& c, int level) {
  for (; level > 0; --level) {
    const Node& n = node(c.page[level]);
    if (n.count() == 0) return;
    int last = n.count() - 1;
    const Node& p = node(c.page[level - 1]);
    int i = c.index[level - 1];
    if (i < 0 || i >= p.count()) return;
    if (p.recnos[i] == n.recnos[last] && std::memcmp(p.key(i), n.key(last), static_cast<size_t>(kl_)) == 0) return;
    modify(c.page[level - 1]).set(i, n.key(last), n.recnos[last]);
  }
}

// Chooses how many entries stay in the left page; for a leaf it also returns the key bytes of both
// halves. `n` needs at least two entries, so that neither half is empty. An `insertedAt` of -1
// matches neither end and gives an even split.
Tree::Split Tree::splitPoint(const Node& n, int insertedAt) const {
  const int cnt = n.count();
  if (!n.leaf()) {
    // Sequential growth at either end keeps the old node full.
    if (insertedAt == cnt - 1 && n.right == kNoPage) return {cnt - 1};
    // The new entry is the first of the leftmost node: it stays alone on the left and the others
    // move to the new page.
    if (insertedAt == 0 && n.left == kNoPage) return {1};
    // The limit matters when a node took in many entries at once: with room for 10 and 30 entries,
    // 10 stay and the other 20 are split again by split().
    return {std::min(cnt / 2, interiorCapacity(kl_))};
  }
  // Sizes of every possible left and right half, from per-entry costs (in
  // storage kept between splits).
  thread_local std::vector<int> cost, trail, preCost;
  thread_local std::vector<uint32_t> preMax, sufMax;
  cost.assign(static_cast<size_t>(cnt), 0);
  trail.assign(static_cast<size_t>(cnt), 0);
  preMax.assign(static_cast<size_t>(cnt) + 1, 0);
  sufMax.assign(static_cast<size_t>(cnt) + 1, 0);
  for (int i = 0; i < cnt; ++i) {
    trail[i] = trailingCount(n.key(i), kl_, pad_);
    // The shared part is capped so that it does not overlap the trailing pad bytes. With kl_ 10,
    // SMITHSON after SMITH shares 5 bytes and has 2 trailing, so it costs 3; a repeat of the same
    // key costs 0.
    int dup = i > 0 ? std::min(sharedPrefix(n.key(i - 1), n.key(i), kl_), kl_ - trail[i]) : 0;
    cost[i] = kl_ - dup - trail[i];
    // The highest record number in a half sets the size of every entry in it, so preMax[m] covers
    // the entries before m and sufMax[m] those from m on.
    preMax[i + 1] = std::max(preMax[i], n.recnos[i]);
  }
  for (int i = cnt - 1; i >= 0; --i) sufMax[i] = std::max(sufMax[i + 1], n.recnos[i]);
  preCost.assign(static_cast<size_t>(cnt) + 1, 0);
  for (int i = 0; i < cnt; ++i) preCost[i + 1] = preCost[i] + cost[i];
  // Stored key bytes of each half: what leafFits would count in them.
  auto leftKeys = [&](int m) { return preCost[m]; };
  // The right half's first entry has no predecessor in its page and is stored without sharing.
  // With kl_ 10, costs 8, 3, 2, 4 and 4 trailing bytes in entry 2, a cut at 2 gives 11 bytes on
  // the left and 6 + 4 = 10 on the right, not 2 + 4.
  auto rightKeys = [&](int m) { return (kl_ - trail[m]) + (preCost[cnt] - preCost[m + 1]); };
  auto leftBytes = [&](int m) { return leftKeys(m) + m * leafEntryBytes(kl_, preMax[m]); };
  auto rightBytes = [&](int m) { return rightKeys(m) + (cnt - m) * leafEntryBytes(kl_, sufMax[m]); };
  auto fits = [&](int m) { return leftBytes(m) <= kLeafRoom && rightBytes(m) <= kLeafRoom; };
  auto at = [&](int m) { return Split{m, leftKeys(m), rightKeys(m)}; };
  if (insertedAt == cnt - 1 && n.right == kNoPage && fits(cnt - 1)) return at(cnt - 1);
  if (insertedAt == 0 && n.left == kNoPage && fits(1)) return at(1);
  int best = -1, bestGap = INT_MAX;
  // Takes the cut whose halves differ least in bytes, not in entries; on a tie the earlier one
  // stays.
  for (int m = 1; m < cnt; ++m) {
    if (!fits(m)) continue;
    int gap = std::abs(leftBytes(m) - rightBytes(m));
    if (gap < bestGap) {
      bestGap = gap;
      best = m;
    }
  }
  if (best > 0) return at(best);
  // No two halves fit: keep as much on the left as fits; the rest splits again.
  int m = 1;
  while (m + 1 < cnt && leftBytes(m + 1) <= kLeafRoom) ++m;
  return at(m);
}

// Moves the page at `level` to a newly allocated offset and points its neighbours and its parent
// (or root_) there. The cursor is updated too, so the caller goes on with the copy.
uint32_t Tree::relocate(Cursor& c, int level) {
  uint32_t old = c.page[level];
  const Node& n = node(old);
  Node& copy = s_.allocate(kl_, pad_, n.attr);
  uint32_t off = copy.offset;
  copy = n;
  // The assignment above also copied the old page's offset, so the new one has to be put back.
  copy.offset = off;
  if (copy.left != kNoPage) modify(copy.left).right = off;
  if (copy.right != kNoPage) modify(copy.right).left = off;
  if (level == 0) {
    root_ = off;
    rootChanged_ = true;
  } else {
    modify(c.page[level - 1]).children[static_cast<size_t>(c.index[level - 1])] = off;
  }
  // Releasing drops the old page from the cache and ends the life of `n`, so this comes after its
  // last use.
  s_.release(old);
  c.page[level] = off;
  return off;
}

// Cuts the page into as many pages as it needs, each linked to the right of the one before, then
// enters them in the parent. The parent may overflow in turn, so splits climb through afterGrow up
// to the root.
void Tree::split(Cursor& c, int level, int insertedAt) {
  std::vector<uint32_t> made;
  // An interior page in the file is not cut in place: its upper half
  // would leave the tree (its leaves still linked along the level) until
  // the parent holds the new page. Both halves go to new pages, which the
  // parent takes in one write.
  if (!node(c.page[level]).leaf() && !s_.isNew(c.page[level])) relocate(c, level);
  uint32_t cur = c.page[level];
  for (;;) {
    Node& n = modify(cur);
    if (!overfull(n) || n.count() < 2) break;
    Split sp = splitPoint(n, insertedAt);
    int m = sp.at;
    Node& r = s_.allocate(kl_, pad_, static_cast<uint16_t>(n.attr & ~kAttrRoot));
    n.moveTail(m, r);
    // The sums were worked out with pad_, so they hold only for a node that uses the same pad
    // byte.
    if (n.leaf() && n.pad == pad_) {
      // Known from the split's sums; saves counting both halves again.
      n.keyBytes = sp.leftKeys;
      r.keyBytes = sp.rightKeys;
    }
    r.left = n.offset;
    r.right = n.right;
    // The old right neighbour is relinked before n.right is overwritten, since that link is the
    // way to find it.
    if (n.right != kNoPage) modify(n.right).left = r.offset;
    n.right = r.offset;
    made.push_back(r.offset);
    // Follows the new entry into the right half: 7 with a cut at 5 becomes 2. If it stayed on the
    // left, -1 turns off the rules for sequential growth in further cuts.
    insertedAt = insertedAt >= m ? insertedAt - m : -1;
    cur = r.offset;
  }
  Node& first = modify(c.page[level]);
  // The root has no parent to take the new pages, so a new root is made above them and the tree
  // grows by one level. The old root page stays as its first child and loses the flag.
  if (level == 0) {
    first.attr &= static_cast<uint16_t>(~kAttrRoot);
    Node& root = s_.allocate(kl_, pad_, kAttrRoot);
    root.insert(0, first.key(first.count() - 1), first.recnos.back(), first.offset);
    for (uint32_t off : made) {
      const Node& r = node(off);
      root.insert(root.count(), r.key(r.count() - 1), r.recnos.back(), off);
    }
    root_ = root.offset;
    rootChanged_ = true;
    // One page cut into very many pieces can overfill even the new root; it is then split the same
    // way, under a cursor of its own.
    if (overfull(root)) {
      Cursor top;
      push(top, root.offset, 0);
      split(top, 0, -1);
    }
    return;
  }
  Node& p = modify(c.page[level - 1]);
  int i = c.index[level - 1];
  // The old page kept only its lower entries, so its key in the parent must come down before the
  // new pages are entered after it.
  p.set(i, first.key(first.count() - 1), first.recnos.back());
  for (size_t k = 0; k < made.size(); ++k) {
    const Node& r = node(made[k]);
    p.insert(i + 1 + static_cast<int>(k), r.key(r.count() - 1), r.recnos.back(), made[k]);
  }
  // Passing the last position filled lets the parent recognise growth at its right end and stay
  // full as well.
  afterGrow(c, level - 1, i + static_cast<int>(made.size()));
}

// Removes exactly this key and record and returns false, changing nothing, when the pair is not in
// the tree.
bool Tree::erase(const uint8_t* key, uint32_t recno) {
  Cursor c;
  if (!lowerBound(c, key, recno)) return false;
  if (this->recno(c) != recno || std::memcmp(this->key(c), key, static_cast<size_t>(kl_)) != 0) return false;
  int level = c.depth - 1;
  modify(c.page[level]).erase(c.index[level]);
  afterShrink(c, level);
  return true;
}

void Tree::unlink(const Node& n) {
  if (n.left != kNoPage) modify(n.left).right = n.right;
  if (n.right != kNoPage) modify(n.right).left = n.left;
}

// Restores the tree after a removal at `level`. It may drop an empty page and climb, lower the
// root, split, or just correct the parent's key.
void Tree::afterShrink(Cursor& c, int level) {
  Node* n = &modify(c.page[level]);
  if (level == 0) {
    // A root with a single child hands the root over to it.
    while (!n->leaf() && n->count() == 1) {
      // Read before the release, which destroys the node `n` points to.
      uint32_t child = n->children[0];
      s_.release(n->offset);
      n = &modify(child);
      n->attr |= kAttrRoot;
      // An only child has no neighbours on its level.
      n->left = n->right = kNoPage;
      root_ = child;
      rootChanged_ = true;
    }
    // The last child is gone: the root turns into an empty leaf in place, so an empty tree still
    // has a root page.
    if (!n->leaf() && n->count() == 0) {
      n->attr = kAttrRoot | kAttrLeaf;
      n->clear();
    }
    return;
  }
  // Removing a key can lengthen the next one's stored part (it shared
  // more with the removed key than with its new neighbour).
  if (overfull(*n)) {
    split(c, level, -1);
    return;
  }
  if (n->count() == 0) {
    // The neighbours are joined while the page's links can still be read; release() then drops the
    // node. The parent loses its entry and may itself be empty now, hence the climb.
    unlink(*n);
    s_.release(n->offset);
    modify(c.page[level - 1]).erase(c.index[level - 1]);
    afterShrink(c, level - 1);
    return;
  }
  // Thin pages are kept, not merged with a neighbour: a merge moves keys
  // into a page its parent still bounds below them, which no order of
  // writes makes safe for a reader should the writer die half-way. A page
  // is dropped only once it is empty.
  fixParentKey(c, level);
}

void Tree::collectPages(std::vector<uint32_t>& out) {
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, int>> pending{{root_, 0}};
  while (!pending.empty()) {
    auto [off, depth] = pending.back();
    pending.pop_back();
    // The set catches pages shared between branches as well as loops; a page is recorded before
    // its children are queued, so the walk ends even in a damaged tree.
    if (depth >= kMaxDepth || !seen.insert(off).second) s_.corrupt(pageName(off) + " is reached twice in a tree");
    out.push_back(off);
    const Node& n = node(off);
    if (!n.leaf())
      for (uint32_t ch : n.children) pending.emplace_back(ch, depth + 1);
  }
}

uint32_t Tree::count() {
  std::unordered_set<uint32_t> seen;
  std::vector<std::pair<uint32_t, int>> pending{{root_, 0}};
  uint64_t total = 0;
  while (!pending.empty()) {
    auto [off, depth] = pending.back();
    pending.pop_back();
    if (depth >= kMaxDepth || !seen.insert(off).second) s_.corrupt(pageName(off) + " is reached twice in a tree");
    const Node& n = node(off);
    if (n.leaf()) {
      total += static_cast<uint64_t>(n.count());
    } else {
      for (uint32_t ch : n.children) pending.emplace_back(ch, depth + 1);
    }
  }
  // Summed in 64 bits and capped, so a huge total cannot wrap round to a small one.
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

// Builds a tree bottom up: leaves are packed in key order, then each level gets parents until one
// page is left. `order` holds positions into `keys` and `recnos` and must already be sorted, as
// nothing here compares keys for order. With no entries the tree is one empty leaf.
uint32_t Tree::build(PageStore& s, int kl, uint8_t pad, const std::vector<uint8_t>& keys,
                     const std::vector<uint32_t>& recnos, const std::vector<uint32_t>& order) {
  const size_t n = order.size();
  if (n == 0) return s.allocate(kl, pad, kAttrRoot | kAttrLeaf).offset;
  const size_t kls = static_cast<size_t>(kl);
  auto keyAt = [&](size_t j) { return keys.data() + size_t{order[j]} * kls; };
  std::vector<uint32_t> level;
  // A leaf of entries [first, end), made once it is known how many fit:
  // its keys copied in one go rather than grown entry by entry.
  auto addLeaf = [&](size_t first, size_t end, int keyBytes) {
    Node& leaf = s.allocate(kl, pad, kAttrLeaf);
    leaf.keys.resize((end - first) * kls);
    leaf.recnos.resize(end - first);
    for (size_t j = first; j < end; ++j) {
      std::memcpy(leaf.keys.data() + (j - first) * kls, keyAt(j), kls);
      leaf.recnos[j - first] = recnos[order[j]];
    }
    // sumCost is already the stored key size of these entries, so it need not be counted again.
    leaf.keyBytes = keyBytes;
    if (!level.empty()) {
      Node& before = s.modify(level.back(), kl, pad);
      before.right = leaf.offset;
      leaf.left = before.offset;
    }
    level.push_back(leaf.offset);
  };
  // Leaves, filled as far as they go.
  size_t first = 0;
  int sumCost = 0;
  uint32_t maxRec = 0;
  for (size_t j = 0; j < n; ++j) {
    const uint8_t* k = keyAt(j);
    uint32_t r = recnos[order[j]];
    int trail = trailingCount(k, kl, pad);
    int cost = kl - trail;
    if (j > first) {
      int dup = std::min(sharedPrefix(keyAt(j - 1), k, kl), kl - trail);
      // A higher record number can widen every entry of the leaf, so the test prices all j - first
      // + 1 entries anew with the new maximum.
      uint32_t m = std::max(maxRec, r);
      if (sumCost + (kl - dup - trail) + static_cast<int>(j - first + 1) * leafEntryBytes(kl, m) > kLeafRoom) {
        // Entry j opens the next leaf. Its cost stays kl - trail, as it has no predecessor there
        // to share bytes with.
        addLeaf(first, j, sumCost);
        first = j;
        sumCost = 0;
        maxRec = 0;
      } else {
        cost = kl - dup - trail;
      }
    }
    sumCost += cost;
    maxRec = std::max(maxRec, r);
  }
  addLeaf(first, n, sumCost);
  // Interior levels, entries spread evenly over as few nodes as hold them.
  const size_t cap = static_cast<size_t>(interiorCapacity(kl));
  while (level.size() > 1) {
    size_t nodes = (level.size() + cap - 1) / cap;
    std::vector<uint32_t> up;
    size_t at = 0;
    for (size_t j = 0; j < nodes; ++j) {
      // Dividing what is left by the nodes still to fill spreads the remainder: 10 children with
      // room for 4 need 3 nodes, which take 3, 3 and 4.
      size_t take = (level.size() - at) / (nodes - j);
      Node& p = s.allocate(kl, pad, 0);
      if (!up.empty()) {
        Node& before = s.modify(up.back(), kl, pad);
        before.right = p.offset;
        p.left = before.offset;
      }
      p.keys.reserve(take * kls);
      p.recnos.reserve(take);
      p.children.reserve(take);
      for (size_t k = 0; k < take; ++k, ++at) {
        const Node& ch = s.node(level[at], kl, pad);
        p.insert(p.count(), ch.key(ch.count() - 1), ch.recnos.back(), level[at]);
      }
      up.push_back(p.offset);
    }
    level.swap(up);
  }
  // The flag is set last, because which page is the root is known only when a level has come down
  // to one. A single leaf skips the loop above and is flagged here.
  s.modify(level[0], kl, pad).attr |= kAttrRoot;
  return level[0];
}

// Walks the whole tree from left to right and adds what it finds to `report` instead of stopping
// at the first problem. `pages` gathers the offsets visited; passing the same set for several
// trees also finds pages used by two of them.
void Tree::check(const std::string& who, std::vector<std::string>& report, std::unordered_set<uint32_t>& pages,
                 const std::function<void(const uint8_t*, uint32_t)>& onEntry) {
  constexpr size_t kMaxLines = 50;
  size_t startLines = report.size();
  size_t suppressed = 0;
  auto problem = [&](const std::string& line) {
    // The limit counts lines added by this call, not those already in the report.
    if (report.size() - startLines < kMaxLines) {
      report.push_back(who + ": " + line);
    } else {
      ++suppressed;
    }
  };
  // The page visited last at one depth and its right link, to be compared with the next page met
  // at that depth.
  struct Level {
    uint32_t last = kNoPage;
    uint32_t lastRight = kNoPage;
  };
  std::vector<Level> levels;
  int leafDepth = -1;
  std::vector<uint8_t> prevKey(static_cast<size_t>(kl_));
  uint32_t prevRec = 0;
  bool havePrev = false;

  std::function<void(uint32_t, int, const uint8_t*, uint32_t)> visit = [&](uint32_t off, int depth,
                                                                         const uint8_t* wantKey, uint32_t wantRec) {
    if (depth >= kMaxDepth) {
      problem("the tree is deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    // A page met again is not entered, which also ends any loop.
    if (!pages.insert(off).second) {
      problem(pageName(off) + " is used twice");
      return;
    }
    const Node* np;
    // An unreadable page costs only its own branch. The level's last page stays as it was, so the
    // links of its neighbours may be reported too.
    try {
      np = &node(off);
    } catch (const Error& e) {
      problem(e.detail());
      return;
    }
    const Node& n = *np;
    if ((depth == 0) != n.root()) problem(pageName(off) + (depth == 0 ? " is the root but lacks the root flag" : " has the root flag but is not the root"));
    if (levels.size() <= static_cast<size_t>(depth)) levels.resize(static_cast<size_t>(depth) + 1);
    // Deeper visits can resize `levels` and move its elements, so `lv` must not be used after the
    // recursion below.
    Level& lv = levels[static_cast<size_t>(depth)];
    if (n.left != lv.last) problem(pageName(off) + " has left link " + std::to_string(n.left) + ", expected " + std::to_string(lv.last));
    if (lv.last != kNoPage && lv.lastRight != off)
      problem(pageName(lv.last) + " has right link " + std::to_string(lv.lastRight) + ", expected " + std::to_string(off));
    lv.last = off;
    lv.lastRight = n.right;
    if (n.count() == 0 && depth > 0) problem(pageName(off) + " has no keys");
    if (wantKey && n.count() > 0) {
      int last = n.count() - 1;
      if (n.recnos[last] != wantRec || std::memcmp(n.key(last), wantKey, static_cast<size_t>(kl_)) != 0)
        problem("the entry for " + pageName(off) + " in its parent is not its highest key");
    }
    if (n.leaf()) {
      if (leafDepth < 0) leafDepth = depth;
      if (depth != leafDepth) problem(pageName(off) + " is a leaf at depth " + std::to_string(depth) + ", others at " + std::to_string(leafDepth));
      if (n.storedFree != n.actualFree)
        problem(pageName(off) + " records " + std::to_string(n.storedFree) + " free bytes but has " + std::to_string(n.actualFree));
      for (int i = 0; i < n.count(); ++i) {
        const uint8_t* k = n.key(i);
        if (n.recnos[i] == 0) problem(pageName(off) + " holds record number 0");
        // The previous entry carries over from leaf to leaf, so order is checked across page
        // borders as well. An exact repeat of key and record counts as out of order.
        if (havePrev && compareEntry(prevKey.data(), prevRec, k, n.recnos[i], kl_) >= 0)
          problem(pageName(off) + ": key " + std::to_string(i + 1) + " (record " + std::to_string(n.recnos[i]) + ") is out of order");
        std::memcpy(prevKey.data(), k, static_cast<size_t>(kl_));
        prevRec = n.recnos[i];
        havePrev = true;
        onEntry(k, n.recnos[i]);
      }
      return;
    }
    if (n.count() > interiorCapacity(kl_)) problem(pageName(off) + " holds more keys than fit");
    // Copies: deeper visits may load pages, and the entries must outlive that.
    std::vector<uint8_t> keys = n.keys;
    std::vector<uint32_t> recs = n.recnos, kids = n.children;
    for (size_t i = 0; i < kids.size(); ++i) visit(kids[i], depth + 1, keys.data() + i * static_cast<size_t>(kl_), recs[i]);
  };
  visit(root_, 0, nullptr, 0);
  // Links between pages were checked as each successor was met; the last page of a level has none,
  // so its right link is checked here.
  for (size_t d = 0; d < levels.size(); ++d)
    if (levels[d].lastRight != kNoPage)
      problem(pageName(levels[d].last) + " is the last at its level but has right link " + std::to_string(levels[d].lastRight));
  if (suppressed) report.push_back(who + ": ... and " + std::to_string(suppressed) + " more problems");
}

}  // namespace xbase::cdx
