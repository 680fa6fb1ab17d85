// The data session: the work areas open in the program by alias, and the
// settings every routine relies on (SET DELETED, SET EXACT).
// FORMAT.md, "The engine's headers".
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/header.h"
#include "xbase/table.h"
#include "xbase/workarea.h"

namespace xbase {

struct UseOptions {
  bool exclusive = false;
  bool readOnly = false;
  // Open even when the structural index flagged in the header is missing
  // (the table is then usable without its tags). Otherwise error 1707.
  bool allowMissingIndex = false;
  // Open a table whose file is shorter than its header's count (check and
  // repair only); otherwise error 15.
  bool allowShortFile = false;
};

class DataSession {
 public:
  DataSession();
  ~DataSession();
  DataSession(const DataSession&) = delete;
  DataSession& operator=(const DataSession&) = delete;

  // SET DELETED ON hides deleted records from navigation; SET EXACT ON makes
  // text comparison whole-value.
  bool deletedHidden() const { return deletedHidden_; }
  void setDeletedHidden(bool on) { deletedHidden_ = on; }
  bool exact() const { return exact_; }
  void setExact(bool on) { exact_ = on; }
  // The session's text comparison (prefix unless exact).
  bool textEquals(std::string_view left, std::string_view right) const;
  bool textEqualsExact(std::string_view left, std::string_view right) const;

  // Opens table `name` (a bare name; any case on disk) from `folder` under
  // `alias` (the name when empty).
  WorkArea& use(const std::filesystem::path& folder, std::string_view name, std::string_view alias = {},
                UseOptions opts = {});
  // Opens a table by its path.
  WorkArea& usePath(const std::filesystem::path& dbf, std::string_view alias = {}, UseOptions opts = {});
  // CREATE TABLE: a new table (with a structural .cdx when `withIndex`),
  // left open exclusively under `alias`.
  WorkArea& createTable(const std::filesystem::path& dbf, const std::vector<FieldSpec>& fields,
                        std::string_view alias = {}, CreateOptions opts = {}, bool withIndex = false);
  // A temporary table that vanishes when closed.
  WorkArea& createCursor(std::string_view alias, const std::vector<FieldSpec>& fields);

  bool used(std::string_view alias) const;
  WorkArea* find(std::string_view alias);
  WorkArea& area(std::string_view alias);  // throws 13 when not open
  std::vector<std::string> aliases() const;
  void close(std::string_view alias);
  void closeAll();

  // Where cursors are made: the session's work folder, kWorkFolderPrefix,
  // the process id, a dash and six letters, in the system's temporary
  // folder, made at the first use. The session owns it: its destructor
  // removes it with everything in it. kr619's main() ends its session on
  // the ways out that skip unwinding (the error trap's shutdown, SIGTERM,
  // SIGHUP, SIGINT); the folder of a process killed outright is removed by
  // the next start (start/workfolders.h).
  const std::filesystem::path& tempFolder();
  static constexpr const char* kWorkFolderPrefix = "kr619-";

 private:
  WorkArea& add(std::string alias, std::unique_ptr<Table> table, std::unique_ptr<StructuralIndex> index,
                bool indexMissing);
  std::string key(std::string_view alias) const;

  std::map<std::string, std::unique_ptr<WorkArea>> areas_;
  bool deletedHidden_ = false;
  bool exact_ = false;
  std::filesystem::path temp_;
  unsigned cursorSeq_ = 0;
};

}  // namespace xbase
