// Memo files: FPT (Visual FoxPro and FoxPro 2.x) read and written, DBT
// (dBase III) read.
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

  // Opens an existing memo file. Errors: 41 when missing or malformed.
  static MemoFile open(const std::filesystem::path& path, Kind kind, bool writable);
  static MemoFile create(const std::filesystem::path& path, uint16_t blockSize = 64);

  Kind kind() const { return kind_; }
  uint32_t blockSize() const { return blockSize_; }
  const std::string& name() const { return file_.name(); }

  // Reads the value that starts at `block` (0 means empty).
  std::string read(uint32_t block, uint32_t* typeOut = nullptr) const;

  // Stores a value. When `oldBlock` holds a value whose blocks can take the
  // new one, it is rewritten there; otherwise it goes to new blocks at the
  // end. Returns the block number to put in the record (0 for empty).
  uint32_t write(uint32_t oldBlock, const std::string& data, uint32_t type);

  void close() { file_.close(); }
  // Drops every block (ZAP of the table; FPT only): the file is left as
  // create() makes it.
  void clear();

  // Lock on the memo header, taken while blocks are allocated.
  static constexpr uint64_t kLockOffset = 0x7FFFFFFE;

 private:
  uint32_t nextFreeBlock() const;
  File file_;
  Kind kind_ = Kind::Fpt;
  uint32_t blockSize_ = 64;
};

}  // namespace xbase
