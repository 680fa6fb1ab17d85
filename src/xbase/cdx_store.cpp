// The pages of one .cdx file: cache, index lock, free list, and the order
// changes are written in. FORMAT.md, "Free pages", "Locking and change
// visibility" and "Write order".
#include "xbase/cdx_store.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "xbase/error.h"

namespace xbase::cdx {

namespace {
// Beyond this much memory the decoded pages are dropped (between
// operations only: references into them live for one operation), gathered
// changes written first. Measured again after every kMeasureStep new pages.
constexpr size_t kCacheBytes = size_t{64} << 20;
constexpr size_t kMeasureStep = 4096;

bool isEmptyMarker(uint32_t v) { return v == 0 || v == kNoPage; }
}  // namespace

void PageStore::corrupt(const std::string& what) const {
  throw Error(kIndexCorrupt, "index file is corrupt: " + what, file_.name());
}

PageStore::Slot& PageStore::PageCache::put(uint32_t off, Slot&& s) {
  Slot& at = map_[off];
  at = std::move(s);
  uint32_t page = off / kPageSize;
  size_t chunk = page / kChunk;
  if (chunk >= table_.size()) table_.resize(chunk + 1);
  if (!table_[chunk]) table_[chunk] = std::make_unique<std::array<Slot*, kChunk>>();  // all null
  (*table_[chunk])[page % kChunk] = &at;
  return at;
}

void PageStore::PageCache::erase(uint32_t off) {
  if (!map_.erase(off)) return;
  uint32_t page = off / kPageSize;
  (*table_[page / kChunk])[page % kChunk] = nullptr;
}

void PageStore::PageCache::clear() {
  map_.clear();
  table_.clear();
}

size_t PageStore::PageCache::bytes() const {
  size_t total = 0;
  for (const auto& [off, s] : map_)
    total += sizeof(s) + 32 + s.node.keys.capacity() +
             sizeof(uint32_t) * (s.node.recnos.capacity() + s.node.children.capacity());
  return total;
}

bool PageStore::cacheOverBudget() {
  if (cache_.size() < nextMeasure_) return false;
  if (cache_.bytes() > kCacheBytes) return true;
  nextMeasure_ = cache_.size() + std::max(kMeasureStep, cache_.size() / 2);
  return false;
}

void PageStore::dropCache() {
  cache_.clear();
  nextMeasure_ = 0;
  ++generation_;
}

void PageStore::invalidate() {
  dropCache();
  headerKnown_ = false;
  fileEnd_ = 0;
}

bool PageStore::readHeader(FileHeader& h) {
  uint8_t b[12];
  if (!headerMapTried_) {
    // Every operation of a shared file looks at the header; through a
    // mapping that costs no system call. Only a file long enough for its
    // header is mapped, and it never gets shorter than that.
    headerMapTried_ = true;
    if (file_.size() >= kHeaderSize) file_.remap(kHeaderSize);
  }
  if (file_.mappedSize() >= sizeof b) {
    std::memcpy(b, file_.map(), sizeof b);
  } else if (file_.readSome(0, b, sizeof b) != sizeof b) {
    corrupt("the file is shorter than its header");
  }
  h.root = getLe32(b);
  h.freeList = getLe32(b + 4);
  h.counter = getBe32(b + 8);
  if (!headerKnown_ || !(h == header_)) {
    if (pending_)
      throw Error(kFileInUse, "index file was changed by another program while changes of ours were unwritten",
                  file_.name());
    dropCache();
    fileEnd_ = 0;  // another program may have grown the file
    if (!(h == header_)) spare_.clear();  // and used pages we had spare
    header_ = h;
    headerKnown_ = true;
    changed_ = true;
    return true;
  }
  return false;
}

void PageStore::lockShared(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int pause = 1;
  while (!file_.tryLockShared(kIndexLockOffset, 1)) {
    if (std::chrono::steady_clock::now() >= deadline)
      throw Error(kFileLocked, "index file is locked by another user", file_.name());
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 20);
  }
  readLocked_ = true;
}

