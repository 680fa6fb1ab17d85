// One .dbf table: header, records, memo pointers, appends (the locks are in
// table_locks.cpp). FORMAT.md, "Table" and "Write order".
#include "xbase/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "port/system.h"
#include "xbase/error.h"
#include "xbase/fieldcodec.h"
#include "xbase/strings.h"

namespace xbase {

namespace fs = std::filesystem;

namespace {

// Reads, changes and grows a table of fixed-length records, keeping the header's count, the memo
// pointers and any indexes in step with the rows. Opening or creating claims the file before
// header_ is filled, and the record methods compute file offsets from header_. Single-user and
// batch appends collect in pending_ and count at once in header_.recordCount, so readers and
// writers of a record must look there before the file. Other appends go straight to disk under the
// header lock. Field methods only edit a caller's record buffer; writeRecord or appendRecord makes
// the edit count.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Holds the header lock for one append or header update.
class HeaderLock {
 public:
  // Throwing here means the destructor never runs, so unlockHeader is called only for a lock that
  // was really obtained.
  explicit HeaderLock(Table& t) : t_(t) {
    if (!t_.lockHeader()) throw Error(kFileLocked, "table header is locked by another user", t_.name());
  }
  ~HeaderLock() { t_.unlockHeader(); }

 private:
  Table& t_;
};

}  // namespace

// Order matters: gathered rows are written while the locks are still held, then the date, then the
// locks go, then the files close. Temporary files are removed last, because some platforms refuse
// to delete a file that is still open.
Table::~Table() {
  try {
    flushAppends();
    trimTail();
  } catch (const Error& e) {
    std::fprintf(stderr, "xbase: records appended to %s could not be written: %s\n", name_.c_str(), e.what());
  }
  try {
    // modified_ is set only by record writes, appends and truncation, so a table that was merely
    // read keeps its old date.
    if (modified_ && !readOnly_ && !temporary_) {
      // Stamp the last-update date, as other engines do when a table they
      // changed is closed.
      if (lockHeader(200)) {
        port::Date today = port::today();
        uint8_t d[3] = {static_cast<uint8_t>(today.year - 1900), static_cast<uint8_t>(today.month),
                        static_cast<uint8_t>(today.day)};
        // Only the three date bytes at offsets 1 to 3 are written. The count that follows them is
        // left alone, since another program may have raised it.
        file_.writeAt(1, d, 3);
        unlockHeader();
      }
    }
    unlockAll();
  } catch (const Error&) {
    // Closing must not throw; the data itself was written already.
  }
  memo_.reset();
  file_.close();
  if (temporary_) {
    // The error code overload keeps remove from throwing out of a destructor; a memo or index that
    // never existed is simply passed over.
    std::error_code ec;
    fs::remove(path_, ec);
    fs::path memo = path_;
    memo.replace_extension(".fpt");
    fs::remove(memo, ec);
    fs::path cdx = path_;
    cdx.replace_extension(".cdx");
    fs::remove(cdx, ec);
  }
}

std::unique_ptr<Table> Table::open(const fs::path& dbf, OpenOptions opts) {
  fs::path p = resolveCase(dbf);
  if (p.empty()) throw Error(kFileNotFound, "file does not exist", dbf.string());
  std::unique_ptr<Table> t(new Table);
  t->path_ = p;
  t->name_ = p.string();
  t->exclusive_ = opts.exclusive;
  // An exclusive open needs a descriptor that can hold a write lock, even
  // when the caller only reads; writes stay refused by readOnly_.
  bool wantWrite = !opts.readOnly || opts.exclusive;
  port::Share share = opts.exclusive ? port::Share::Exclusive : port::Share::Shared;
  if (wantWrite) {
    try {
      t->file_ = File::open(p, File::Mode::ReadWrite, share);
      t->readOnly_ = opts.readOnly;
    } catch (const Error& e) {
      if (e.code() != kAccessDenied && e.code() != kReadOnlyMedia) throw;
      if (opts.exclusive && !opts.readOnly) throw;
      // Read-only media or a file without write permission: open for reading.
      t->file_ = File::open(p, File::Mode::ReadOnly, share);
      t->readOnly_ = true;
    }
  } else {
    t->file_ = File::open(p, File::Mode::ReadOnly, share);
    t->readOnly_ = true;
  }
  if (!t->claim(opts.exclusive)) throw Error(kFileInUse, "file is in use by another user", t->name_);
  t->loadHeader(opts.allowShortFile);
  return t;
}

void Table::loadHeader(bool allowShortFile) {
  uint64_t size = file_.size();
  uint8_t first[32];
  if (file_.readSome(0, first, 32) < 32) throw Error(kNotATable, "file is too short to be a table", name_);
  size_t hlen = headerLengthOf(first);
  if (hlen < 33 || hlen > size) throw Error(kNotATable, "header length " + std::to_string(hlen) + " is outside the file", name_);
  std::vector<uint8_t> buf(hlen);
  file_.readAt(0, buf.data(), hlen);
  header_ = parseHeader(buf.data(), buf.size(), size, name_);
  codepage_ = &Codepage::fromMark(header_.codepageMark);
  bool memoFields = std::any_of(header_.fields.begin(), header_.fields.end(), [](const FieldDef& f) {
    return f.isMemo() || f.type == 'P';
  });
  if (header_.type == kDbase3 && memoFields)
    throw Error(kNotATable, "table type 0x03 cannot have memo fields", name_);
  diskCount_ = header_.recordCount;
  uint32_t whole = wholeRecords(size);
  if (whole < header_.recordCount && !allowShortFile) {
    // An engine that writes its count before its record may be appending:
    // ask again once it is done.
    LockRange r = headerLockRange();
    bool held = file_.writable() ? file_.lock(r.offset, r.length, kDefaultLockWaitMs)
                                 : file_.lockShared(r.offset, r.length, kDefaultLockWaitMs);
    uint8_t b[4];
    file_.readAt(4, b, 4);
    diskCount_ = le32(b);
    whole = wholeRecords(file_.size());
    if (held) file_.unlock(r.offset, r.length);
    if (whole < diskCount_)
      throw Error(kNotATable,
                  "table cut short: the header counts " + std::to_string(diskCount_) + " records, the file holds " +
                      std::to_string(whole),
                  name_);
  }
  if (memoFields) openMemo(false, 0);
  // The whole records in the file are the table's: those past the header's
  // count are an append cut short before its count, which every engine
  // counting by the file's size sees too.
  header_.recordCount = whole;
  ensureMapped(header_.headerLength + static_cast<uint64_t>(header_.recordCount) * header_.recordLength);
}

uint32_t Table::wholeRecords(uint64_t size) const {
  if (size <= header_.headerLength) return 0;
  return static_cast<uint32_t>(std::min<uint64_t>((size - header_.headerLength) / header_.recordLength, 0xFFFFFFFFu));
}

RecordCounts Table::counts() {
  RecordCounts c;
  uint8_t b[4];
  file_.readAt(4, b, 4);
  c.header = le32(b);
  uint64_t size = file_.size();
  c.whole = wholeRecords(size);
  uint64_t end = header_.headerLength + static_cast<uint64_t>(c.whole) * header_.recordLength;
  if (size > end) {
    auto rest = static_cast<uint32_t>(size - end);
    uint8_t mark = 0;
    if (rest == 1) file_.readAt(end, &mark, 1);
    c.partialBytes = (rest == 1 && mark == 0x1A) ? 0 : rest;
  }
  return c;
}

std::vector<std::string> Table::check() {
  flushAppends();
  std::vector<std::string> out;
  RecordCounts c = counts();
  if (c.whole > c.header)
    out.push_back("table: " + std::to_string(c.whole - c.header) + " whole record(s) past the header's count (header " +
                  std::to_string(c.header) + ", file " + std::to_string(c.whole) + ")");
  if (c.whole < c.header)
    out.push_back("table: the file is shorter than its header's count (header " + std::to_string(c.header) +
                  " records, file " + std::to_string(c.whole) + ")");
  if (c.partialBytes)
    out.push_back("table: " + std::to_string(c.partialBytes) + " byte(s) of a partial record after record " +
                  std::to_string(c.whole));
  return out;
}

std::vector<std::string> Table::repairDrops() {
  std::vector<std::string> out;
  RecordCounts c = counts();
  if (c.whole < c.header)
    out.push_back("records " + std::to_string(c.whole + 1) + " to " + std::to_string(c.header) +
                  " that the header counts but the file does not hold (" + std::to_string(c.header - c.whole) +
                  " records)");
  if (c.partialBytes)
    out.push_back(std::to_string(c.partialBytes) + " byte(s) of a partial record after record " +
                  std::to_string(c.whole));
  return out;
}

void Table::repair() {
  checkWritable();
  if (!exclusive_) throw Error(kFileInUse, "table must be open exclusively", name_);
  flushAppends();
  RecordCounts c = counts();
  if (c.sound()) return;
  uint64_t end = header_.headerLength + static_cast<uint64_t>(c.whole) * header_.recordLength;
  // The count first: records present are kept whatever happens next.
  if (c.header != c.whole) writeHeaderCountAndDate(c.whole);
  if (c.partialBytes) {
    file_.remap(0);
    file_.truncate(end);
    uint8_t eof = 0x1A;
    file_.writeAt(end, &eof, 1);
  }
  diskCount_ = c.whole;
  header_.recordCount = c.whole;
  modified_ = true;
}

void Table::openMemo(bool create, uint16_t blockSize) {
  bool dbt = header_.type == kDbase3Memo;
  const char* ext = dbt ? ".dbt" : ".fpt";
  fs::path stem = path_.stem();
  fs::path dir = path_.parent_path();
  if (create) {
    fs::path memo = path_;
    memo.replace_extension(".fpt");
    memo_ = std::make_unique<MemoFile>(MemoFile::create(memo, blockSize, temporary_));
    return;
  }
  fs::path mp = findFile(dir, port::utf8(stem), ext);
  if (mp.empty()) throw Error(kMemoInvalid, "memo file is missing", (dir / stem).string() + ext);
  memo_ = std::make_unique<MemoFile>(
      MemoFile::open(mp, dbt ? MemoFile::Kind::Dbt : MemoFile::Kind::Fpt, !readOnly_, exclusive_));
}

std::unique_ptr<Table> Table::create(const fs::path& dbf, const std::vector<FieldSpec>& fields, CreateOptions opts) {
  // Building the header first means an error raised for the field list leaves the existing files
  // untouched.
  TableHeader h = buildHeader(opts.type, fields, opts.codepageMark);
  std::unique_ptr<Table> t(new Table);
  t->path_ = dbf;
  t->name_ = dbf.string();
  t->exclusive_ = true;
  auto vis = opts.temporary ? port::Visibility::OwnerOnly : port::Visibility::Everyone;
  // Nothing is cut or removed before the table is ours alone: another
  // program may have it open (and mapped).
  t->file_ = File::open(dbf, File::Mode::OpenOrCreate, port::Share::Exclusive, vis);
  if (!t->claim(true)) throw Error(kFileInUse, "file is in use by another user", t->name_);
  for (const char* ext : {".cdx", ".fpt"}) {
    fs::path other = dbf;
    other.replace_extension(ext);
    std::error_code ec;
    if (!fs::exists(other, ec)) continue;
    // An engine that marks only the memo or index file open keeps it.
    File f = File::open(other, File::Mode::ReadOnly, port::Share::Exclusive);
    if (!f.markOpen(true)) throw Error(kFileInUse, "file is in use by another user", other.string());
    fs::remove(other, ec);
    if (ec)
      throw Error(codeFromErrno(ec, true), "cannot remove the old file",
                  other.string());
  }
  t->temporary_ = opts.temporary;  // only now are the files ours to remove
  h.recordCount = 0;
  std::vector<uint8_t> bytes = serializeHeader(h);
  bytes.push_back(0x1A);
  // The mapping is dropped before the file is rewritten and cut, since touching mapped pages
  // beyond a file's new end faults.
  t->file_.remap(0);
  t->file_.writeAt(0, bytes.data(), bytes.size());
  // Needed when an older, longer table was opened: writing the new header alone would leave its
  // rows behind the end-of-file mark.
  t->file_.truncate(bytes.size());
  t->header_ = h;
  t->codepage_ = &Codepage::fromMark(h.codepageMark);
  bool memoFields = std::any_of(h.fields.begin(), h.fields.end(), [](const FieldDef& f) { return f.isMemo(); });
  if (memoFields) t->openMemo(true, opts.memoBlockSize);
  t->ensureMapped(h.headerLength);
  return t;
}

// Compares without regard to case, in field order, so the first of two equal names wins.
int Table::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < header_.fields.size(); ++i)
    if (iequals(header_.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

void Table::setStructuralIndexFlag(bool on) {
  checkWritable();
  uint8_t flags = on ? (header_.flags | kHasStructuralIndex) : (header_.flags & ~kHasStructuralIndex);
  // An unchanged flag costs neither a lock nor a write.
  if (flags == header_.flags) return;
  HeaderLock lock(*this);
  file_.writeAt(28, &flags, 1);
  // The copy in memory changes after the write, so a failed write leaves header_ agreeing with the
  // file.
  header_.flags = flags;
}

uint32_t Table::recordCount() {
  // Nobody else can append while we own the table or its header lock.
  if (deferringAppends()) return header_.recordCount;
  // A file cut short while open is read as the records it still holds.
  header_.recordCount = wholeRecords(file_.size());
  return header_.recordCount;
}

// May return without having mapped up to `end`, when the file is shorter than that. Callers
// therefore test mappedSize() again before they touch the map.
void Table::ensureMapped(uint64_t end) {
  if (end <= file_.mappedSize()) return;
  // The whole file as it is now: a scan then maps once. Nothing beyond the
  // end is mapped, as touching it would fault.
  uint64_t size = file_.size();
  if (size >= end) file_.remap(size);
}

// The view points into the mapping, not into a copy, so it is good only until the file is next
// remapped. Gathered rows give an empty view because the file does not hold them yet.
std::string_view Table::mappedRecord(uint32_t recno) {
  if (recno < 1 || recno > header_.recordCount || (!pending_.empty() && recno >= pendingFirst_)) return {};
  // Record numbers start at 1: with a 296-byte header and 50-byte records, record 3 begins at 296
  // + 2 * 50 = 396.
  uint64_t off = header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
  ensureMapped(off + header_.recordLength);
  if (off + header_.recordLength > file_.mappedSize()) return {};
  return std::string_view(reinterpret_cast<const char*>(file_.map()) + off, header_.recordLength);
}

void Table::readRecord(uint32_t recno, std::string& rec) {
  if (recno < 1 || recno > header_.recordCount) {
    // A number past the known count may be a row another program has just added, so the count is
    // refreshed once before the request is refused. Zero can never become valid and skips that.
    if (recno >= 1) recordCount();
    if (recno < 1 || recno > header_.recordCount)
      throw Error(kRecordOutOfRange, "record " + std::to_string(recno) + " is out of range", name_);
  }
  rec.resize(header_.recordLength);
  if (!pending_.empty() && recno >= pendingFirst_) {
    std::memcpy(rec.data(), pending_.data() + static_cast<size_t>(recno - pendingFirst_) * header_.recordLength,
                header_.recordLength);
    return;
  }
  uint64_t off = header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
  ensureMapped(off + header_.recordLength);
  if (off + header_.recordLength <= file_.mappedSize()) {
    std::memcpy(rec.data(), file_.map() + off, header_.recordLength);
  } else {
    // Where the mapping does not reach the record, an ordinary read takes over.
    file_.readAt(off, rec.data(), header_.recordLength);
  }
}

namespace {
// Fields whose empty value is binary zeros rather than blanks.
bool zeroFilled(const FieldDef& f, bool binaryMemoPointers) {
  return f.type == 'I' || f.type == 'B' || f.type == 'Y' || f.type == 'T' || f.type == '0' || f.type == 'Q' ||
         (binaryMemoPointers && f.isMemo());
}
}  // namespace

void Table::blankField(std::string& rec, const FieldDef& f) const {
  std::memset(rec.data() + f.offset, zeroFilled(f, header_.memoPointersBinary()) ? 0 : ' ', f.width);
}

// Starts all blank, which also makes the first byte a "not deleted" mark. The fields are emptied
// before any bit is set, because emptying the null-flags field afterwards would wipe those bits.
std::string Table::blankRecord() const {
  std::string rec(header_.recordLength, ' ');
  for (const auto& f : header_.allFields) blankField(rec, f);
  for (const auto& f : header_.fields) {
    // An empty varying-length value has length 0; nullable fields start out
    // null, as in Visual FoxPro.
    if (f.varBit >= 0) {
      setNullBit(rec, f.varBit, true);
      rec[f.offset + f.width - 1] = 0;
    }
    if (f.nullBit >= 0) setNullBit(rec, f.nullBit, true);
  }
  return rec;
}

bool Table::nullBit(std::string_view rec, int bit) const {
  const FieldDef* nf = header_.nullFlags();
  if (!nf || bit < 0) return false;
  // Bits count from the lowest of each byte: bit 10 is in byte 1 of the flags field, shifted right
  // by 2. A table without that field reports every bit as off.
  return (static_cast<uint8_t>(rec[nf->offset + bit / 8]) >> (bit % 8)) & 1;
}

void Table::setNullBit(std::string& rec, int bit, bool on) const {
  const FieldDef* nf = header_.nullFlags();
  if (!nf || bit < 0) return;
  auto& byte = reinterpret_cast<uint8_t&>(rec[nf->offset + bit / 8]);
  if (on)
    byte = static_cast<uint8_t>(byte | (1u << (bit % 8)));
  else
    byte = static_cast<uint8_t>(byte & ~(1u << (bit % 8)));
}

bool Table::isNull(std::string_view rec, int field) const {
  return nullBit(rec, header_.fields.at(static_cast<size_t>(field)).nullBit);
}

std::string_view Table::rawField(const std::string& rec, int field) const {
  const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
  return std::string_view(rec).substr(f.offset, f.width);
}

// Two storage forms: a 4-byte little-endian number, or decimal digits padded with blanks. Blanks
// and zero bytes are skipped, so "        37" gives 37 and an all-blank field gives 0, which means
// no memo. Another character makes the whole pointer 0.
uint32_t Table::memoPointer(const std::string& rec, const FieldDef& f) const {
  const auto* p = reinterpret_cast<const uint8_t*>(rec.data() + f.offset);
  if (header_.memoPointersBinary() && f.width == 4) return le32(p);
  uint32_t v = 0;
  for (int i = 0; i < f.width; ++i) {
    char c = static_cast<char>(p[i]);
    if (c >= '0' && c <= '9') v = v * 10 + static_cast<uint32_t>(c - '0');
    else if (c != ' ' && c != 0) return 0;
  }
  return v;
}

void Table::setMemoPointer(std::string& rec, const FieldDef& f, uint32_t block) const {
  char* p = rec.data() + f.offset;
  if (header_.memoPointersBinary() && f.width == 4) {
    // Lowest byte first: block 70000 (0x11170) is stored as 70 11 01 00.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((block >> (8 * i)) & 0xFF);
    return;
  }
  std::memset(p, ' ', f.width);
  if (block == 0) return;
  std::string s = std::to_string(block);
  if (s.size() > f.width) throw Error(kErrorWriting, "memo pointer does not fit its field", name_);
  // Digits are right-aligned, so block 37 in a 10-byte field becomes eight blanks and "37". Block
  // 0 has already returned, leaving the field blank.
  std::memcpy(p + f.width - s.size(), s.data(), s.size());
}

Value Table::getValue(const std::string& rec, int field) const {
  const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
  // Null is tested before the bytes are looked at, because setValue leaves a memo field's old
  // pointer in place when it makes the field null.
  if (f.nullBit >= 0 && nullBit(rec, f.nullBit)) return Value::null();
  // Type B depends on the table: in a Visual FoxPro table it is a value stored in the record,
  // elsewhere a pointer into the memo file.
  if (f.isMemo() || f.type == 'P' || (f.type == 'B' && !header_.isVfp())) {
    uint32_t block = memoPointer(rec, f);
    if (block == 0) return (f.type == 'M' && !f.binary()) ? Value::text({}) : Value::binary({});
    if (!memo_) throw Error(kMemoInvalid, "memo file is missing", name_);
    std::string data = memo_->read(block);
    if (f.type == 'M' && !f.binary()) return Value::text(codepage_->toUtf8(data));
    return Value::binary(std::move(data));
  }
  size_t varLen = f.width;
  // With the varying-length bit set, the field's last byte holds the length: "abc" in a 10-byte
  // field has 3 there. With the bit clear the value fills the field and that byte is data. The
  // minimum keeps a damaged length from reaching past the field.
  if (f.varBit >= 0 && nullBit(rec, f.varBit)) varLen = std::min<size_t>(static_cast<uint8_t>(rec[f.offset + f.width - 1]), f.width);
  return decodeField(f, std::string_view(rec).substr(f.offset, f.width), varLen, *codepage_);
}

// Changes only `rec`, apart from memo data, which goes into the memo file at once. A field that
// cannot be null refuses null before any byte is altered.
void Table::setValue(std::string& rec, int field, const Value& v) {
  const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
  if (v.isNull()) {
    if (f.nullBit < 0) throw Error(kDataTypeMismatch, "field " + f.name + " does not accept null values", name_);
    // The field's bytes are emptied too, for readers that do not know nulls.
    if (!f.isMemo()) blankField(rec, f);
    setNullBit(rec, f.nullBit, true);
    return;
  }
  if (f.isMemo() || f.type == 'P' || (f.type == 'B' && !header_.isVfp())) {
    bool textMemo = f.type == 'M';
    if (!(v.isText() || v.isBinary()))
      throw Error(kDataTypeMismatch, "field " + f.name + " needs a text value, not " + typeName(v.type()), name_);
    if (!memo_) throw Error(kMemoInvalid, "memo file is missing", name_);
    checkWritable();
    // Only text for a non-binary M field is converted to the table's codepage. Binary values and
    // the other memo types keep their bytes exactly.
    std::string data = (textMemo && v.isText() && !f.binary()) ? codepage_->fromUtf8(v.str()) : v.str();
    uint32_t block = memo_->write(data, textMemo ? MemoFile::kText : MemoFile::kPicture);
    // The pointer is set after the memo write has succeeded, so a failed write leaves the record
    // with its old pointer.
    setMemoPointer(rec, f, block);
    if (f.nullBit >= 0) setNullBit(rec, f.nullBit, false);
    return;
  }
  // encodeField reports how many bytes the value took, from which markStored sets the varying
  // length and clears the null bit.
  markStored(rec, f, encodeField(f, v, rec.data() + f.offset, *codepage_, name_));
}

// Takes what the inline setNumber could not format as a whole number: values needing the general
// encoder, and fields that are neither N nor F.
void Table::setNumberSlowly(std::string& rec, int field, double v) {
  const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
  if (f.type != 'N' && f.type != 'F') return setValue(rec, field, Value::number(v));
  encodeNumber(f, v, rec.data() + f.offset, name_);
  markStored(rec, f, f.width);
}

void Table::setStoredTextSlowly(std::string& rec, int field, std::string_view bytes) {
  const FieldDef& f = header_.fields.at(static_cast<size_t>(field));
  if (f.type != 'C' && f.type != 'V' && f.type != 'Q')
    return setValue(rec, field, Value::text(codepage_->toUtf8(bytes)));
  markStored(rec, f, encodeStoredText(f, bytes, rec.data() + f.offset, name_));
}

void Table::checkWritable() const {
  if (readOnly_) throw Error(kReadOnlyMedia, "table is read-only", name_);
}

void Table::writeHeaderCountAndDate(uint32_t count) {
  port::Date today = port::today();
  uint8_t b[7] = {static_cast<uint8_t>(today.year - 1900), static_cast<uint8_t>(today.month),
                  static_cast<uint8_t>(today.day), static_cast<uint8_t>(count & 0xFF),
                  static_cast<uint8_t>((count >> 8) & 0xFF), static_cast<uint8_t>((count >> 16) & 0xFF),
                  static_cast<uint8_t>((count >> 24) & 0xFF)};
  file_.writeAt(1, b, 7);
  diskCount_ = count;
  header_.year = today.year;
  header_.month = today.month;
  header_.day = today.day;
}

void Table::writeRecord(uint32_t recno, const std::string& rec) {
  checkWritable();
  if (rec.size() != header_.recordLength) throw Error(kErrorWriting, "record has the wrong length", name_);
  if (recno < 1 || recno > header_.recordCount) {
    recordCount();
    if (recno < 1 || recno > header_.recordCount)
      throw Error(kRecordOutOfRange, "record " + std::to_string(recno) + " is out of range", name_);
  }
  // Keys gathered in memory: the record's bytes before the change are kept
  // until they are written, in case that write-out is refused.
  const bool gathering = indexes_ && (exclusive_ || batch_);
  if (gathering) {
    if (saved_.oldBytes > kSavedRecordBytes) {
      indexes_->writeGathered();
      if (!indexes_->holdsUnwritten()) gatheredWritten();
    }
    saveState();
  }
  bool ownLock = !fileLocked_ && !exclusive_ && !recordLockedByUs(recno);
  if (ownLock && !lockRecord(recno))
    throw Error(kRecordLocked, "record " + std::to_string(recno) + " is in use by another user", name_);
  std::string old;
  bool written = false;
  const uint64_t rollbacksBefore = rollbacks_;
  auto place = [&](const std::string& bytes) {
    if (recno > header_.recordCount) return;  // gone with a refused write-out
    if (!pending_.empty() && recno >= pendingFirst_) {
      std::memcpy(pending_.data() + static_cast<size_t>(recno - pendingFirst_) * header_.recordLength, bytes.data(),
                  bytes.size());
    } else {
      uint64_t off = header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
      file_.writeAt(off, bytes.data(), bytes.size());
    }
  };
  auto put = [&] {
    written = true;
    if (gathering && recno <= saved_.records && (pending_.empty() || recno < pendingFirst_)) {
      auto [it, added] = saved_.old.try_emplace(recno, old);
      if (added) saved_.oldBytes += old.size();
    }
    place(rec);
    modified_ = true;
  };
  try {
    if (indexes_) {
      indexes_->checkWritable(*this);
      readRecord(recno, old);
      indexes_->recordChanged(*this, recno, old, rec, put);
    } else {
      put();
    }
  } catch (...) {
    // The keys could not follow (a full disk, a size limit): the record
    // goes back to the value they still hold (unless the whole table went
    // back to its last write-out, which put back older bytes still).
    if (written && indexes_ && rollbacks_ == rollbacksBefore) {
      try {
        place(old);
      } catch (const Error&) {
      }
    }
    if (ownLock) unlockRecord(recno);
    throw;
  }
  if (ownLock) unlockRecord(recno);
}

uint32_t Table::appendRecord(const std::string& rec) {
  checkWritable();
  if (rec.size() != header_.recordLength) throw Error(kErrorWriting, "record has the wrong length", name_);
  if (indexes_) indexes_->checkWritable(*this);
  if (deferringAppends()) {
    // The table is ours alone for appends: gather them and write them in
    // one go, with the count, when the batch ends or the buffer fills.
    if (header_.recordCount == 0xFFFFFFFFu) throw Error(kErrorWriting, "table is full", name_);
    saveState();
    if (pending_.empty() && diskCount_ < header_.recordCount) {
      // Whole records past the header's count: ours now, keys and all.
      if (indexes_) indexes_->recordsAdopted(*this, diskCount_ + 1, header_.recordCount);
      writeHeaderCountAndDate(header_.recordCount);
    }
    uint32_t recno = header_.recordCount + 1;
    auto gather = [&] {
      if (pending_.empty()) pendingFirst_ = recno;
      pending_ += rec;
      header_.recordCount = recno;
      modified_ = true;
      if (pending_.size() >= kAppendBuffer) writePending();
    };
    if (indexes_) {
      indexes_->recordAppended(*this, recno, rec, gather);
    } else {
      gather();
    }
    return recno;
  }
  HeaderLock lock(*this);
  // Another program may have appended since we last looked; the header's
  // count is read again only then (an append changes the file's size).
  uint64_t size = file_.size();
  uint32_t count = wholeRecords(size);
  if (count != diskCount_) {
    uint8_t b[4];
    file_.readAt(4, b, 4);
    diskCount_ = le32(b);
  }
  if (count == 0xFFFFFFFFu) throw Error(kErrorWriting, "table is full", name_);
  header_.recordCount = count;
  if (count > diskCount_) {
    // An append cut short after its record: every engine that counts by
    // the file's size has that record, so it is kept, never overwritten.
    if (indexes_) indexes_->recordsAdopted(*this, diskCount_ + 1, count);
    writeHeaderCountAndDate(count);
  }
  uint32_t recno = count + 1;
  uint64_t off = header_.headerLength + static_cast<uint64_t>(count) * header_.recordLength;
  bool written = false;
  auto put = [&] {
    std::string out = rec;
    out.push_back(0x1A);
    // The record, then the count, then (the caller's) keys: a crash in
    // between leaves this row without keys (and, before its count, whole
    // past the count), nothing else.
    written = true;
    file_.writeAt(off, out.data(), out.size());
    writeHeaderCountAndDate(recno);
    header_.recordCount = recno;
    modified_ = true;
  };
  try {
    if (indexes_) {
      indexes_->recordAppended(*this, recno, rec, put);
    } else {
      put();
    }
  } catch (...) {
    // A write that failed part way (a full disk, a size limit) on any of
    // the files: the table goes back to what it was.
    if (written) undoAppend(recno, size);
    throw;
  }
  return recno;
}

void Table::undoAppend(uint32_t recno, uint64_t oldSize) noexcept {
  uint64_t off = header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength;
  try {
    // The count first: a record cut off after it is one no engine counts.
    writeHeaderCountAndDate(recno - 1);
    diskCount_ = recno - 1;
    header_.recordCount = recno - 1;
    file_.remap(0);
    file_.truncate(off);
    if (oldSize > off) {
      uint8_t eof = 0x1A;
      file_.writeAt(off, &eof, 1);
    }
  } catch (const Error&) {
    // What is left is what check reports and repair mends.
  }
}

// Rows first, then the cut: trimTail needs the final record count, and the new rows may reuse the
// space it would give up.
void Table::flushAppends() {
  writePending();
  trimTail();
}

void Table::writePending() {
  if (pending_.empty()) return;
  uint64_t off = header_.headerLength + static_cast<uint64_t>(pendingFirst_ - 1) * header_.recordLength;
  pending_.push_back(0x1A);
  try {
    // The records first, then the count: a crash in between leaves these
    // rows whole past the count, without keys (adopted by the next append).
    file_.writeAt(off, pending_.data(), pending_.size());
    pending_.clear();
    writeHeaderCountAndDate(header_.recordCount);
  } catch (const Error&) {
    // Refused part way: back to the last completed write-out, the index's
    // gathered keys dropped with the records they were for.
    if (saved_.valid) {
      undoGathered();
      if (indexes_) indexes_->dropGathered();
    } else {
      pending_.clear();
      header_.recordCount = pendingFirst_ - 1;
      try {
        file_.remap(0);
        file_.truncate(off);
        uint8_t eof = 0x1A;
        file_.writeAt(off, &eof, 1);
      } catch (const Error&) {
      }
    }
    throw;
  }
  // Without keys still to follow, the files agree now.
  if (!indexes_ || !indexes_->holdsUnwritten()) gatheredWritten();
}

void Table::saveState() {
  if (saved_.valid) return;
  // Only ever called with nothing gathered: the file holds the table.
  uint64_t size = file_.size();
  uint64_t end = header_.headerLength + static_cast<uint64_t>(header_.recordCount) * header_.recordLength;
  saved_.records = header_.recordCount;
  saved_.size = size;
  saved_.tail.resize(size > end ? static_cast<size_t>(std::min<uint64_t>(size - end, header_.recordLength + 1u)) : 0);
  if (!saved_.tail.empty()) file_.readAt(end, saved_.tail.data(), saved_.tail.size());
  file_.readAt(1, saved_.header, sizeof saved_.header);
  saved_.modified = modified_;
  saved_.valid = true;
}

void Table::gatheredWritten() {
  if (!saved_.valid) return;
  saved_.valid = false;
  if (!saved_.old.empty()) saved_.old.clear();
  saved_.oldBytes = 0;
}

void Table::undoGathered() noexcept {
  if (!saved_.valid) return;
  pending_.clear();
  uint64_t end = header_.headerLength + static_cast<uint64_t>(saved_.records) * header_.recordLength;
  try {
    // The count first: records cut off after it are counted by no header.
    file_.writeAt(1, saved_.header, sizeof saved_.header);
    // Records changed since go back to the values their keys in the file hold.
    for (const auto& [recno, bytes] : saved_.old)
      file_.writeAt(header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.recordLength, bytes.data(),
                    bytes.size());
    file_.remap(0);
    if (file_.size() > saved_.size) file_.truncate(saved_.size);
    if (!saved_.tail.empty()) file_.writeAt(end, saved_.tail.data(), saved_.tail.size());
  } catch (const Error&) {
    // What is left is what check reports and repair mends.
  }
  header_.recordCount = saved_.records;
  diskCount_ = le32(saved_.header + 3);
  header_.year = 1900 + saved_.header[0];
  header_.month = saved_.header[1];
  header_.day = saved_.header[2];
  modified_ = saved_.modified;
  ++rollbacks_;
  saved_.valid = false;
  saved_.old.clear();
  saved_.oldBytes = 0;
}

bool Table::beginBatch(int timeoutMs) {
  checkWritable();
  if (batch_) return true;
  if (!exclusive_) {
    bool hadFile = fileLocked_;
    if (!lockFile(timeoutMs)) return false;
    if (!lockHeader(timeoutMs)) {
      if (!hadFile) unlockFile();
      return false;
    }
    batchTookFile_ = !hadFile;
    // Now that nobody else can append, learn the true count once, and
    // what the header says of it (records past it are adopted).
    batch_ = false;
    recordCount();
    uint8_t b[4];
    file_.readAt(4, b, 4);
    diskCount_ = le32(b);
  }
  batch_ = true;
  return true;
}

void Table::endBatch() {
  if (!batch_) return;
  // Written while the locks are still held; otherwise another program could append under the
  // record numbers already given out.
  flushAppends();
  batch_ = false;
  if (!exclusive_) {
    unlockHeader();
    if (batchTookFile_) unlockFile();
    batchTookFile_ = false;
  }
}

void Table::truncateRecords(uint32_t count) {
  checkWritable();
  if (!exclusive_) throw Error(kFileInUse, "table must be open exclusively", name_);
  flushAppends();
  HeaderLock lock(*this);
  uint64_t end = header_.headerLength + static_cast<uint64_t>(count) * header_.recordLength;
  uint8_t eof = 0x1A;
  file_.writeAt(end, &eof, 1);
  writeHeaderCountAndDate(count);
  header_.recordCount = count;
  modified_ = true;
  gatheredWritten();  // what went before is no state to go back to
  if (!temporary_) {
    // The whole records in the file count for every engine: the old ones
    // go at once, or a writer killed now would bring them back.
    file_.remap(0);
    file_.truncate(end + 1);
    return;
  }
  // A working table of ours alone, removed when it closes: it is cut to its
  // new end once the rows that usually follow are written, as rewriting
  // blocks the file still has is far cheaper than giving them up and taking
  // them back.
  tailPending_ = true;
}

// Cuts the file after the end-of-file mark of its last record, when a
// truncation left it longer.
void Table::trimTail() {
  // Works from the count at the time of the call. A table cut from 1000 rows to none and refilled
  // with 400 is shortened to 400 rows; one refilled beyond its old size is not cut.
  if (!tailPending_) return;
  // The extra 1 keeps the end-of-file mark inside the file.
  uint64_t end = header_.headerLength + static_cast<uint64_t>(header_.recordCount) * header_.recordLength + 1;
  if (file_.size() > end) {
    // The mapping may cover the part about to be cut, so it is dropped first; ensureMapped maps
    // the file again when a record is next read.
    file_.remap(0);
    file_.truncate(end);
  }
  tailPending_ = false;
}

}  // namespace xbase
