#include "xbase/cdx_store.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "xbase/error.h"

namespace xbase::cdx {

namespace {
// Beyond this many decoded pages the cache starts again (between
// operations only: references into it live for one operation).
constexpr size_t kCacheLimit = 16384;

bool isEmptyMarker(uint32_t v) { return v == 0 || v == kNoPage; }
}  // namespace

void PageStore::corrupt(const std::string& what) const {
  throw Error(kIndexCorrupt, "index file is corrupt: " + what, file_.name());
}

void PageStore::dropCache() {
  cache_.clear();
  ++generation_;
}

void PageStore::invalidate() {
  dropCache();
  headerKnown_ = false;
  fileEnd_ = 0;
}

bool PageStore::readHeader(FileHeader& h) {
  uint8_t b[12];
  if (file_.readSome(0, b, sizeof b) != sizeof b) corrupt("the file is shorter than its header");
  h.root = getLe32(b);
  h.freeList = getLe32(b + 4);
  h.counter = getBe32(b + 8);
  if (!headerKnown_ || !(h == header_)) {
    if (pending_)
      throw Error(kFileInUse, "index file was changed by another program while changes of ours were unwritten",
                  file_.name());
    dropCache();
    fileEnd_ = 0;  // another program may have grown the file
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
  if (cache_.size() > kCacheLimit && !pending_) dropCache();
  if (!shared_ && headerKnown_) return;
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
      // Our unwritten changes build on the header as we last saw it.
      FileHeader h;
      if (shared_) readHeader(h);
      if (cache_.size() > kCacheLimit) {
        writeOut();
        dropCache();
      }
    } else {
      if (cache_.size() > kCacheLimit) dropCache();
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
    undo_.clear();
    remembered_.clear();
    mark_ = Mark{dirty_.size(), released_.size(), popped_.size(), raw_.size(), fileEnd_, freeHead_, dirRoot_, dirRootChanged_};
  } catch (...) {
    endWrite();
    throw;
  }
}

void PageStore::setWriteBack(bool on) {
  writeBack_ = on;
}

void PageStore::flush(int timeoutMs) {
  if (!pending_) return;
  writeLockTimeout_ = timeoutMs;
  writeOut();
}

void PageStore::remember(uint32_t off) {
  if (!pending_ || !remembered_.emplace(off, true).second) return;
  auto it = cache_.find(off);
  undo_.push_back(Undo{off, it != cache_.end(), it != cache_.end() ? it->second : Slot{}});
}

void PageStore::endWrite() {
  writing_ = false;
  unlockForWriting();
}

void PageStore::abort() {
  if (pending_) {
    // Back to the end of the last committed operation, which stays pending.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      if (it->existed) {
        cache_[it->off] = it->slot;
      } else {
        cache_.erase(it->off);
      }
    }
    dirty_.resize(mark_.dirty);
    released_.resize(mark_.released);
    popped_.resize(mark_.popped);
    raw_.resize(mark_.raw);
    fileEnd_ = mark_.fileEnd;
    freeHead_ = mark_.freeHead;
    dirRoot_ = mark_.dirRoot;
    dirRootChanged_ = mark_.dirRootChanged;
    undo_.clear();
    remembered_.clear();
    newFileHeader_.clear();
    rebuilding_ = false;
    ++generation_;
    return;
  }
  clearChanges();
  invalidate();
}

void PageStore::clearChanges() {
  dirty_.clear();
  released_.clear();
  popped_.clear();
  raw_.clear();
  newFileHeader_.clear();
  undo_.clear();
  remembered_.clear();
  rebuilding_ = false;
  dirRootChanged_ = false;
}