void PageStore::beginRead(bool lockNow, int timeoutMs) {
  readLockTimeout_ = timeoutMs;
  if (!pending_ && cacheOverBudget()) dropCache();
  // Without other writers the header is as we left it; while changes of
  // ours are pending nobody else may write (it is checked when they go out).
  if ((!shared_ || pending_) && headerKnown_) return;
  if (lockNow) lockShared(timeoutMs);
  FileHeader h;
  readHeader(h);
}

void PageStore::ensureReadLock() {
  if (!shared_ || readLocked_ || writing_) return;
  lockShared(readLockTimeout_);
  // What was cached before the lock is good only if nobody wrote since.
  FileHeader h;
  if (readHeader(h)) throw Restart{};
}

void PageStore::endRead() {
  if (readLocked_) {
    file_.unlock(kIndexLockOffset, 1);
    readLocked_ = false;
  }
}

void PageStore::lockForWriting(int timeoutMs) {
  if (locked_) return;
  if (!file_.lock(kIndexLockOffset, 1, timeoutMs))
    throw Error(kFileLocked, "index file is locked by another user", file_.name());
  locked_ = true;
}

void PageStore::unlockForWriting() {
  if (locked_) {
    file_.unlock(kIndexLockOffset, 1);
    locked_ = false;
  }
}

void PageStore::beginWrite(int timeoutMs) {
  writeLockTimeout_ = timeoutMs;
  // Gathered changes touch the file only when written out, under the lock.
  if (!writeBack_) lockForWriting(timeoutMs);
  writing_ = true;
  try {
    if (pending_) {
      // Our unwritten changes build on the header as we last saw it; that
      // nobody changed it is checked when they are written.
      if (cacheOverBudget()) {
        writeOut(false);
        dropCache();
      }
    } else {
      if (cacheOverBudget()) dropCache();
      // Without other writers the header and file end are as we left them.
      FileHeader h;
      if (shared_ || !headerKnown_) readHeader(h);
      if (fileEnd_ == 0) fileEnd_ = (file_.size() + kPageSize - 1) / kPageSize * kPageSize;
      freeHead_ = header_.freeList;
      emptyFree_ = isEmptyMarker(header_.freeList) ? header_.freeList : 0;
      dirRoot_ = header_.root;
      dirRootChanged_ = false;
    }
    rebuilding_ = false;
    touched_ = false;
    undoCount_ = 0;
    ++op_;
    mark_ = Mark{dirty_.size(), released_.size(), popped_.size(), raw_.size(), spareUsed_,
                 fileEnd_,      freeHead_,        dirRoot_,       dirRootChanged_};
  } catch (...) {
    endWrite();
    throw;
  }
}

void PageStore::setWriteBack(bool on) {
  writeBack_ = on;
}

void PageStore::flush(int timeoutMs) {
  if (!pending_ && spare_.empty()) return;
  writeLockTimeout_ = timeoutMs;
  writeOut(true);
}

void PageStore::trimTail() {
  if (!tailPending_) return;
  tailPending_ = false;
  if (fileEnd_ != 0 && file_.size() > fileEnd_) file_.truncate(fileEnd_);
}

void PageStore::remember(uint32_t off, Slot* s) {
  if (!pending_ || (s && s->op == op_)) return;
  // A page saved twice (not cached at first) is harmless: undo runs
  // backwards, so the earliest state wins.
  if (undoCount_ == undo_.size()) undo_.emplace_back();
  Undo& u = undo_[undoCount_++];
  u.off = off;
  u.existed = s != nullptr;
  if (s) {
    u.slot = *s;  // into storage kept from earlier operations
    s->op = op_;
  }
}

void PageStore::endWrite() {
  writing_ = false;
  unlockForWriting();
}

