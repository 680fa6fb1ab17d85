// The pages of one .cdx file: cache, index lock, allocation and the free
// list (the write-out is in cdx_writeout.cpp). FORMAT.md, "Free pages" and
// "Locking and change visibility".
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
// changes written first. Measured again once as many pages again are
// cached (kMeasureStep at least): measuring walks every page.
constexpr size_t kCacheBytes = size_t{256} << 20;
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
  if (holdWriteOuts_ || cache_.size() < nextMeasure_) return false;
  if (cache_.bytes() > kCacheBytes) return true;
  nextMeasure_ = cache_.size() + std::max(kMeasureStep, cache_.size());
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
    mapChecked_ = false;  // or cut it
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

void PageStore::discard() noexcept {
  spare_.clear();
  pending_ = false;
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
  const uint8_t* page = mappedPage(off);
  if (!page) {
    if (file_.readSome(off, buf, kPageSize) != kPageSize)
      corrupt("page pointer " + std::to_string(off) + " lies past the end of the file");
    page = buf;
  }
  Slot s;
  s.pad = pad;
  try {
    decodeNode(page, off, keyLength, pad, s.node);
  } catch (const CorruptPage& e) {
    corrupt(e.what);
  }
  s.diskRoot = s.node.root();
  return cache_.put(off, std::move(s));
}

const uint8_t* PageStore::mappedPage(uint32_t off) {
  // Pages are read through a mapping of the whole file, which costs no
  // system call per page: a large index is read page by page at random.
  // It is made again, to the file's size, for a page past its end, and
  // after another program changed the file (it may have cut it: reading a
  // mapped page past the end would be a fault, not an error).
  uint64_t end = uint64_t{off} + kPageSize;
  if (!mapChecked_) {
    file_.unmapPastEnd();
    mapChecked_ = true;
  }
  if (end > file_.mappedSize()) {
    if (!mapPages_) return nullptr;
    uint64_t size = file_.size();
    if (end > size) return nullptr;
    file_.remap(size);
    if (end > file_.mappedSize()) {
      mapPages_ = false;  // no mapping here: pages are read
      return nullptr;
    }
  }
  return file_.map() + off;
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
