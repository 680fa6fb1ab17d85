// Memo files: FPT (Visual FoxPro and FoxPro 2.x) read and written, DBT
// (dBase III) read. FORMAT.md, "Memo files".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "xbase/file.h"

namespace xbase {

class MemoFile {
 public:
  enum class Kind { Fpt, Dbt };
  enum BlockType : uint32_t { kPicture = 0, kText = 1, kObject = 2 };

  // Opens an existing memo file, marked open as the table is (shared or
  // exclusive). Errors: 41 when missing or malformed, 3 when another
  // program's mark excludes ours.
  static MemoFile open(const std::filesystem::path& path, Kind kind, bool writable, bool exclusive = false);
  // Makes an empty FPT (the table being created holds it exclusively);
  // `privateFile`: readable by this user only.
  static MemoFile create(const std::filesystem::path& path, uint16_t blockSize = 64, bool privateFile = false);

  Kind kind() const { return kind_; }
  uint32_t blockSize() const { return blockSize_; }
  const std::string& name() const { return file_.name(); }

  // Reads the value that starts at `block` (0 means empty).
  std::string read(uint32_t block, uint32_t* typeOut = nullptr) const;

  // Stores a value in new blocks at the end of the file, never over one a
  // record may still point at: the old value stays whole until the record
  // is written with the new pointer. Returns that pointer (0 for empty).
  uint32_t write(const std::string& data, uint32_t type);

  void close() { file_.close(); }
  // Drops every block (ZAP of the table; FPT only): the file is left as
  // create() makes it.
  void clear();

  // Locks on the memo header, both taken while blocks are allocated: byte
  // 0, which other engines take, and ours of old.
  static constexpr uint64_t kHeaderLockOffset = 0;
  static constexpr uint64_t kLockOffset = 0x7FFFFFFE;

 private:
  uint32_t nextFreeBlock() const;
  uint32_t firstBlock() const;
  File file_;
  Kind kind_ = Kind::Fpt;
  uint32_t blockSize_ = 64;
};

}  // namespace xbase