void PageStore::abort() {
  if (pending_) {
    // Back to the end of the last committed operation, which stays pending.
    for (size_t i = undoCount_; i-- > 0;) {
      Undo& u = undo_[i];
      if (u.existed) {
        cache_.put(u.off, std::move(u.slot));
      } else {
        cache_.erase(u.off);
      }
    }
    dirty_.resize(mark_.dirty);
    released_.resize(mark_.released);
    popped_.resize(mark_.popped);
    raw_.resize(mark_.raw);
    spareUsed_ = mark_.spareUsed;
    fileEnd_ = mark_.fileEnd;
    freeHead_ = mark_.freeHead;
    dirRoot_ = mark_.dirRoot;
    dirRootChanged_ = mark_.dirRootChanged;
    undoCount_ = 0;
    newFileHeader_.clear();
    rebuilding_ = false;
    ++generation_;
    return;
  }
  clearChanges();
  invalidate();
}

void PageStore::clearChanges() {
  spareUsed_ = 0;
  dirty_.clear();
  released_.clear();
  popped_.clear();
  raw_.clear();
  newFileHeader_.clear();
  undoCount_ = 0;
  rebuilding_ = false;
  dirRootChanged_ = false;
}

void PageStore::startRebuild(RebuildAt at, bool keepBlocks) {
  touched_ = true;
  keepBlocks_ = keepBlocks && !shared_;
  dropCache();
  rebuilding_ = true;
  spare_.clear();  // the file is laid out anew
  spareUsed_ = 0;
  if (at == RebuildAt::Start || fileEnd_ < kHeaderSize) fileEnd_ = kHeaderSize;
  rebuiltFrom_ = fileEnd_;
  freeHead_ = 0;
  emptyFree_ = 0;
  popped_.clear();
  released_.clear();
}

void PageStore::setFileHeaderBytes(const uint8_t* bytes) {
  touched_ = true;
  newFileHeader_.assign(bytes, bytes + kHeaderSize);
}

void PageStore::setDirectoryRoot(uint32_t root) {
  touched_ = true;
  dirRoot_ = root;
  dirRootChanged_ = true;
}

PageStore::Slot& PageStore::load(uint32_t off, int keyLength, uint8_t pad) {
  if (Slot* s = cache_.find(off)) {
    if (s->node.keyLength != keyLength)
      corrupt("page " + std::to_string(off) + " is used by two tags of different key lengths");
    return *s;
  }
  if (!validPageOffset(off)) corrupt("page pointer " + std::to_string(off) + " is not a page of the file");
  ensureReadLock();
  uint8_t buf[kPageSize];
  if (file_.readSome(off, buf, kPageSize) != kPageSize)
    corrupt("page pointer " + std::to_string(off) + " lies past the end of the file");
  Slot s;
  s.pad = pad;
  try {
    decodeNode(buf, off, keyLength, pad, s.node);
  } catch (const CorruptPage& e) {
    corrupt(e.what);
  }
  s.diskRoot = s.node.root();
  return cache_.put(off, std::move(s));
}

const Node& PageStore::node(uint32_t off, int keyLength, uint8_t pad) { return load(off, keyLength, pad).node; }

Node& PageStore::modify(uint32_t off, int keyLength, uint8_t pad) {
  Slot& s = load(off, keyLength, pad);
  remember(off, &s);
  touched_ = true;
  if (!s.dirty) {
    s.dirty = true;
    dirty_.push_back(off);
  }
  return s.node;
}

