// A file of the database as the engine sees it: positioned reads and writes,
// byte-range locks that other xBase engines honour, whole-file open marks,
// and a read-only mapping of the whole file for fast record access. Errors
// are xbase::Error; the system itself is reached through src/port.
// FORMAT.md, "Locks", says which locks guard what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "port/file.h"

namespace xbase {

class File {
 public:
  enum class Mode {
    ReadOnly,
    ReadWrite,
    OpenOrCreate,  // read-write, made when missing, never truncated
  };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;

  // Opens a regular file: a folder is error 1, a FIFO, device or socket
  // error 1705, at once. Other failures are mapped from the system's error.
  // `share` is the open mode markOpen() will claim: on Windows the share
  // mode of the open, so a file another has open exclusively (or that is
  // open when this open is exclusive) is error 3 here already.
  static File open(const std::filesystem::path& path, Mode mode, port::Share share = port::Share::Shared,
                   port::Visibility vis = port::Visibility::Everyone);

  bool isOpen() const { return file_.isOpen(); }
  bool writable() const { return writable_; }
  const std::string& name() const { return name_; }

  uint64_t size() const;
  // Reads exactly n bytes at off; throws when the file is shorter.
  void readAt(uint64_t off, void* buf, size_t n) const;
  // Reads up to n bytes at off; returns how many were there.
  size_t readSome(uint64_t off, void* buf, size_t n) const;
  void writeAt(uint64_t off, const void* buf, size_t n);
  void truncate(uint64_t len);
  void sync();
  void close();

  // Byte-range locks on open-file descriptions (handles on Windows): they
  // belong to this File, so closing another descriptor of the same file
  // does not release them.
  // Returns false when another holder has the range.
  bool tryLock(uint64_t off, uint64_t len);
  // A shared (read) lock: excludes only exclusive holders.
  bool tryLockShared(uint64_t off, uint64_t len);
  // Tries for up to timeoutMs, then gives up.
  bool lock(uint64_t off, uint64_t len, int timeoutMs);
  bool lockShared(uint64_t off, uint64_t len, int timeoutMs);
  void unlock(uint64_t off, uint64_t len);
  // True when some other holder has a lock overlapping the range.
  bool lockedByOther(uint64_t off, uint64_t len) const;

  // The open-mode mark other engines put on table, memo and index files
  // (flock: shared for a shared open, exclusive for an exclusive one; on
  // Windows the share mode open() was given, checked when it opened).
  // False when another holder's mark conflicts. On file systems that carry
  // such marks as whole-file byte-range locks (NFS, SMB) none is taken and
  // the answer is true: the byte-range share lock of the table decides.
  bool markOpen(bool exclusive);
  void unmarkOpen();

  // A read-only shared mapping of the first `len` bytes (0 when unavailable,
  // and always on Windows).
  // Writes through writeAt() are visible in it; remap() after growth.
  const uint8_t* map() const { return map_.data(); }
  uint64_t mappedSize() const { return map_.size(); }
  void remap(uint64_t len);
  // Drops the mapping when the file is now shorter than it (another program
  // cut it): nothing of a mapping may lie past the end, where reading faults.
  void unmapPastEnd();

 private:
  [[noreturn]] void fail(const std::error_code& ec, const std::string& what, bool writing) const;
  port::File file_;
  port::Mapping map_;
  bool writable_ = false;
  bool marked_ = false;
  std::string name_;
};

// Finds `stem` + `ext` in `dir` whatever the case of the name on disk
// ("genstru" + ".dbf" finds GENSTRU.DBF). Returns an empty path when absent.
std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& stem, const std::string& ext);

// Given a path as the caller wrote it, finds the file whatever its case.
std::filesystem::path resolveCase(const std::filesystem::path& path);

}  // namespace xbase
