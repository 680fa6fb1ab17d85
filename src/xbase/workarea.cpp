// Work areas: navigation and changes of the current record. FORMAT.md,
// "Semantics kept" and "Write order".
#include "xbase/workarea.h"

#include <cstdio>

#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

// Moves a cursor over one table, either by record number or in the order of an index tag, and
// changes the record it stands on. The position is shared state: recno_, the record's bytes in
// rec_, the place in the tag in pos_, and the eof_, bof_ and found_ marks, which must be kept in
// step. Moves read records into rec_ until one passes visible(), and run to setEof() when none is
// left. Changes build a new record in a local string, hand it to the table, and only then renew
// rec_ and pos_.
WorkArea::WorkArea(DataSession& session, std::string alias, std::unique_ptr<Table> table,
                   std::unique_ptr<StructuralIndex> index)
    : session_(session), alias_(std::move(alias)), table_(std::move(table)), index_(std::move(index)) {
  if (index_) table_->setIndexMaintainer(index_.get());
  goTop();
}

WorkArea::~WorkArea() {
  // Gathered records and their keys go out together, so that a write-out
  // refused now takes both back.
  if (index_) {
    try {
      index_->flush();
    } catch (const Error& e) {
      // Closing cannot fail; the gathered changes went back with the files.
      std::fprintf(stderr, "xbase: changes to %s could not be written: %s\n", table_->name().c_str(), e.what());
    }
  }
  // The table holds a plain pointer to the index, so it is cleared before index_ is destroyed;
  // closing the table must not reach a maintainer that is gone.
  if (table_) table_->setIndexMaintainer(nullptr);
  // Gathered records go out before the keys that point at them.
  if (table_) {
    try {
      table_->flushAppends();
    } catch (const Error&) {
      // reported again (to stderr) when the table closes
    }
  }
  index_.reset();
  table_.reset();
}

int WorkArea::fieldIndex(std::string_view name) const {
  int i = table_->fieldIndex(name);
  if (i < 0) throw Error(kFieldNotFound, "variable '" + std::string(name) + "' is not found", table_->name());
  return i;
}

std::vector<std::string> WorkArea::tagNames() const {
  std::vector<std::string> names;
  if (!index_) return names;
  for (int i = 0; i < index_->tagCount(); ++i) names.push_back(index_->tagInfo(i).name);
  return names;
}

// An empty tag goes back to record number order and stays on the same record. An unknown tag
// throws before order_ is touched, so the earlier order stays in force.
void WorkArea::setOrder(std::string_view tag) {
  if (tag.empty()) {
    order_ = -1;
    orderName_.clear();
    return;
  }
  int t = index_ ? index_->findTag(tag) : -1;
  if (t < 0) {
    if (!index_ && indexMissing_)
      throw Error(kNotOrdered, "table is not ordered (its structural index is missing)", table_->name());
    throw Error(kTagNotFound, "index tag " + upper(tag) + " is not found", table_->name());
  }
  order_ = t;
  orderName_ = index_->tagInfo(t).name;
  // Keep the current record, now placed in the tag.
  if (!eof_) positionOrderedAfterChange();
}

bool WorkArea::visible(const std::string& rec) const {
  return !(session_.deletedHidden() && Table::isDeleted(rec));
}

// recno_ and eof_ change only after the read has succeeded. pos_ is left to the caller, which must
// renew it when a tag is set.
void WorkArea::loadRecord(uint32_t recno) {
  table_->readRecord(recno, rec_);
  recno_ = recno;
  eof_ = false;
}

// End of file stands one past the count last read, so 10 records give recno_ 11. rec_ becomes a
// blank record, which get() then decodes. bof_ is not touched here.
void WorkArea::setEof() {
  eof_ = true;
  recno_ = table_->knownRecordCount() + 1;
  rec_ = table_->blankRecord();
  pos_ = IndexPosition{};
}

void WorkArea::refresh() {
  if (!eof_) table_->readRecord(recno_, rec_);
}

void WorkArea::goTop() { goEnd(1); }

void WorkArea::goBottom() { goEnd(-1); }

// Takes the first visible record from the start (dir 1) or the end (dir -1). When there is none,
// eof_ and bof_ are both set.
void WorkArea::goEnd(int dir) {
  bof_ = false;
  found_ = false;
  if (order_ >= 0) {
    for (pos_ = dir > 0 ? index_->first(order_) : index_->last(order_); pos_.valid;
         pos_ = dir > 0 ? index_->next(order_, pos_) : index_->prev(order_, pos_)) {
      table_->readRecord(pos_.recno, rec_);
      if (visible(rec_)) {
        recno_ = pos_.recno;
        eof_ = false;
        return;
      }
    }
  } else {
    uint32_t count = table_->recordCount();
    for (uint32_t i = 0; i < count; ++i) {
      // With 5 records going back, i = 0 gives record 5 and i = 4 gives record 1; counting i
      // upward keeps the unsigned number from passing below zero.
      uint32_t r = dir > 0 ? i + 1 : count - i;
      table_->readRecord(r, rec_);
      if (visible(rec_)) {
        recno_ = r;
        eof_ = false;
        return;
      }
    }
  }
  setEof();
  bof_ = true;
}

