/*
 * Copies into memory the byte ranges of a table, its memo file and its index that an append can
 * touch, and later writes them back straight to the files. keep() has to run for a work area
 * before its first append, and each call adds one entry to `kept_`. restore() goes through those
 * entries backwards, hands each file to putBack and then repositions the work area. Both open the
 * files by path, beside the work area's own access to them.
 */
#include "common/v6common/master/appendundo.h"

#include <algorithm>
#include <exception>

#include "xbase/error.h"
#include "xbase/file.h"
#include "xbase/workarea.h"

namespace v6common {

namespace fs = std::filesystem;

namespace {

// The lock byte of a .cdx that every writer of its pages holds.
constexpr uint64_t kIndexLock = 0x7FFFFFFE;
constexpr uint64_t kFptHeader = 512;
// The unit in which putBack compares and rewrites: kept bytes of length 1200 are handled as 512,
// 512 and 176.
constexpr size_t kChunk = 512;

// The result is shorter than `length` when the file ends first, so callers that need a full part
// must check its size.
std::string readPart(const xbase::File& f, uint64_t offset, uint64_t length) {
  std::string bytes(length, '\0');
  bytes.resize(f.readSome(offset, bytes.data(), bytes.size()));
  return bytes;
}

// Lowest byte first: 2C 01 00 00 gives 300. Each byte goes through unsigned char, since a negative
// char would set all the higher bits. The caller ensures that four bytes exist from `at`.
uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The file beside the table with this extension, whatever its case.
fs::path beside(const fs::path& dbf, const char* ext) {
  return xbase::findFile(dbf.parent_path(), dbf.stem().string(), ext);
}

// Writes back the kept bytes that differ now, chunk by chunk, and cuts
// the file to its old length.
void putBack(const fs::path& path, bool index, uint64_t size,
             const std::vector<std::pair<uint64_t, const std::string*>>& parts) {
  xbase::File f = xbase::File::open(path, xbase::File::Mode::ReadWrite);
  const bool locked = index && f.lock(kIndexLock, 1, xbase::Table::kDefaultLockWaitMs);
  if (index && !locked) throw xbase::Error(xbase::kFileLocked, "index is in use", path.filename().string());
  for (const auto& [offset, bytes] : parts) {
    // May come back shorter than the kept part if the file has shrunk; the size test below then
    // has the missing chunks written.
    const std::string now = readPart(f, offset, bytes->size());
    for (size_t at = 0; at < bytes->size(); at += kChunk) {
      const size_t n = std::min(kChunk, bytes->size() - at);
      if (now.size() >= at + n && now.compare(at, n, *bytes, at, n) == 0) continue;
      f.writeAt(offset + at, bytes->data() + at, n);
    }
  }
  // Cut only after the writes, so whatever the appends added past the old end goes last.
  if (f.size() != size) f.truncate(size);
  if (locked) f.unlock(kIndexLock, 1);
}

}  // namespace

void AppendUndo::keep(xbase::WorkArea& wa) {
  TableState t{&wa, wa.recno(), wa.eof(), wa.table().modified(), {}};
  const fs::path dbf = wa.table().path();
  {
    xbase::File f = xbase::File::open(dbf, xbase::File::Mode::ReadOnly);
    FileState s{dbf, false, f.size(), {}};
    // Record count, header length and record length are all read from these 32 bytes, so a shorter
    // file is refused before they are decoded.
    const std::string head = readPart(f, 0, 32);
    if (head.size() < 32) throw xbase::Error(xbase::kNotATable, "table header is incomplete", wa.table().name());
    const uint64_t headerLength = le16(head, 8);
    // With a header of 296 bytes and 10 records of 50, the records end at 796. The cast makes the
    // product 64 bits wide, so a large table does not overflow it.
    const uint64_t end = headerLength + static_cast<uint64_t>(le32(head, 4)) * le16(head, 10);
    s.parts.push_back({0, readPart(f, 0, headerLength)});
    // An append writes over the end mark and what follows the last record.
    if (end < s.size) s.parts.push_back({end, readPart(f, end, s.size - end)});
    t.files.push_back(std::move(s));
  }
  if (fs::path fpt = beside(dbf, ".fpt"); wa.table().hasMemoFile() && !fpt.empty()) {
    // New memo blocks go after the end; only the header changes inside.
    xbase::File f = xbase::File::open(fpt, xbase::File::Mode::ReadOnly);
    FileState s{fpt, false, f.size(), {}};
    s.parts.push_back({0, readPart(f, 0, std::min(kFptHeader, s.size))});
    t.files.push_back(std::move(s));
  }
  if (fs::path cdx = beside(dbf, ".cdx"); wa.index() && !cdx.empty()) {
    xbase::File f = xbase::File::open(cdx, xbase::File::Mode::ReadOnly);
    FileState s{cdx, true, f.size(), {}};
    // Kept whole, at the cost of memory, because inserting a key can change or split pages
    // anywhere in the index.
    s.parts.push_back({0, readPart(f, 0, s.size)});
    t.files.push_back(std::move(s));
  }
  // Added only once all its files have been read, so an error above leaves no half-kept table for
  // restore().
  kept_.push_back(std::move(t));
}

void AppendUndo::restore() {
  std::exception_ptr first;
  for (auto t = kept_.rbegin(); t != kept_.rend(); ++t) {
    try {
      // The index first: none of its keys may point past the records.
      std::vector<const FileState*> order;
      for (const FileState& s : t->files) order.push_back(&s);
      // Descending on the flag puts true before false; the stable sort leaves table and memo in
      // the order they were kept.
      std::stable_sort(order.begin(), order.end(),
                       [](const FileState* a, const FileState* b) { return a->index > b->index; });
      for (const FileState* s : order) {
        std::vector<std::pair<uint64_t, const std::string*>> parts;
        for (const Part& p : s->parts) parts.push_back({p.offset, &p.bytes});
        putBack(s->path, s->index, s->size, parts);
      }
      xbase::WorkArea& wa = *t->wa;
      wa.table().setModified(t->modified);
      const uint32_t count = wa.recCount();  // the old count, read afresh
      // A kept record number is used only if it still exists; otherwise the area is moved past its
      // last record, where an empty table already stands after goBottom.
      if (!t->eof && t->recno >= 1 && t->recno <= count) {
        wa.go(t->recno);
      } else {
        wa.goBottom();
        if (!wa.eof()) wa.skip();
      }
    } catch (...) {
      // A failure skips the remaining steps of this table only; the loop goes on with the next
      // one.
      if (!first) first = std::current_exception();
    }
  }
  // Emptied even after a failure, so a second restore() writes nothing.
  kept_.clear();
  if (first) std::rethrow_exception(first);
}

}  // namespace v6common
