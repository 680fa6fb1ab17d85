// The ordered write-out of a .cdx change: new pages, leaves with interim
// links, interior levels from the lowest up, roots, final links, freed
// pages, the header. FORMAT.md, "Write order".
#include <algorithm>
#include <cstring>
#include <functional>

#include "xbase/cdx_store.h"
#include "xbase/error.h"

namespace xbase::cdx {

namespace {
bool isEmptyMarker(uint32_t v) { return v == 0 || v == kNoPage; }
}  // namespace

PageStore::Slot* PageStore::live(uint32_t off) const {
  Slot* s = cache_.find(off);
  return s && s->dirty ? s : nullptr;  // freed pages are no longer dirty
}

void PageStore::findAnchors() {
  anchors_.clear();
  std::vector<std::pair<Slot*, uint32_t>> todo;
  auto children = [&](Slot* s, uint32_t anchor) {
    for (uint32_t child : s->node.children)
      if (Slot* c = live(child); c && c->fresh && !anchors_.count(child)) todo.emplace_back(c, anchor);
  };
  for (uint32_t off : dirty_) {
    Slot* s = live(off);
    if (!s || s->node.leaf()) continue;
    if (!s->fresh) children(s, off);
    else if (s->node.root()) todo.emplace_back(s, off);  // a new tree, or a new root
  }
  while (!todo.empty()) {
    auto [s, anchor] = todo.back();
    todo.pop_back();
    if (!anchors_.emplace(s->node.offset, anchor).second) continue;
    if (!s->node.leaf()) children(s, anchor);
  }
}

PageStore::Interim PageStore::interim(const Slot& s) const {
  // Pages in the file count as anchored already (0 is no page's offset).
  auto anchorOf = [&](const Slot& x) -> uint32_t {
    if (!x.fresh) return 0;
    auto it = anchors_.find(x.node.offset);
    return it == anchors_.end() ? x.node.offset : it->second;
  };
  uint32_t mine = anchorOf(s);
  auto pass = [&](uint32_t off, bool right) {
    for (size_t guard = 0; off != kNoPage && guard <= anchors_.size(); ++guard) {
      const Slot* x = cache_.find(off);
      if (!x || !x->fresh || anchorOf(*x) == mine) break;
      off = right ? x->node.right : x->node.left;
    }
    return off;
  };
  return {pass(s.node.left, false), pass(s.node.right, true), s.fresh ? s.node.root() : s.diskRoot};
}


void PageStore::writeRuns(std::vector<Encoded>& pages) {
  constexpr size_t kMaxRun = 128;
  std::sort(pages.begin(), pages.end(), [](const Encoded& a, const Encoded& b) { return a.off < b.off; });
  std::vector<uint8_t> buf;
  // Neighbouring pages go out in one write.
  for (size_t i = 0; i < pages.size();) {
    size_t j = i + 1;
    while (j < pages.size() && j - i < kMaxRun && pages[j].off == pages[j - 1].off + kPageSize) ++j;
    if (j == i + 1) {
      file_.writeAt(pages[i].off, pages[i].bytes.data(), kPageSize);
    } else {
      buf.resize((j - i) * kPageSize);
      for (size_t k = i; k < j; ++k) std::memcpy(buf.data() + (k - i) * kPageSize, pages[k].bytes.data(), kPageSize);
      file_.writeAt(pages[i].off, buf.data(), buf.size());
    }
    i = j;
  }
  pages.clear();
}

void PageStore::encodeInto(Slot& s, const Interim* links, uint8_t* out) {
  Node& n = s.node;
  uint32_t left = n.left, right = n.right;
  uint16_t attr = n.attr;
  if (links) {
    n.left = links->left;
    n.right = links->right;
    n.attr = static_cast<uint16_t>(links->root ? (attr | kAttrRoot) : (attr & ~kAttrRoot));
  }
  try {
    encodeNode(n, s.pad, out);
  } catch (const CorruptPage& e) {
    n.left = left, n.right = right, n.attr = attr;
    corrupt(e.what);
  }
  n.left = left, n.right = right, n.attr = attr;
}

void PageStore::writePages(std::vector<Slot*>& pages, bool interimLinks, std::vector<Encoded>* finals) {
  constexpr size_t kMaxRun = 128;
  std::sort(pages.begin(), pages.end(), [](const Slot* a, const Slot* b) { return a->node.offset < b->node.offset; });
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  // Neighbouring pages go out in one write.
  for (size_t i = 0; i < pages.size();) {
    size_t j = i + 1;
    while (j < pages.size() && j - i < kMaxRun && pages[j]->node.offset == pages[j - 1]->node.offset + kPageSize) ++j;
    runBuf_.resize((j - i) * kPageSize);
    for (size_t k = i; k < j; ++k) {
      Slot& s = *pages[k];
      uint8_t* out = runBuf_.data() + (k - i) * kPageSize;
      if (!interimLinks || !s.node.leaf()) {
        encodeInto(s, nullptr, out);
        continue;
      }
      Interim in = interim(s);
      encodeInto(s, &in, out);
      if (finals && (in.left != s.node.left || in.right != s.node.right || in.root != s.node.root())) {
        // The same page with its final links and root flag, for later.
        Encoded& f = finals->emplace_back();
        f.off = s.node.offset;
        std::memcpy(f.bytes.data(), out, kPageSize);
        putLe16(f.bytes.data(), s.node.attr);
        putLe32(f.bytes.data() + 4, s.node.left);
        putLe32(f.bytes.data() + 8, s.node.right);
      }
    }
    file_.writeAt(pages[i]->node.offset, runBuf_.data(), runBuf_.size());
    i = j;
  }
  pages.clear();
}

int PageStore::heightOf(const Slot& s) {
  auto [it, added] = heights_.emplace(s.node.offset, 0);  // a loop in child pointers ends here
  if (!added) return it->second;
  int h = 0;
  for (uint32_t child : s.node.children)
    if (Slot* c = live(child); c && !c->fresh && !c->node.leaf()) h = std::max(h, heightOf(*c) + 1);
  heights_[s.node.offset] = h;
  return h;
}

std::vector<std::vector<PageStore::Slot*>> PageStore::interiorByHeight() {
  // A page's height among the changed ones: one above its highest changed
  // interior child (children not changed are not written, so need not
  // come first).
  heights_.clear();
  std::vector<std::vector<Slot*>> levels;
  for (uint32_t off : dirty_) {
    Slot* s = live(off);
    if (!s || s->fresh || s->node.leaf()) continue;
    size_t h = static_cast<size_t>(heightOf(*s));
    if (levels.size() <= h) levels.resize(h + 1);
    levels[h].push_back(s);
  }
  return levels;
}

void PageStore::writeOut(bool last) {
  if (beforeWrite_) beforeWrite_();
  bool own = !locked_;
  lockForWriting(writeLockTimeout_);
  if (own && shared_ && pending_) {
    // Gathered without the lock: nobody may have written since.
    FileHeader h;
    try {
      readHeader(h);
    } catch (...) {
      unlockForWriting();
      throw;
    }
  }
  try {
    std::vector<Slot*> batch;
    // Leaves go out first with interim links (passing over new leaves
    // their parents do not hold yet) and, when already in the file, their
    // old root flag; the final ones follow in step 4 once every parent
    // holds its children. So no leaf
    // ever links to one outside the tree, while a leaf leaving the tree is
    // passed over before its parent lets it go. (Links of interior pages
    // are not walked by readers; they go out as they are.)
    findAnchors();
    std::vector<Encoded> finals;  // leaves written again in step 4
    // 1. New pages and new tag headers, before anything points at them;
    //    first those that grow the file, the only writes a full disk or a
    //    size limit refuses: refused, they are cut off again and the file
    //    is as it was.
    bool fresh = std::any_of(raw_.begin(), raw_.end(), [](const Raw& r) { return r.fresh; });
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && s->fresh) fresh = true;
    const uint64_t oldEnd = fresh ? file_.size() : 0;
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && s->fresh && off >= oldEnd) batch.push_back(s);
    try {
      writePages(batch, true, &finals);
      for (const Raw& r : raw_)
        if (r.fresh && r.off >= oldEnd) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
    } catch (const Error&) {
      try {
        file_.truncate(oldEnd);
      } catch (const Error&) {
      }
      throw;
    }
    // 0. Pages taken from the free list leave it before they are written:
    //    a crash after this loses them, but never hands a live page out
    //    twice.
    if (!popped_.empty() && !rebuilding_) {
      uint8_t b[4];
      putLe32(b, freeHead_);
      file_.writeAt(kHdrFree, b, 4);
    }
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && s->fresh && off < oldEnd) batch.push_back(s);
    writePages(batch, true, &finals);
    for (const Raw& r : raw_)
      if (r.fresh && r.off < oldEnd) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
    // 2. Changed leaves, then the interior levels from the lowest up: each
    //    page is written before its parent's entry for it changes. (A leaf
    //    whose only change is a link to a new page goes out unchanged here,
    //    with its neighbours in one write, and again in step 4.)
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && !s->fresh && s->node.leaf()) batch.push_back(s);
    writePages(batch, true, &finals);
    for (std::vector<Slot*>& level : interiorByHeight()) writePages(level);
    // 3. Tag header roots and the directory root: the trees as they are now.
    for (const Raw& r : raw_)
      if (!r.fresh) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
    if (dirRootChanged_ && newFileHeader_.empty()) {
      uint8_t b[4];
      putLe32(b, dirRoot_);
      file_.writeAt(kHdrRoot, b, 4);
    }
    // 4. Then the leaves' links and root flags.
    writeRuns(finals);
    // 5. Freed pages join the free list; each holds the next one's offset.
    //    In order of offset, so that neighbours go out in one write. While
    //    changes are gathered they wait in memory (spare_) instead.
    spare_.erase(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(spareUsed_));
    spareUsed_ = 0;
    for (uint32_t off : released_) cache_.erase(off);
    if (!last) {
      spare_.insert(spare_.end(), released_.begin(), released_.end());
      released_.clear();
    } else {
      released_.insert(released_.end(), spare_.begin(), spare_.end());
      spare_.clear();
    }
    std::sort(released_.begin(), released_.end(), std::greater<uint32_t>());
    std::vector<Encoded> freed(released_.size());
    for (size_t k = 0; k < released_.size(); ++k) {
      uint32_t off = released_[k];
      freed[k].off = off;
      freed[k].bytes.fill(0);
      putLe32(freed[k].bytes.data(), isEmptyMarker(freeHead_) ? emptyFree_ : freeHead_);
      freeHead_ = off;
    }
    writeRuns(freed);
    // 6. The header last: free list and update counter (a new header
    //    whole, in one write).
    uint32_t counter = header_.counter + 1;
    if (!newFileHeader_.empty()) {
      putLe32(newFileHeader_.data() + kHdrRoot, dirRoot_);
      putLe32(newFileHeader_.data() + kHdrFree, freeHead_);
      putBe32(newFileHeader_.data() + kHdrCounter, counter);
      file_.writeAt(0, newFileHeader_.data(), newFileHeader_.size());
    } else {
      uint8_t h[8];
      putLe32(h, freeHead_);
      putBe32(h + 4, counter);
      file_.writeAt(kHdrFree, h, 8);
    }
    if (rebuilding_ && keepBlocks_) {
      // Ours alone: the file is cut once the pages that usually follow (a
      // tag made anew) have gone into the blocks it still has.
      tailPending_ = true;
    } else if (rebuilding_) {
      tailPending_ = false;
      file_.truncate(fileEnd_);
    } else {
      trimTail();
    }
    header_.root = dirRoot_;
    header_.freeList = freeHead_;
    header_.counter = counter;
    headerKnown_ = true;
  } catch (...) {
    // What reached the file is unknown: start again from the file (spare
    // pages are given up: they may be in use now).
    spare_.clear();
    pending_ = false;
    clearChanges();
    invalidate();
    if (own) unlockForWriting();
    if (afterWrite_) afterWrite_(false);
    throw;
  }
  if (own) unlockForWriting();
  for (uint32_t off : dirty_) {
    if (Slot* s = cache_.find(off)) {
      s->dirty = false;
      s->fresh = false;
      s->diskRoot = s->node.root();
    }
  }
  clearChanges();
  pending_ = false;
  ++generation_;
  if (afterWrite_) afterWrite_(true);
}

}  // namespace xbase::cdx