// Does not ask visible(), so a deleted record can be reached by its number even while deleted
// records are hidden.
void WorkArea::go(uint32_t recno) {
  bof_ = false;
  found_ = false;
  uint32_t count = table_->recordCount();
  if (recno < 1 || recno > count)
    throw Error(kRecordOutOfRange, "record " + std::to_string(recno) + " is out of range", table_->name());
  loadRecord(recno);
  if (order_ >= 0) pos_ = index_->positionOf(order_, recno, rec_);
}

void WorkArea::stepNatural(int dir) {
  if (dir > 0) {
    if (eof_) return;
    uint32_t r = recno_ + 1;
    // The known count spares reading the file's size on each step. At record 10 of a known 10, r
    // is 11 and the inner loop does nothing; if recordCount() then says 12, the loop goes on with
    // 11 and 12.
    uint32_t count = table_->knownRecordCount();
    for (;;) {
      for (; r <= count; ++r) {
        table_->readRecord(r, rec_);
        if (visible(rec_)) {
          recno_ = r;
          return;
        }
      }
      uint32_t fresh = table_->recordCount();  // rows appended meanwhile by others
      if (fresh <= count) break;
      count = fresh;
    }
    setEof();
    return;
  }
  // From end of file the step back starts at the last record. From record 1 the start is 0, so the
  // loop does not run and the move ends at BOF.
  uint32_t start = eof_ ? table_->recordCount() : recno_ - 1;
  for (uint32_t r = start; r >= 1; --r) {
    table_->readRecord(r, rec_);
    if (visible(rec_)) {
      recno_ = r;
      eof_ = false;
      return;
    }
  }
  // Before the first record: BOF, positioned on the first visible record.
  goTop();
  // Must follow goTop(), which clears bof_.
  bof_ = true;
}

void WorkArea::stepOrdered(int dir) {
  if (dir > 0) {
    if (eof_) return;
    // Without a valid place in the tag, a step forward starts at the first key and a step back at
    // the last.
    IndexPosition p = pos_.valid ? index_->next(order_, pos_) : index_->first(order_);
    while (p.valid) {
      table_->readRecord(p.recno, rec_);
      if (visible(rec_)) {
        pos_ = p;
        recno_ = p.recno;
        return;
      }
      p = index_->next(order_, p);
    }
    setEof();
    return;
  }
  IndexPosition p = (eof_ || !pos_.valid) ? index_->last(order_) : index_->prev(order_, pos_);
  while (p.valid) {
    table_->readRecord(p.recno, rec_);
    if (visible(rec_)) {
      pos_ = p;
      recno_ = p.recno;
      eof_ = false;
      return;
    }
    p = index_->prev(order_, p);
  }
  goTop();
  bof_ = true;
}

// Stops at the first end reached: skip(5) from record 9 of 10 goes to 10, then to end of file, and
// tries no more. skip(0) only clears found_ and bof_.
void WorkArea::skip(int64_t n) {
  found_ = false;
  bof_ = false;
  int dir = n >= 0 ? 1 : -1;
  for (int64_t i = 0; i < (n >= 0 ? n : -n); ++i) {
    if (order_ >= 0)
      stepOrdered(dir);
    else
      stepNatural(dir);
    if ((dir > 0 && eof_) || (dir < 0 && bof_)) break;
  }
}

bool WorkArea::seek(const Value& key, bool exact) {
  if (order_ < 0) throw Error(kNotOrdered, "table is not ordered", table_->name());
  return seekKeyBytes(index_->seekKey(order_, key), exact);
}

bool WorkArea::seekKeyBytes(const std::string& key, bool exact) {
  if (order_ < 0) throw Error(kNotOrdered, "table is not ordered", table_->name());
  bof_ = false;
  const TagInfo& info = index_->tagInfo(order_);
  std::string want = key;
  // In a tag of key length 5, an exact "AB" becomes "AB" and three blanks, so "ABC" no longer
  // matches. Unpadded, it matches each key that begins with it.
  if (exact && info.keyType == 'C' && want.size() < static_cast<size_t>(info.keyLength))
    want.resize(static_cast<size_t>(info.keyLength), ' ');
  if (want.size() > static_cast<size_t>(info.keyLength)) want.resize(static_cast<size_t>(info.keyLength));
  IndexPosition p = index_->seek(order_, want);
  while (p.valid) {
    table_->readRecord(p.recno, rec_);
    if (visible(rec_)) break;
    p = index_->next(order_, p);
  }
  if (!p.valid) {
    setEof();
    found_ = false;
    return false;
  }
  pos_ = p;
  recno_ = p.recno;
  eof_ = false;
  // Only the bytes asked for are compared: "SM" finds "SMITH". On a mismatch the cursor stays on
  // the record reached, with found_ false and eof_ false.
  found_ = p.key.compare(0, want.size(), want) == 0;
  return found_;
}

