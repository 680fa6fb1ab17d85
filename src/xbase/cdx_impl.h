// Internals of StructuralIndex shared by cdx_open.cpp (opening),
// cdx_directory.cpp (the tag directory), cdx_record_keys.cpp (a record's
// keys), cdx_navigation.cpp (navigation), cdx_keep.cpp (keeping tags
// current), cdx_build.cpp (building tags) and cdx_check.cpp (verification).
// FORMAT.md, "Compound structural index (`.cdx`)".
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "xbase/cdx.h"
#include "xbase/cdx_store.h"
#include "xbase/cdx_tree.h"
#include "xbase/error.h"

namespace xbase {

// What a key or FOR expression reads: the fields of one record, text as
// stored bytes. Null fields read as their type's empty value, as the key
// is built from the stored bytes.
class RecordContext : public ExprContext {
 public:
  RecordContext(const Table& t, std::string alias) : t_(t), alias_(std::move(alias)), layout_(newLayoutId()) {}
  void set(uint32_t recno, const std::string& rec) {
    recno_ = recno;
    rec_ = &rec;
  }
  Value field(std::string_view alias, std::string_view name) const override;
  uint64_t layoutId() const override { return layout_; }
  int fieldSlot(std::string_view alias, std::string_view name) const override;
  Value fieldAt(int slot) const override;
  bool storedNumberAt(int slot, std::string_view& text, int& decimals) const override;
  bool deleted() const override { return Table::isDeleted(*rec_); }
  uint32_t recno() const override { return recno_; }
  const Codepage& codepage() const override { return t_.codepage(); }

 private:
  // The field of that name (-1 when none), remembered as the expressions
  // spell it: every key of every record asks again.
  int fieldNumber(std::string_view name) const;

  const Table& t_;
  std::string alias_;
  uint32_t recno_ = 0;
  const std::string* rec_ = nullptr;
  uint64_t layout_;
  mutable std::vector<std::pair<std::string, int>> known_;
};

struct CdxTag {
  TagInfo info;
  uint32_t header = 0;  // offset of the tag header
  uint32_t root = 0;
  uint8_t pad = ' ';
  uint8_t options = 0;  // the header's option byte as read
  Expression key;
  Expression filter;
  bool hasFilter = false;
  bool evaluable = false;  // keys can be computed (even if writes are refused)
  // A character key made of stored bytes (Expression::copyParts), bound to
  // the table's fields: built straight from the record.
  struct CopyPart {
    int field;
    uint32_t offset, width;
    bool str;
    int len, dec;
    bool nullable;
  };
  std::vector<CopyPart> copyPlan;
  int whyCode = 0;
  bool gone = false;  // removed by another program
  // Where the last navigation ended, reused while nothing changed.
  cdx::Cursor hint;
  uint64_t hintGeneration = 0;
  std::string hintKey;
  uint32_t hintRecno = 0;
  // Keys of appended records not yet in the tree, while changes are
  // gathered: put in together, in key order, before anything reads or
  // changes the index or writes it out (a tag of unique keys takes its
  // keys at once, as it must decide on each).
  std::vector<uint8_t> queuedKeys;
  std::vector<uint32_t> queuedRecnos;
};

struct StructuralIndex::Impl {
  Impl(Table& t, File f, bool ro);

  Table& table;
  File file;
  cdx::PageStore store;
  bool readOnly;
  std::string alias;
  int dirKeyLength = 10;
  std::deque<CdxTag> tags;  // a deque: TagInfo references stay good as tags come and go
  RecordContext ctx;
  std::string scratchRec;

  static constexpr int kLockWaitMs = Table::kDefaultLockWaitMs;

  const std::string& fileName() const { return file.name(); }
  [[noreturn]] void corrupt(const std::string& what) const { store.corrupt(what); }

  // Runs `f` as one reading operation: the header checked, the directory
  // reloaded when another program changed the file, restarted when a
  // change is noticed midway.
  template <class F>
  auto read(F&& f) -> decltype(f()) {
    applyQueued();
    return look(std::forward<F>(f));
  }
  // read() for what the queued keys do not change (the tag directory).
  template <class F>
  auto look(F&& f) -> decltype(f()) {
    for (int attempt = 0;; ++attempt) {
      store.beginRead(attempt > 0, kLockWaitMs);
      try {
        syncDirectory();
        if constexpr (std::is_void_v<decltype(f())>) {
          f();
          store.endRead();
          return;
        } else {
          auto r = f();
          store.endRead();
          return r;
        }
      } catch (const cdx::Restart&) {
        store.endRead();
      } catch (...) {
        store.endRead();
        throw;
      }
    }
  }

  // Runs `f` as one change under the index lock; its page changes are
  // written (in a crash-safe order) only when it returns normally. Queued
  // keys go in first.
  template <class F>
  void write(F&& f) {
    applyQueued();
    change(std::forward<F>(f));
  }

  // Keys queued over all tags, and how many make a queue long enough to
  // put in: sorted, they go into the tree leaf after leaf.
  size_t queued = 0;
  static constexpr size_t kQueueLimit = 1 << 17;
  void applyQueued();
  void clearQueue() noexcept;
  // Whether appends may queue their keys for `t`.
  bool queues(const CdxTag& t) const;

