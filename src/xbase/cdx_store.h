// The pages of one .cdx file as the tree code sees them: a cache of decoded
// nodes that is trusted only while the file header (update counter, free
// list, directory root) is unchanged, the index lock, page allocation and
// the free list, and the ordered write-out of one change.
// FORMAT.md, "Locking and change visibility" and "Write order".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "xbase/cdx_page.h"
#include "xbase/file.h"

namespace xbase::cdx {

// The lock byte that every CDX engine takes while it changes the file.
constexpr uint64_t kIndexLockOffset = 0x7FFFFFFE;

// Thrown when another program changed the file while an operation was
// reading it without the lock; the operation starts again.
struct Restart {};

// Where a full rebuild lays out its pages.
enum class RebuildAt {
  Start,  // from offset 1024, over whatever was there
  End,    // after the end of the file, leaving every page in use untouched
};

class PageStore {
 public:
  // `shared`: other programs may change the file, so every operation
  // checks the header before it trusts the cache.
  PageStore(File& file, bool shared) : file_(file), shared_(shared) {}

  const std::string& fileName() const { return file_.name(); }
  File& file() { return file_; }

  struct FileHeader {
    uint32_t root = 0;
    uint32_t freeList = 0;
    uint32_t counter = 0;
    bool operator==(const FileHeader&) const = default;
  };
  const FileHeader& header() const { return header_; }
  // The tag directory's root, unwritten changes included.
  uint32_t directoryRoot() const { return pending_ || writing_ ? dirRoot_ : header_.root; }

  // Changes whenever cached pages may differ from before (our own writes,
  // or another program's seen through the header).
  uint64_t generation() const { return generation_; }
  // True once after the header was found changed: the caller reloads the
  // tag directory.
  bool takeChanged() {
    bool c = changed_;
    changed_ = false;
    return c;
  }
  void invalidate();

  // Reading: begin checks the header (without the lock); pages that must
  // come from the file take a shared lock until endRead. `lockNow` takes
  // it at once (after a restart).
  void beginRead(bool lockNow, int timeoutMs);
  void endRead();

  // Writing: takes the index lock (Error 108 when it stays taken), checks
  // the header; commit writes every change in a crash-safe order and bumps
  // the update counter; abort forgets the changes.
  void beginWrite(int timeoutMs);
  void commit();
  void abort();
  void endWrite();
  bool writing() const { return writing_; }

  // Write-back: committed changes stay in memory (where reads see them)
  // until flush(), which writes them all in the same order; for a file no
  // other program can change or read meanwhile, so while they are pending
  // the header is checked only when they are written. abort() then undoes
  // only the operation in progress.
  void setWriteBack(bool on);
  // Called before any change reaches the file: the table writes records
  // it gathered first, so that no key goes out before its record.
  void setBeforeWrite(std::function<void()> f) { beforeWrite_ = std::move(f); }
  // Called after every write-out: true when it completed, false when it
  // was refused (the file is then as at the last completed one).
  void setAfterWrite(std::function<void(bool)> f) { afterWrite_ = std::move(f); }
  // Forgets every gathered change unwritten (the table went back to the
  // last completed write-out); pages are read from the file again.
  void discard() noexcept;
  bool writeBack() const { return writeBack_; }
  // While keys wait to go into the trees, nothing is written out for the
  // budget of the page cache: a write-out then would send records out
  // ahead of keys the file does not hold.
  void holdWriteOuts(bool on) { holdWriteOuts_ = on; }
  bool pending() const { return pending_; }
  void flush(int timeoutMs);
  // Cuts the file after its last page when a rebuild left it longer (done
  // by the next write, or on closing).
  void trimTail();

