// Compound structural index (.cdx): the tag directory and one B+tree per tag,
// kept current as the table changes.
// FORMAT.md, "Compound structural index (`.cdx`)".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/expr.h"
#include "xbase/table.h"

namespace xbase {

struct TagOptions {
  bool unique = false;
  bool candidate = false;
  bool descending = false;
};

struct TagInfo {
  std::string name;        // upper case
  std::string expression;  // as stored
  std::string forClause;   // empty when none
  TagOptions options;
  char keyType = 'C';      // C character, N numeric (8-byte), D date, T datetime, L logical
  int keyLength = 0;
  std::string collation;   // "MACHINE" or the stored collation name
  bool writable = true;    // false: its expression or collation cannot be maintained
  std::string whyReadOnly;
};

// A place in a tag: the entry's key and record number. Invalid = off either end.
struct IndexPosition {
  std::string key;
  uint32_t recno = 0;
  bool valid = false;
};

class StructuralIndex : public IndexMaintainer {
 public:
  // Opens the .cdx that belongs to `table`. The table must outlive the index.
  static std::unique_ptr<StructuralIndex> open(const std::filesystem::path& cdx, Table& table);
  // Creates an empty .cdx (no tags) and sets the table's structural flag.
  static std::unique_ptr<StructuralIndex> create(const std::filesystem::path& cdx, Table& table);
  ~StructuralIndex() override;

  // Tag numbers follow the order the tags were created in. Tags another
  // program adds appear after the next call; ones it removes stay
  // numbered but give error 19. tagCount and findTag look at the file.
  int tagCount() const;
  const TagInfo& tagInfo(int tag) const;
  int findTag(std::string_view name) const;  // -1 when absent (any case)

  // Navigation, in the tag's order (descending tags walk their keys from the
  // highest). Each call reads the current state of the file. Entries for
  // records past the table's record count (left by a writer that died
  // between its keys and its record) are passed over as if not there.
  IndexPosition first(int tag);
  IndexPosition last(int tag);
  // Steps from `from` by its key and record number, so `from` need not
  // still be in the tag (its record changed or went): the neighbour of the
  // place where it would be is returned.
  IndexPosition next(int tag, const IndexPosition& from);
  IndexPosition prev(int tag, const IndexPosition& from);
  // The same steps in place, reusing the key's storage (for scans). Return
  // pos.valid afterwards.
  bool moveNext(int tag, IndexPosition& pos);
  bool movePrev(int tag, IndexPosition& pos);
  // The first entry, in tag order, whose key is at or after `key`; `key` may
  // be shorter than the key length (a leading part). Invalid past the end.
  // In a descending tag: the first entry whose leading part is at or below
  // `key`.
  IndexPosition seek(int tag, std::string_view key);
  // Where record `recno`, whose bytes are `rec`, stands in the tag (invalid
  // when the FOR clause leaves it out). In a unique tag the record may not
  // be the one holding its key; the position is then where it would stand.
  IndexPosition positionOf(int tag, uint32_t recno, const std::string& rec);

  uint32_t keyCount(int tag);
  // The record numbers of the tag's entries in its order (as first and
  // moveNext would give them), read as one operation: for a list read
  // whole, at a small part of the cost of stepping through it.
  std::vector<uint32_t> recordsInOrder(int tag);

  // The tag's key for a record, as stored in the tree; `included` reports
  // the FOR clause.
  std::string keyFor(int tag, uint32_t recno, const std::string& rec, bool* included = nullptr) const;
  // A search value turned into key bytes: text (UTF-8) is converted to the
  // table's codepage; numbers, dates, datetimes and logicals are encoded as
  // the tag's key type needs.
  std::string seekKey(int tag, const Value& v) const;

  // INDEX ON ... TAG ...: builds the tag from every record (replacing a tag
  // of the same name). These three need the table open exclusively or
  // locked by us (error 3 otherwise); on a shared table they also hold the
  // header lock throughout, so that no append (ours or another engine's)
  // comes between reading the records and writing the tag (error 108 when
  // it stays taken). deleteTag renumbers later tags.
  // Errors: 1884 when a candidate tag would get a duplicate, 10/1999/12
  // from the expressions, 9 when they give the wrong kind of value.
  void createTag(const std::string& name, const std::string& expression, const std::string& forClause,
                 TagOptions options);
  void deleteTag(std::string_view name);
  // DELETE TAG ALL: the file rewritten with no tags. When the table is ours
  // alone the file keeps its length until the next change (usually new
  // tags, which reuse its blocks) or closing.
  void deleteAllTags();
  // Rebuilds every tag, rewriting the file compactly.
  void reindex();

  // Verifies every tag against the table and the page structure; appends a
  // line per problem to `report`. Returns true when sound.
  bool check(std::vector<std::string>& report);

  // Changes of a table opened exclusively are gathered in memory (all
  // calls here see them) and written together by flush(), at the latest
  // when the index is destroyed. deferWrites(true) does the same for a
  // shared table while nobody else can change it (a batch holding the
  // table's file and header locks); deferWrites(false) writes and stops.
  void flush();
  void deferWrites(bool on);

  // IndexMaintainer
  void checkWritable(const Table& table) override;
  void recordAppended(const Table& table, uint32_t recno, const std::string& rec,
                      const std::function<void()>& write) override;
  void recordChanged(const Table& table, uint32_t recno, const std::string& oldRec, const std::string& newRec,
                     const std::function<void()>& write) override;
  void recordsAdopted(const Table& table, uint32_t first, uint32_t last) override;
  bool holdsUnwritten() const override;
  void writeGathered() override;
  void dropGathered() noexcept override;

  struct Impl;

 private:
  explicit StructuralIndex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace xbase