  // write() without the queued keys first.
  template <class F>
  void change(F&& f) {
    if (readOnly) throw Error(kReadOnlyMedia, "index file is open read-only", fileName());
    store.beginWrite(kLockWaitMs);
    std::vector<std::pair<CdxTag*, uint32_t>> roots;
    try {
      syncDirectory();
      for (CdxTag& t : tags) roots.emplace_back(&t, t.root);
      f();
      store.commit();
    } catch (...) {
      store.abort();
      // With earlier changes still unwritten the pages went back to where
      // this operation began; so do the roots.
      if (store.pending())
        for (auto& [t, root] : roots) t->root = root;
      store.endWrite();
      throw;
    }
    store.endWrite();
  }

  void syncDirectory();
  void loadDirectory();
  void prepareTag(CdxTag& t, const cdx::TagHeader& h);
  CdxTag& tagAt(int tag);
  const CdxTag& tagAt(int tag) const;
  void saveRoot(CdxTag& t, cdx::Tree& tree);
  std::string directoryKey(const std::string& name) const;

  // Binds the key's copy parts to the table's fields, when it has them.
  void planKey(CdxTag& t) const;
  // The key of a planned tag straight from the record's bytes into the
  // key length bytes at `out`; false when the expression must decide (a
  // number null or stored in another form than STR() gives).
  bool copyKey(const CdxTag& t, std::string_view rec, char* out) const;
  // The key of record `recno` for tag `t`; false when the FOR clause
  // leaves the record out. Error 9 when the expression gives a value of
  // another type than the tag's keys.
  bool computeKey(const CdxTag& t, RecordContext& c, uint32_t recno, const std::string& rec, std::string& key) const;
  void requireKeys(const CdxTag& t) const;
  void requireWritable(const CdxTag& t) const;
  void requireExclusive() const;
  // Runs `f` (building or rebuilding tags from the records) with appends
  // excluded: the table's header lock held unless the table is ours alone.
  template <class F>
  void withoutAppenders(F&& f);
  // Lowest record other than `exclude` whose key for `t` is `key`; 0 when none.
  uint32_t findHolder(const CdxTag& t, const std::string& key, uint32_t exclude);

  // The entries of a new or rebuilt tag: every record's key and number
  // as read, and the order they go in the tag (positions of them, sorted,
  // a unique tag's repeated keys left out).
  struct Entries {
    std::vector<uint8_t> keys;
    std::vector<uint32_t> recnos;
    std::vector<uint32_t> order;
  };
  Entries collectEntries(const CdxTag& t);
  cdx::TagHeader headerFor(const CdxTag& t, uint32_t root) const;

  IndexPosition position(CdxTag& t, cdx::Tree& tree, const cdx::Cursor& c, bool ok);
  // Moves on (in storage order, `forward` or back) past entries for records
  // beyond the table's record count; returns whether one is left.
  bool skipPastTable(cdx::Tree& tree, cdx::Cursor& c, bool ok, bool forward);
  bool step(int tag, IndexPosition& pos, bool forward);

  // Runs `f` (which changes tags themselves) with every unwritten change
  // written first and write-back off.
  template <class F>
  void restructure(F&& f) {
    applyQueued();
    store.flush(kLockWaitMs);
    bool wb = store.writeBack();
    store.setWriteBack(false);
    try {
      f();
    } catch (...) {
      store.setWriteBack(wb);
      throw;
    }
    store.setWriteBack(wb);
  }

  // No tags to keep current: none here, and none can come from another
  // program because the table is ours alone.
  bool tagless() const {
    return table.exclusive() &&
           (tags.empty() || std::all_of(tags.begin(), tags.end(), [](const CdxTag& t) { return t.gone; }));
  }
  // `write` puts the record in the table: after the refusals, before the keys.
  void appended(uint32_t recno, const std::string& rec, const std::function<void()>& write);
  void changed(uint32_t recno, const std::string& oldRec, const std::string& newRec,
               const std::function<void()>& write);
  // Gives records already in the file the keys they lack.
  void adopted(uint32_t first, uint32_t last);
  void createTag(const std::string& name, const std::string& expression, const std::string& forClause,
                 TagOptions options);
  void deleteTag(std::string_view name);
  void reindex();
  void deleteAllTags();
  // Rewrites the file compactly from the start, with every tag rebuilt
  // from the records, or with none.
  void rebuild(bool keepTags);
  bool check(std::vector<std::string>& report);
};

// Shared by the maintenance sources.
inline const uint8_t* keyBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
inline bool uniqueKeys(const CdxTag& t) { return t.info.options.unique || t.info.options.candidate; }
inline Error uniquenessViolated(const CdxTag& t, const std::string& file) {
  return Error(kUniqueViolated, "Uniqueness of index " + t.info.name + " is violated", file);
}

// "character", "numeric" ... for messages.
std::string keyTypeName(char type);

// The header of a new file or directory: key length 10, options of a
// structural compound index.
void encodeFileHeader(uint32_t root, uint8_t* out);

}  // namespace xbase