  const Node& node(uint32_t off, int keyLength, uint8_t pad);
  Node& modify(uint32_t off, int keyLength, uint8_t pad);
  Node& allocate(int keyLength, uint8_t pad, uint16_t attr);
  // A page allocated by the change under way (or gathered, not yet written).
  bool isNew(uint32_t off) const {
    const Slot* s = cache_.find(off);
    return s && s->fresh;
  }
  void release(uint32_t off);
  // Two adjacent pages at the end of the file, for a tag header.
  uint32_t allocateHeader();
  // Bytes to write at commit: `fresh` ones (headers of new tags) go out
  // with the new pages, the others after every page.
  void writeRaw(uint32_t off, const uint8_t* data, size_t n, bool fresh);
  // Reads bytes of the file (headers); Error 114 when they lie past its end.
  void readRaw(uint32_t off, uint8_t* buf, size_t n);
  void setDirectoryRoot(uint32_t root);

  // For a full rebuild: the file is laid out afresh (from `at`), with no
  // free pages; commit then also truncates it, or with `keepBlocks` leaves
  // a shorter file's length alone until the next write (which usually
  // grows it again) or closing.
  void startRebuild(RebuildAt at, bool keepBlocks = false);
  // Where the last rebuild put its pages: [first, end).
  std::pair<uint64_t, uint64_t> rebuiltPages() const { return {rebuiltFrom_, fileEnd_}; }
  // The first 1024 bytes to write at commit (a rebuilt or new file).
  void setFileHeaderBytes(const uint8_t* bytes);

  // The file's free pages, in list order (for check()); Error 114 on a
  // loop or a pointer outside the file.
  std::vector<uint32_t> freePages();
  bool validPageOffset(uint64_t off) const { return off % kPageSize == 0 && off >= kHeaderSize; }

  [[noreturn]] void corrupt(const std::string& what) const;

 private:
  struct Slot {
    Node node;
    // The root flag the file holds for this page (read, or last written).
    bool diskRoot = false;
    uint8_t pad = ' ';
    bool dirty = false;
    bool fresh = false;
    uint64_t op = 0;  // the write operation that last saved it for undo
  };
  // The decoded pages by offset. A slot stays where it is until erased, so
  // references to it last the operation. Lookups go through a table
  // indexed by page number (in chunks, allocated where pages are cached):
  // a descent looks pages up many times over.
  class PageCache {
   public:
    Slot* find(uint32_t off) const {
      uint32_t page = off / kPageSize;
      size_t chunk = page / kChunk;
      return chunk < table_.size() && table_[chunk] ? (*table_[chunk])[page % kChunk] : nullptr;
    }
    Slot& put(uint32_t off, Slot&& s);  // replaces a slot already there
    void erase(uint32_t off);
    void clear();
    size_t size() const { return map_.size(); }
    // Memory the decoded pages take, roughly.
    size_t bytes() const;

   private:
    static constexpr size_t kChunk = 1024;
    std::unordered_map<uint32_t, Slot> map_;  // owns the slots
    std::vector<std::unique_ptr<std::array<Slot*, kChunk>>> table_;
  };
  bool readHeader(FileHeader& h);
  void ensureReadLock();
  void lockForWriting(int timeoutMs);
  void unlockForWriting();
  void lockShared(int timeoutMs);
  Slot& load(uint32_t off, int keyLength, uint8_t pad);
  // The page's bytes in the file's mapping, or null (read it instead).
  const uint8_t* mappedPage(uint32_t off);
  bool mapPages_ = true;
  bool mapChecked_ = false;  // the mapping is known to lie inside the file
  void dropCache();
  // The sibling links and root flag a leaf may have on disk while its
  // change is under way (FORMAT.md, "Write order"): links pass over new
  // leaves that become part of the tree by another write than the leaf
  // itself (its parent may not hold them yet), and a leaf already in the
  // file keeps its root flag.
  struct Interim {
    uint32_t left, right;
    bool root;
  };
  Interim interim(const Slot& s) const;
  // For each new page, the write that makes it part of a tree: its
  // nearest ancestor already in the file (or, for a new tree, its root).
  void findAnchors();
  // The page at `off` when it has changes to write.
  Slot* live(uint32_t off) const;
  struct Encoded {
    uint32_t off = 0;
    std::array<uint8_t, kPageSize> bytes;
  };
  // Encodes and writes `pages` (emptied), in order of offset; with
  // `interim`, leaves with the links and root flag above, and those whose
  // final ones differ added to `finals` as they are to be written later.
  void writePages(std::vector<Slot*>& pages, bool interim = false, std::vector<Encoded>* finals = nullptr);
  void encodeInto(Slot& s, const Interim* links, uint8_t* out);
  std::vector<uint8_t> runBuf_;
  // Writes encoded pages (emptied), neighbours in one write.
  void writeRuns(std::vector<Encoded>& pages);
  // The changed interior pages (not new ones), each level of the trees
  // after the level below it.
  std::vector<std::vector<Slot*>> interiorByHeight();
  // Worked out per write-out, by offset: the anchors of new pages and the
  // heights of changed interior ones (kept out of the slots, whose size
  // sets how many pages the cache holds).
  std::unordered_map<uint32_t, uint32_t> anchors_;
  std::unordered_map<uint32_t, int> heights_;
  int heightOf(const Slot& s);
  // Every change gathered so far, in crash-safe order. `last`: the end of
  // a gathering (or no gathering): freed pages go to the file's free list.
  void writeOut(bool last);
  void clearChanges();
  // The page (`s`, null when not cached) as it was before this operation.
  void remember(uint32_t off, Slot* s);
  // True when the decoded pages outgrow their memory budget; measured
  // every few thousand new pages only.
  bool cacheOverBudget();

