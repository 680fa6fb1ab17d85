// A work area: one open table with its structural index, a current record,
// an active order and the BOF/EOF state that xBase navigation implies.
// FORMAT.md, "Semantics kept".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/cdx.h"
#include "xbase/table.h"

namespace xbase {

class DataSession;

class WorkArea {
 public:
  WorkArea(DataSession& session, std::string alias, std::unique_ptr<Table> table,
           std::unique_ptr<StructuralIndex> index);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  const std::string& alias() const { return alias_; }
  Table& table() { return *table_; }
  const Table& table() const { return *table_; }
  StructuralIndex* index() { return index_.get(); }
  bool readOnly() const { return table_->readOnly(); }
  // The table's structural flag was set but its .cdx was missing.
  bool indexMissing() const { return indexMissing_; }
  void setIndexMissing(bool m) { indexMissing_ = m; }

  // Field list introspection.
  const std::vector<FieldDef>& fields() const { return table_->fields(); }
  bool hasField(std::string_view name) const { return table_->fieldIndex(name) >= 0; }
  int fieldIndex(std::string_view name) const;  // throws 12 when absent

  // Order: a tag name, or empty for record-number order.
  void setOrder(std::string_view tag);
  const std::string& order() const { return orderName_; }
  std::vector<std::string> tagNames() const;

  // Navigation. Each honours the session's SET DELETED.
  void goTop();
  void goBottom();
  void go(uint32_t recno);
  void skip(int64_t n = 1);
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  uint32_t recno() const { return recno_; }
  uint32_t recCount() { return table_->recordCount(); }
  // Looks up a whole or leading key in the active order. A failed look-up
  // leaves the position on the first record whose key follows (EOF after
  // the last). `exact` compares the whole key.
  bool seek(const Value& key, bool exact = false);
  bool seekKeyBytes(const std::string& key, bool exact = false);
  bool found() const { return found_; }
  // Keys in the active order (all records in record-number order).
  uint32_t keyCount();

  // The current record.
  Value get(std::string_view field) const;
  Value get(int field) const;
  bool deleted() const { return !eof_ && Table::isDeleted(rec_); }
  const std::string& record() const { return rec_; }
  // Rereads the current record from the file.
  void refresh();

  // Changes, each written at once as one update of the current record.
  void replace(std::string_view field, const Value& v);
  void replace(const std::vector<std::pair<std::string, Value>>& values);
  void appendBlank();
  void append(const std::vector<std::pair<std::string, Value>>& values);
  void deleteRecord();
  void recall();
  // ZAP: removes every record and memo, keeping the tags (emptied). The
  // table must be open exclusively (error 3 otherwise).
  void zap();

  // Locks on the current record or the whole table.
  bool lockRecord(int timeoutMs = Table::kDefaultLockWaitMs);
  bool lockFile(int timeoutMs = Table::kDefaultLockWaitMs);
  void unlock();

 private:
  friend class DataSession;
  bool visible(const std::string& rec) const;
  void loadRecord(uint32_t recno);
  void setEof();
  // The first visible record from the top (dir > 0) or the bottom (dir < 0);
  // EOF and BOF at once when there is none.
  void goEnd(int dir);
  void stepNatural(int dir);
  void stepOrdered(int dir);
  void positionOrderedAfterChange();
  void update(const std::vector<std::pair<int, Value>>& values, int deletedMark);
  void setValues(std::string& rec, const std::vector<std::pair<int, Value>>& values);
  void requireRecord() const;

  DataSession& session_;
  std::string alias_;
  std::unique_ptr<Table> table_;
  std::unique_ptr<StructuralIndex> index_;
  bool indexMissing_ = false;
  int order_ = -1;
  std::string orderName_;
  IndexPosition pos_;
  uint32_t recno_ = 0;
  std::string rec_;
  bool bof_ = true;
  bool eof_ = true;
  bool found_ = false;
};

}  // namespace xbase
