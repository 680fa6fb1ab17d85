// The one place the program meets the operating system's files: opening
// (regular files only), files made under a unique name, positioned reads
// and writes, size, truncation, syncing files and folders, a read-only
// mapping, byte-range locks and whole-file marks.
//
// Every call reports failure through std::error_code in the generic
// category (errno values; Windows errors are mapped to them); nothing here
// throws. The implementations are file_posix.cpp and file_windows.cpp (CreateFileW
// with UTF-16 paths and share modes, LockFileEx / UnlockFileEx at exactly
// the same offsets); CMake builds the one of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace port {

enum class Access { Read, ReadWrite };

enum class Disposition {
  OpenExisting,
  OpenOrCreate,  // never truncates
  CreateNew,     // fails with errc::file_exists when the name is taken (a symlink included)
};

// Who may read a file made anew.
enum class Visibility { Everyone, OwnerOnly };

enum class LockMode { Shared, Exclusive };

// How an open shares the file with other opens. On Windows it is the
// share mode, and stands in for the open mark: Shared lets others read and
// write, Exclusive lets others open the file for reading only (an open to
// write fails with a sharing violation, errc::device_or_resource_busy, and
// so does an exclusive open while others have the file open to write). On
// POSIX every open is shared and the mark is taken by tryMark().
enum class Share { Shared, Exclusive };

// Errors of our own, beside the system's.
enum class Fault { NotRegularFile = 1 };
const std::error_category& faultCategory();
inline std::error_code make_error_code(Fault f) { return {static_cast<int>(f), faultCategory()}; }

}  // namespace port

template <>
struct std::is_error_code_enum<port::Fault> : std::true_type {};

namespace port {

class File {
 public:
  File() = default;
  ~File() { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& o) noexcept : h_(o.h_) { o.h_ = kNone; }
  File& operator=(File&& o) noexcept {
    if (this != &o) {
      close();
      h_ = o.h_;
      o.h_ = kNone;
    }
    return *this;
  }

  // Opens a regular file. A folder fails with errc::is_a_directory, a FIFO,
  // device or socket with Fault::NotRegularFile, both at once (a FIFO
  // without a writer is never waited for).
  static File open(const std::filesystem::path& path, Access access, Disposition disp, std::error_code& ec,
                   Visibility vis = Visibility::Everyone, Share share = Share::Shared);

  // A new file in `folder` named `prefix` and a unique suffix, open to read
  // and write, made as CreateNew makes one (never at a name already taken,
  // a link planted there included); `made` is its path. It takes the
  // permissions of `like` when that names a regular file (on POSIX its
  // owner too, where this process may give it one; on Windows a file is
  // its maker's, and only the access list is copied), else those a file
  // made anew in `folder` gets. No one else can open it before it has
  // them: on POSIX it is made 0600 first, on Windows made with them.
  static File createUnique(const std::filesystem::path& folder, const std::string& prefix,
                           const std::filesystem::path& like, std::filesystem::path& made, std::error_code& ec);

  bool isOpen() const { return h_ != kNone; }
  void close();

  uint64_t size(std::error_code& ec) const;
  // Reads up to n bytes at off; fewer only at the end of the file.
  size_t readAt(uint64_t off, void* buf, size_t n, std::error_code& ec) const;
  // Writes all n bytes at off, or fails.
  bool writeAt(uint64_t off, const void* buf, size_t n, std::error_code& ec);
  bool truncate(uint64_t len, std::error_code& ec);
  // Data to the device.
  void sync();
  // Data and metadata (size, permissions) to the device, or the reason
  // they did not get there.
  bool syncAll(std::error_code& ec);

  // Byte-range locks held by this File (an open-file description on Linux,
  // the handle on Windows), so that closing another descriptor of the same
  // file keeps them. True when taken; false when another holder has the
  // range (ec clear) or the lock failed (ec set; an exclusive lock on a
  // read-only file gives errc::bad_file_descriptor on POSIX). Taking a range
  // this File holds again changes its mode; ranges of one File never
  // overlap otherwise (Windows refuses that).
  bool tryLock(uint64_t off, uint64_t len, LockMode mode, std::error_code& ec);
  void unlock(uint64_t off, uint64_t len);
  // True when some other holder has a lock overlapping the range.
  bool lockedByOther(uint64_t off, uint64_t len) const;

  // A whole-file mark (flock on POSIX), shared or exclusive, never waited
  // for: false when another holder's mark conflicts (ec clear). On Windows
  // the share mode of the open is the mark: an exclusive mark needs an
  // exclusive open (errc::operation_not_permitted otherwise).
  bool tryMark(LockMode mode, std::error_code& ec);
  void unmark();
  // True where the file system carries whole-file marks as byte-range locks
  // over the whole file (NFS, SMB/CIFS, ...): there a mark would collide
  // with every record lock that another machine takes.
  bool marksAreRangeLocks() const;

 private:
  friend class Mapping;
  friend struct Native;  // the implementation's access to the handle
  // The native handle: a descriptor on POSIX, a HANDLE on Windows (whose
  // INVALID_HANDLE_VALUE is -1 too).
  static constexpr intptr_t kNone = -1;
  intptr_t h_ = kNone;
};

// Up to n bytes from the start of the regular file `path`, opened to read
// without following a symbolic link at the name (one fails with
// errc::too_many_symbolic_link_levels) and refused without waiting when it
// is not a regular file, as File::open refuses it.
std::string readHead(const std::filesystem::path& path, size_t n, std::error_code& ec);

// The entries of `folder` (a file just renamed into it) to the device.
bool syncFolder(const std::filesystem::path& folder, std::error_code& ec);

// Called before every write and truncation through a File of this process
// (nullptr: none). Crash tests stop the process there, to see what a
// writer killed at exactly that moment leaves behind.
using WriteHook = void (*)();
void setWriteHook(WriteHook hook);

// A read-only shared mapping of the start of a file; writes through the
// File are visible in it. None on Windows (file_windows.cpp says why): there
// map() is always empty and callers read.
class Mapping {
 public:
  Mapping() = default;
  ~Mapping() { reset(); }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  Mapping(Mapping&& o) noexcept : data_(o.data_), size_(o.size_) {
    o.data_ = nullptr;
    o.size_ = 0;
  }
  Mapping& operator=(Mapping&& o) noexcept {
    if (this != &o) {
      reset();
      data_ = o.data_;
      size_ = o.size_;
      o.data_ = nullptr;
      o.size_ = 0;
    }
    return *this;
  }

  // Maps the first len bytes (empty when that fails: callers read instead).
  static Mapping map(const File& f, uint64_t len);
  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }
  void reset();

 private:
  const uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace port