Node& PageStore::allocate(int keyLength, uint8_t pad, uint16_t attr) {
  uint32_t off;
  if (!rebuilding_ && spareUsed_ < spare_.size()) {
    off = spare_[spareUsed_++];
  } else if (!rebuilding_ && !isEmptyMarker(freeHead_)) {
    // Pages freed by an earlier change are unreachable; those freed by this
    // one stay untouched until it is written.
    off = freeHead_;
    if (!validPageOffset(off) || std::find(popped_.begin(), popped_.end(), off) != popped_.end())
      corrupt("the free page list points to " + std::to_string(off));
    uint8_t b[4];
    if (file_.readSome(off, b, 4) != 4) corrupt("the free page list points past the end of the file");
    freeHead_ = getLe32(b);
    popped_.push_back(off);
    if (isEmptyMarker(freeHead_)) freeHead_ = emptyFree_;
  } else {
    off = static_cast<uint32_t>(fileEnd_);
    if (fileEnd_ + kPageSize > 0x7FFFFFFEu) corrupt("the index file would grow past 2 GB");
    fileEnd_ += kPageSize;
  }
  remember(off, cache_.find(off));
  touched_ = true;
  Slot& s = cache_.put(off, Slot{});
  s.op = op_;  // nothing to undo beyond its absence
  s.pad = pad;
  s.fresh = true;
  s.dirty = true;
  s.node.offset = off;
  s.node.attr = attr;
  s.node.keyLength = keyLength;
  s.node.pad = pad;
  s.node.clear();
  dirty_.push_back(off);
  ++generation_;
  return s.node;
}

uint32_t PageStore::allocateHeader() {
  touched_ = true;
  uint32_t off = static_cast<uint32_t>(fileEnd_);
  if (fileEnd_ + kHeaderSize > 0x7FFFFFFEu) corrupt("the index file would grow past 2 GB");
  fileEnd_ += kHeaderSize;
  return off;
}

void PageStore::release(uint32_t off) {
  Slot* s = cache_.find(off);
  remember(off, s);
  touched_ = true;
  released_.push_back(off);
  // Out of the cache at once (its budget counts what is held), and so no
  // longer a page with changes to write.
  if (s) cache_.erase(off);
  ++generation_;
}

void PageStore::writeRaw(uint32_t off, const uint8_t* data, size_t n, bool fresh) {
  touched_ = true;
  raw_.push_back(Raw{off, std::vector<uint8_t>(data, data + n), fresh});
}

void PageStore::readRaw(uint32_t off, uint8_t* buf, size_t n) {
  ensureReadLock();
  if (file_.readSome(off, buf, n) != n) corrupt("a header at " + std::to_string(off) + " lies past the end of the file");
}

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

void PageStore::commit() {
  if (!touched_) return;  // nothing changed: the update counter stays
  touched_ = false;
  undoCount_ = 0;
  // A rebuild, or write-back off: out now. Write-back also goes out once
  // the pages in memory outgrow their budget.
  if (writeBack_ && !rebuilding_ && newFileHeader_.empty() && !cacheOverBudget()) {
    pending_ = true;
    ++generation_;
    return;
  }
  writeOut(!writeBack_);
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
    // 0. Pages taken from the free list leave it first: a crash after this
    //    loses them, but never hands a live page out twice.
    if (!popped_.empty() && !rebuilding_) {
      uint8_t b[4];
      putLe32(b, freeHead_);
      file_.writeAt(kHdrFree, b, 4);
    }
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
    // 1. New pages and new tag headers, before anything points at them.
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && s->fresh) batch.push_back(s);
    writePages(batch, true, &finals);
    for (const Raw& r : raw_)
      if (r.fresh) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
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
}

std::vector<uint32_t> PageStore::freePages() {
  std::vector<uint32_t> out;
  std::unordered_set<uint32_t> seen;
  uint32_t off = pending_ ? freeHead_ : header_.freeList;
  while (!isEmptyMarker(off)) {
    if (!validPageOffset(off)) corrupt("the free page list points to " + std::to_string(off));
    if (!seen.insert(off).second) corrupt("the free page list loops at " + std::to_string(off));
    out.push_back(off);
    uint8_t b[4];
    readRaw(off, b, 4);
    off = getLe32(b);
  }
  return out;
}

}  // namespace xbase::cdx