uint32_t WorkArea::keyCount() {
  if (order_ >= 0) return index_->keyCount(order_);
  return table_->recordCount();
}

Value WorkArea::get(std::string_view field) const { return get(fieldIndex(field)); }

Value WorkArea::get(int field) const { return table_->getValue(rec_, field); }

void WorkArea::requireRecord() const {
  if (eof_) throw Error(kRecordOutOfRange, "no current record (end of file)", table_->name());
}

// Call it once rec_ holds the record's current bytes, since the place is looked up from them; a
// changed key moves the record within the tag.
void WorkArea::positionOrderedAfterChange() {
  if (order_ >= 0 && !eof_) pos_ = index_->positionOf(order_, recno_, rec_);
}

// A field listed twice keeps its last value. A refusal leaves rec partly set, so callers pass a
// local copy.
void WorkArea::setValues(std::string& rec, const std::vector<std::pair<int, Value>>& values) {
  // Memo values last: each goes to the memo file at once, so every value
  // that can be refused is tried first.
  for (int memos = 0; memos < 2; ++memos)
    for (const auto& [field, v] : values)
      if (table_->field(field).isMemo() == (memos == 1)) table_->setValue(rec, field, v);
}

// deletedMark 1 marks the record deleted, 0 clears the mark and -1 leaves it as it is.
void WorkArea::update(const std::vector<std::pair<int, Value>>& values, int deletedMark) {
  requireRecord();
  // A lock the caller already held outlives the update. Under exclusive use or a file lock,
  // lockRecord() records nothing, and the later unlockRecord() then does nothing.
  bool ownLock = !table_->recordLockedByUs(recno_);
  if (ownLock && !table_->lockRecord(recno_))
    throw Error(kRecordLocked, "record " + std::to_string(recno_) + " is in use by another user", table_->name());
  try {
    // Start from the record as it is now, so fields another program changed
    // meanwhile are kept.
    std::string rec;
    table_->readRecord(recno_, rec);
    setValues(rec, values);
    if (deletedMark >= 0) Table::setDeleted(rec, deletedMark == 1);
    table_->writeRecord(recno_, rec);
    // Reached only when the write succeeded; after a refusal rec_ still shows the record as it
    // was.
    rec_ = std::move(rec);
  } catch (...) {
    if (ownLock) table_->unlockRecord(recno_);
    throw;
  }
  if (ownLock) table_->unlockRecord(recno_);
  positionOrderedAfterChange();
}

void WorkArea::replace(std::string_view field, const Value& v) { update({{fieldIndex(field), v}}, -1); }

// Names are resolved before any lock or write, so one unknown name changes nothing.
void WorkArea::replace(const std::vector<std::pair<std::string, Value>>& values) {
  std::vector<std::pair<int, Value>> resolved;
  resolved.reserve(values.size());
  for (const auto& [name, v] : values) resolved.emplace_back(fieldIndex(name), v);
  update(resolved, -1);
}

void WorkArea::appendBlank() { append({}); }

void WorkArea::append(const std::vector<std::pair<std::string, Value>>& values) {
  std::vector<std::pair<int, Value>> resolved;
  resolved.reserve(values.size());
  for (const auto& [name, v] : values) resolved.emplace_back(fieldIndex(name), v);
  std::string rec = table_->blankRecord();
  setValues(rec, resolved);
  uint32_t recno = table_->appendRecord(rec);
  bof_ = false;
  found_ = false;
  loadRecord(recno);
  positionOrderedAfterChange();
}

// The cursor stays on the deleted record, even when deleted records are hidden; the next move
// passes over it.
void WorkArea::deleteRecord() { update({}, 1); }

// Needs exclusive use. The records go before the memo blocks they point at, and the tags are
// rebuilt last, over the emptied table.
void WorkArea::zap() {
  table_->truncateRecords(0);
  if (MemoFile* memo = table_->memoFile()) memo->clear();
  if (index_ && index_->tagCount() > 0) index_->reindex();
  goTop();
}

void WorkArea::recall() { update({}, 0); }

// The lock is kept until unlock(), and update() leaves it in place.
bool WorkArea::lockRecord(int timeoutMs) {
  requireRecord();
  return table_->lockRecord(recno_, timeoutMs);
}

bool WorkArea::lockFile(int timeoutMs) { return table_->lockFile(timeoutMs); }

void WorkArea::unlock() { table_->unlockAll(); }

}  // namespace xbase