void PageStore::startRebuild() {
  touched_ = true;
  dropCache();
  rebuilding_ = true;
  fileEnd_ = kHeaderSize;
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
  auto it = cache_.find(off);
  if (it != cache_.end()) {
    if (it->second.node.keyLength != keyLength)
      corrupt("page " + std::to_string(off) + " is used by two tags of different key lengths");
    return it->second;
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
  return cache_.emplace(off, std::move(s)).first->second;
}

const Node& PageStore::node(uint32_t off, int keyLength, uint8_t pad) { return load(off, keyLength, pad).node; }

Node& PageStore::modify(uint32_t off, int keyLength, uint8_t pad) {
  load(off, keyLength, pad);
  remember(off);
  touched_ = true;
  Slot& s = cache_.find(off)->second;
  if (!s.dirty) {
    s.dirty = true;
    dirty_.push_back(off);
  }
  return s.node;
}

Node& PageStore::allocate(int keyLength, uint8_t pad, uint16_t attr) {
  uint32_t off;
  if (!rebuilding_ && !isEmptyMarker(freeHead_)) {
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
  remember(off);
  touched_ = true;
  cache_.erase(off);
  Slot& s = cache_[off];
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
  remember(off);
  touched_ = true;
  released_.push_back(off);
  auto it = cache_.find(off);
  if (it != cache_.end()) it->second.dirty = false;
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

void PageStore::writePage(const Slot& s) {
  uint8_t buf[kPageSize];
  try {
    encodeNode(s.node, s.pad, buf);
  } catch (const CorruptPage& e) {
    corrupt(e.what);
  }
  file_.writeAt(s.node.offset, buf, kPageSize);
}

void PageStore::commit() {
  if (!touched_) return;  // nothing changed: the update counter stays
  touched_ = false;
  undo_.clear();
  remembered_.clear();
  // A rebuild, or write-back off: out now. Write-back also goes out once
  // its changes grow large.
  if (writeBack_ && !rebuilding_ && newFileHeader_.empty() && dirty_.size() < 4096) {
    pending_ = true;
    ++generation_;
    return;
  }
  writeOut();
}

void PageStore::writeOut() {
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
  std::unordered_set<uint32_t> gone(released_.begin(), released_.end());
  auto live = [&](uint32_t off) -> Slot* {
    if (gone.count(off)) return nullptr;
    auto it = cache_.find(off);
    return it != cache_.end() && it->second.dirty ? &it->second : nullptr;
  };
  try {
    // 0. Pages taken from the free list leave it first: a crash after this
    //    loses them, but never hands a live page out twice.
    if (!popped_.empty() && !rebuilding_) {
      uint8_t b[4];
      putLe32(b, freeHead_);
      file_.writeAt(kHdrFree, b, 4);
    }
    // 1. New pages and new tag headers, before anything points at them.
    for (uint32_t off : dirty_)
      if (Slot* s = live(off); s && s->fresh) writePage(*s);
    for (const Raw& r : raw_)
      if (r.fresh) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
    // 2. Changed pages: interior nodes (which unlink pages about to be
    //    freed) before leaves.
    for (int pass = 0; pass < 2; ++pass)
      for (uint32_t off : dirty_)
        if (Slot* s = live(off); s && !s->fresh && s->node.leaf() == (pass == 1)) writePage(*s);
    // 3. Tag headers and the directory root.
    for (const Raw& r : raw_)
      if (!r.fresh) file_.writeAt(r.off, r.bytes.data(), r.bytes.size());
    // 4. Freed pages join the free list; each holds the next one's offset.
    uint8_t page[kPageSize];
    for (uint32_t off : released_) {
      std::memset(page, 0, sizeof page);
      putLe32(page, isEmptyMarker(freeHead_) ? emptyFree_ : freeHead_);
      file_.writeAt(off, page, kPageSize);
      freeHead_ = off;
      cache_.erase(off);
    }
    // 5. The header last: free list, update counter (and root).
    uint32_t counter = header_.counter + 1;
    if (!newFileHeader_.empty()) {
      putLe32(newFileHeader_.data() + kHdrRoot, dirRoot_);
      putLe32(newFileHeader_.data() + kHdrFree, freeHead_);
      putBe32(newFileHeader_.data() + kHdrCounter, counter);
      file_.writeAt(0, newFileHeader_.data(), newFileHeader_.size());
    } else {
      uint8_t h[12];
      putLe32(h, dirRoot_);
      putLe32(h + 4, freeHead_);
      putBe32(h + 8, counter);
      if (dirRootChanged_) {
        file_.writeAt(0, h, 12);
      } else {
        file_.writeAt(4, h + 4, 8);
      }
    }
    if (rebuilding_) file_.truncate(fileEnd_);
    header_.root = dirRoot_;
    header_.freeList = freeHead_;
    header_.counter = counter;
    headerKnown_ = true;
  } catch (...) {
    // What reached the file is unknown: start again from the file.
    pending_ = false;
    clearChanges();
    invalidate();
    if (own) unlockForWriting();
    throw;
  }
  if (own) unlockForWriting();
  for (uint32_t off : dirty_) {
    auto it = cache_.find(off);
    if (it != cache_.end()) {
      it->second.dirty = false;
      it->second.fresh = false;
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