  File& file_;
  bool shared_;
  FileHeader header_;
  bool headerKnown_ = false;
  bool headerMapTried_ = false;
  bool changed_ = false;
  uint64_t generation_ = 1;
  int readLockTimeout_ = 3000;
  bool readLocked_ = false;
  bool writing_ = false;
  bool locked_ = false;  // the index lock, held while the file changes
  int writeLockTimeout_ = 3000;
  bool rebuilding_ = false;
  bool keepBlocks_ = false;   // the rebuild under way keeps the file's length
  bool tailPending_ = false;  // rebuilt shorter; the file is cut at the next write
  PageCache cache_;
  size_t nextMeasure_ = 0;
  std::vector<uint32_t> dirty_;
  std::vector<uint32_t> released_;
  std::vector<uint32_t> popped_;  // taken from the free list in this change
  struct Raw {
    uint32_t off;
    std::vector<uint8_t> bytes;
    bool fresh;
  };
  std::vector<Raw> raw_;
  std::vector<uint8_t> newFileHeader_;
  uint64_t fileEnd_ = 0;
  uint64_t rebuiltFrom_ = 0;
  std::function<void()> beforeWrite_;
  std::function<void(bool)> afterWrite_;
  uint32_t freeHead_ = 0;
  uint32_t emptyFree_ = 0;  // how this file marks an empty free list (0 or -1)
  uint32_t dirRoot_ = 0;
  bool dirRootChanged_ = false;

  bool touched_ = false;  // this operation changed something
  bool writeBack_ = false;
  bool holdWriteOuts_ = false;
  bool pending_ = false;  // committed changes not yet written
  // Undo of the operation in progress while earlier ones are pending.
  struct Undo {
    uint32_t off;
    bool existed;
    Slot slot;
  };
  // Entries [0, undoCount_) are live; the rest keep their storage for
  // the next operations.
  std::vector<Undo> undo_;
  size_t undoCount_ = 0;
  uint64_t op_ = 0;  // numbers the write operations
  // Pages freed by changes already written, kept in memory while changes
  // are gathered rather than written to the free list, and handed out
  // again first; [0, spareUsed_) are taken by gathered changes. They join
  // the file's free list with the last write-out of the gathering (a
  // writer killed meanwhile leaves them unreachable, nothing worse).
  std::vector<uint32_t> spare_;
  size_t spareUsed_ = 0;
  struct Mark {
    size_t dirty = 0, released = 0, popped = 0, raw = 0, spareUsed = 0;
    uint64_t fileEnd = 0;
    uint32_t freeHead = 0, dirRoot = 0;
    bool dirRootChanged = false;
  } mark_;
};

}  // namespace xbase::cdx
