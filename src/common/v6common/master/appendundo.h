// Tables put back as they were before rows were appended to them, for a
// copy that must be all or nothing. What an append can change is kept
// first: the table's header and the bytes after its last record, its memo
// file's header and length, and its whole index. The caller holds each
// table's header and file locks from keep() to the end, so no other
// program appends, updates a record or changes an index in between and
// nothing of theirs is written over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace xbase { class WorkArea; }

namespace v6common {

class AppendUndo {
 public:
  // Keeps what appending to `wa` (a table open shared) may change.
  void keep(xbase::WorkArea& wa);
  // Writes back, the table kept last first, the bytes that differ from
  // what was kept and cuts each file to its old length, each index under
  // its lock; then the work areas stand where they stood, and a table that
  // was not changed before is not taken for changed when it closes. Every table is
  // put back even when one of them fails; the first failure is thrown.
  void restore();

 private:
  struct Part {
    uint64_t offset;
    std::string bytes;
  };
  struct FileState {
    std::filesystem::path path;
    bool index = false;
    uint64_t size = 0;
    std::vector<Part> parts;
  };
  struct TableState {
    xbase::WorkArea* wa;
    uint32_t recno;
    bool eof;
    bool modified;  // so that closing stamps no date for a change put back
    std::vector<FileState> files;
  };
  std::vector<TableState> kept_;
};

}  // namespace v6common
