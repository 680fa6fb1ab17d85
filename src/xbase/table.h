// One open .dbf table with its memo file: header, record I/O, field codec
// and the locks that CDX-family xBase engines share.
// FORMAT.md, "Table", "Locks" and "Write order".
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/fieldcodec.h"
#include "xbase/file.h"
#include "xbase/header.h"
#include "xbase/memo.h"
#include "xbase/value.h"

namespace xbase {

class Table;

// Keeps indexes current as records change. The table calls it while it holds
// the header lock (append) or the record's lock (update), with `write`, which
// puts the record into the file: the maintainer calls it once every refusal
// is checked and its key changes are made in memory, before any key is
// written, so that no key ever points at a record that is not there
// (FORMAT.md, "Write order").
class IndexMaintainer {
 public:
  virtual ~IndexMaintainer() = default;
  // Throws xbase::Error when the indexes cannot be kept current (for example
  // a tag whose expression cannot be evaluated), before anything is written.
  virtual void checkWritable(const Table& table) = 0;
  virtual void recordAppended(const Table& table, uint32_t recno, const std::string& rec,
                              const std::function<void()>& write) = 0;
  virtual void recordChanged(const Table& table, uint32_t recno, const std::string& oldRec,
                             const std::string& newRec, const std::function<void()>& write) = 0;
  // Records first..last are whole in the file past the header's count (an
  // append cut short after its record): they are records, and get the keys
  // they lack before the next record is appended (FORMAT.md, "Write order").
  virtual void recordsAdopted(const Table& table, uint32_t first, uint32_t last) = 0;
  // Changes gathered in memory (exclusive use, a batch) or an operation
  // under way: what the index file does not hold yet.
  virtual bool holdsUnwritten() const = 0;
  // Writes the gathered changes (the table's gathered records first).
  virtual void writeGathered() = 0;
  // Forgets the gathered changes: the table went back to its last
  // completed write-out, and so does the index (FORMAT.md, "Write order").
  virtual void dropGathered() noexcept = 0;
};

struct OpenOptions {
  bool exclusive = false;
  bool readOnly = false;
  // Open a file shorter than its header's count (for check and repair);
  // otherwise that is error 15.
  bool allowShortFile = false;
};

// What the header says against what the file holds.
struct RecordCounts {
  uint32_t header = 0;        // the count in the header
  uint32_t whole = 0;         // whole records in the file
  uint32_t partialBytes = 0;  // bytes after the last whole record, the end mark left out
  bool sound() const { return header == whole && partialBytes == 0; }
};

struct CreateOptions {
  uint8_t type = kVfp;
  uint8_t codepageMark = 0x03;  // Windows ANSI 1252
  uint16_t memoBlockSize = 64;
  bool temporary = false;       // the files are removed when the table closes (and only we may read them)
};

class Table {
 public:
  static std::unique_ptr<Table> open(const std::filesystem::path& dbf, OpenOptions opts = {});
  // Creates the table anew (replacing any file of that name, with its memo
  // and index) and opens it exclusively. Nothing is touched unless the
  // table can be had exclusively: error 3 while anyone has it open.
  static std::unique_ptr<Table> create(const std::filesystem::path& dbf, const std::vector<FieldSpec>& fields,
                                       CreateOptions opts = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& name() const { return name_; }  // file name for messages
  const TableHeader& header() const { return header_; }
  const std::vector<FieldDef>& fields() const { return header_.fields; }
  int fieldIndex(std::string_view name) const;  // -1 when absent
  const FieldDef& field(int index) const { return header_.fields.at(static_cast<size_t>(index)); }
  const Codepage& codepage() const { return *codepage_; }
  bool readOnly() const { return readOnly_; }
  bool exclusive() const { return exclusive_; }
  bool temporary() const { return temporary_; }
  // Whether this table was changed while open: its last-update date is
  // then stamped when it closes. A writer that put its change back (every
  // byte as it was) sets it back to what it was before.
  bool modified() const { return modified_; }
  void setModified(bool m) { modified_ = m; }
  bool hasStructuralIndexFlag() const { return header_.flags & kHasStructuralIndex; }
  // Sets or clears the structural-index flag in the header.
  void setStructuralIndexFlag(bool on);

  // The number of records: the whole records in the file, read afresh so
  // that rows other programs appended are seen (FORMAT.md, "Write order").
  uint32_t recordCount();
  // The header's count and the file's contents, read afresh.
  RecordCounts counts();
  // Lines for what a kill or a damaged copy left in the .dbf itself: whole
  // or partial records past the header's count, a file shorter than its
  // count. None when sound.
  std::vector<std::string> check();
  // What repair() gives up: the lines of data dropped (none when it only
  // brings the count up to the records present).
  std::vector<std::string> repairDrops();
  // Sets the header's count to the whole records present and cuts any
  // partial record after them (exclusive use).
  void repair();
  // The count as last read, without touching the file.
  uint32_t knownRecordCount() const { return header_.recordCount; }

  // Raw record bytes (deletion mark first). Throws 5 when out of range.
  void readRecord(uint32_t recno, std::string& rec);
  std::string blankRecord() const;
  static bool isDeleted(const std::string& rec) { return !rec.empty() && rec[0] == '*'; }
  static void setDeleted(std::string& rec, bool deleted) { rec[0] = deleted ? '*' : ' '; }

  // Field codec. get decodes (reading memos); set encodes. A memo value goes
  // to new blocks of the memo file at once and counts only once the record
  // pointing at it is written: a change refused meanwhile leaves the old
  // value whole. Errors: 9 type mismatch, 39 a number that does not fit,
  // 1732 a text longer than the field.
  Value getValue(const std::string& rec, int field) const;
  void setValue(std::string& rec, int field, const Value& v);
  // setValue without a Value for the commonest cases: a number, and text
  // already in the table's codepage (for C, V and Q fields). Other field
  // types take the value through setValue.
  void setNumber(std::string& rec, int field, double v) {
    const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
    int64_t whole;
    if ((f.type == 'N' || f.type == 'F') && asWholeNumber(v, f.decimals, whole) &&
        formatWholeNumber(whole, f.width, rec.data() + f.offset)) {
      markStored(rec, f, f.width);
      return;
    }
    setNumberSlowly(rec, field, v);
  }
  void setStoredText(std::string& rec, int field, std::string_view bytes) {
    const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
    if (f.type == 'C' && bytes.size() <= f.width) {
      // The commonest: text that fits, padded with blanks.
      std::memcpy(rec.data() + f.offset, bytes.data(), bytes.size());
      std::memset(rec.data() + f.offset + bytes.size(), ' ', f.width - bytes.size());
      markStored(rec, f, f.width);
      return;
    }
    setStoredTextSlowly(rec, field, bytes);
  }
  // The stored bytes of a field, as an index key sees them.
  std::string_view rawField(const std::string& rec, int field) const;
  bool isNull(std::string_view rec, int field) const;
  // The bytes of record `recno` where the file is mapped and no gathered
  // append holds it; empty otherwise (read it with readRecord()).
  std::string_view mappedRecord(uint32_t recno);

  // Writes record `recno`, taking its lock for the write unless it is held.
  void writeRecord(uint32_t recno, const std::string& rec);
  // Appends under the header lock; returns the new record number. While
  // the table is open exclusively or a batch is running, appends are
  // gathered in memory and written together (records, then the count).
  uint32_t appendRecord(const std::string& rec);
  // A batch holds the file and header locks so that appends can be written
  // together, as a transaction would; endBatch() writes them and releases.
  bool beginBatch(int timeoutMs = kDefaultLockWaitMs);
  void endBatch();
  // Writes appends gathered so far.
  void flushAppends();
  // The index wrote everything it gathered: the table and its index agree
  // in the files again, and what was kept to go back there is let go.
  void gatheredWritten();
  // A gathered write-out was refused part way (a full disk, a size limit):
  // the table goes back to the last completed write-out, the records
  // gathered since are dropped (FORMAT.md, "Write order").
  void undoGathered() noexcept;

  // Locks. Each retries for `timeoutMs` and reports whether it got the lock.
  bool lockRecord(uint32_t recno, int timeoutMs = kDefaultLockWaitMs);
  void unlockRecord(uint32_t recno);
  bool recordLockedByUs(uint32_t recno) const;
  bool lockFile(int timeoutMs = kDefaultLockWaitMs);
  void unlockFile();
  bool fileLockedByUs() const { return fileLocked_; }
  void unlockAll();
  bool lockHeader(int timeoutMs = kDefaultLockWaitMs);
  void unlockHeader();

  // Byte ranges of the lock scheme (exposed for tests and FORMAT.md).
  struct LockRange { uint64_t offset; uint64_t length; };
  LockRange headerLockRange() const;
  LockRange recordLockRange(uint32_t recno) const;
  LockRange fileLockRange() const;

  void setIndexMaintainer(IndexMaintainer* m) { indexes_ = m; }
  IndexMaintainer* indexMaintainer() const { return indexes_; }

  // Keeps the first `count` records (ZAP and PACK style rebuilds, in
  // exclusive use). The file itself is cut at the next write of records,
  // or on closing.
  void truncateRecords(uint32_t count);

  bool hasMemoFile() const { return memo_ != nullptr; }
  MemoFile* memoFile() { return memo_.get(); }

  static constexpr int kDefaultLockWaitMs = 3000;
  static constexpr size_t kAppendBuffer = 64 * 1024;
  static constexpr uint64_t kShareLockOffset = 0x7FFFFFFF;

 private:
  Table() = default;
  void loadHeader(bool allowShortFile);
  void openMemo(bool create, uint16_t blockSize);
  // The share lock and open mark (FORMAT.md, "Locks"); false when refused.
  bool claim(bool exclusive);
  void ensureMapped(uint64_t end);
  void writeHeaderCountAndDate(uint32_t count);
  uint32_t wholeRecords(uint64_t size) const;
  // Puts the file back as it was before an append at record `recno` that
  // failed part way (its count and its bytes), as far as it can.
  void undoAppend(uint32_t recno, uint64_t oldSize) noexcept;
  void checkWritable() const;
  uint32_t memoPointer(const std::string& rec, const FieldDef& f) const;
  void setMemoPointer(std::string& rec, const FieldDef& f, uint32_t block) const;
  void setNullBit(std::string& rec, int bit, bool on) const;
  // After a value of `len` bytes went into the field: the varchar length and
  // the null flag.
  void setNumberSlowly(std::string& rec, int field, double v);
  void setStoredTextSlowly(std::string& rec, int field, std::string_view bytes);
  void markStored(std::string& rec, const FieldDef& f, size_t len) const {
    if (f.varBit >= 0) {
      bool shorter = len < f.width;
      setNullBit(rec, f.varBit, shorter);
      if (shorter) rec[f.offset + f.width - 1] = static_cast<char>(len);
    }
    if (f.nullBit >= 0) setNullBit(rec, f.nullBit, false);
  }
  void blankField(std::string& rec, const FieldDef& f) const;
  bool nullBit(std::string_view rec, int bit) const;

  std::filesystem::path path_;
  std::string name_;
  File file_;
  TableHeader header_;
  const Codepage* codepage_ = nullptr;
  std::unique_ptr<MemoFile> memo_;
  bool readOnly_ = false;
  bool exclusive_ = false;
  bool temporary_ = false;
  bool modified_ = false;
  uint32_t diskCount_ = 0;  // the count last read from or written to the header
  bool tailPending_ = false;  // truncated; the file is cut at the next write
  void trimTail();
  // Writes the gathered appends (a full buffer: more rows may follow).
  void writePending();
  bool fileLocked_ = false;
  int headerLocks_ = 0;
  std::vector<uint32_t> lockedRecords_;
  IndexMaintainer* indexes_ = nullptr;
  bool deferringAppends() const { return (exclusive_ || batch_) && !readOnly_; }
  bool batch_ = false;
  bool batchTookFile_ = false;
  std::string pending_;        // appended records not yet written
  uint32_t pendingFirst_ = 0;  // record number of the first of them
  // The table as at the last completed write-out while changes are
  // gathered: what undoGathered() puts back.
  struct Saved {
    bool valid = false;
    uint32_t records = 0;    // whole records then
    uint8_t header[7] = {};  // the date and the count
    uint64_t size = 0;       // the file's size
    std::string tail;        // the bytes after the last whole record (the end mark)
    bool modified = false;
    std::unordered_map<uint32_t, std::string> old;  // records since written over, as they were
    size_t oldBytes = 0;
  } saved_;
  // Beyond this much kept for undoing, the gathered changes are written.
  static constexpr size_t kSavedRecordBytes = size_t{8} << 20;
  void saveState();
  uint64_t rollbacks_ = 0;  // how often undoGathered() put the table back
};

}  // namespace xbase
