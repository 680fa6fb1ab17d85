// A file of the database as the engine sees it: positioned reads and writes,
// byte-range locks that other xBase engines honour, and a read-only mapping
// of the whole file for fast record access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace xbase {

class File {
 public:
  enum class Mode { ReadOnly, ReadWrite, Create };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;

  // Opens (or, with Mode::Create, creates anew) the file. Throws xbase::Error.
  static File open(const std::filesystem::path& path, Mode mode);

  bool isOpen() const { return fd_ >= 0; }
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

  // Byte-range locks on open-file descriptions: they belong to this File, so
  // closing another descriptor of the same file does not release them.
  // Returns false when another holder has the range.
  bool tryLock(uint64_t off, uint64_t len);
  // A shared (read) lock: excludes only exclusive holders.
  bool tryLockShared(uint64_t off, uint64_t len);
  // Tries for up to timeoutMs, then gives up.
  bool lock(uint64_t off, uint64_t len, int timeoutMs);
  void unlock(uint64_t off, uint64_t len);
  // True when some other holder has a lock overlapping the range.
  bool lockedByOther(uint64_t off, uint64_t len) const;

  // A read-only shared mapping of the first `len` bytes (0 when unavailable).
  // Writes through writeAt() are visible in it; remap() after growth.
  const uint8_t* map() const { return map_; }
  uint64_t mappedSize() const { return mapLen_; }
  void remap(uint64_t len);

 private:
  void unmap();
  int fd_ = -1;
  bool writable_ = false;
  std::string name_;
  const uint8_t* map_ = nullptr;
  uint64_t mapLen_ = 0;
};

// Finds `stem` + `ext` in `dir` whatever the case of the name on disk
// ("genstru" + ".dbf" finds GENSTRU.DBF). Returns an empty path when absent.
std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& stem, const std::string& ext);

// Given a path as the caller wrote it, finds the file whatever its case.
std::filesystem::path resolveCase(const std::filesystem::path& path);

}  // namespace xbase
