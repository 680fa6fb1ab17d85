// The POSIX (Linux) side of file.h: files, byte-range locks, open marks and
// mappings.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "port/file.h"
#include "port/internal.h"
#include "port/system.h"

namespace port {

namespace {

// Works on regular files through POSIX descriptors: checked opening, positioned reads and writes,
// two kinds of lock, flushing and read-only mapping. Failures reach callers as an error code built
// from errno, so lastError has to run before another call, a close included, can overwrite it.
// Byte-range locks go through fcntl and open marks through flock; both belong to the open file
// description and not to the process, so two separate opens within one process can refuse each
// other.
std::error_code lastError() { return {errno, std::generic_category()}; }

}  // namespace

FileKind kindOf(unsigned m) {
  if (S_ISREG(m)) return FileKind::Regular;
  if (S_ISDIR(m)) return FileKind::Directory;
  if (S_ISFIFO(m)) return FileKind::Fifo;
  if (S_ISCHR(m) || S_ISBLK(m)) return FileKind::Device;
  if (S_ISSOCK(m)) return FileKind::Socket;
  return FileKind::Other;
}

namespace {

// A len of 0 means up to the end of the file, however far it grows.
struct flock range(short type, uint64_t off, uint64_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(off);
  fl.l_len = static_cast<off_t>(len);
  fl.l_pid = 0;  // open-file-description locks want it 0
  return fl;
}

// Never waits for a holder: a conflict fails at once, with errno left for the caller to sort out.
// Locking a range already held here in the other mode converts it, and a refused conversion leaves
// the old lock in place.
bool rangeLock(int fd, short type, uint64_t off, uint64_t len) {
  struct flock fl = range(type, off, len);
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

struct Native {
  static int fd(const File& f) { return static_cast<int>(f.h_); }
  static File adopt(int fd) {
    File f;
    f.h_ = fd;
    return f;
  }
};

namespace {

int fd(const File& f) { return Native::fd(f); }

}  // namespace

// ---- File ---------------------------------------------------------------

// Every open is shared here: the open mark (tryMark) says how.
File File::open(const std::filesystem::path& path, Access access, Disposition disp, std::error_code& ec,
                Visibility vis, Share) {
  ec.clear();
  File f;
  // A FIFO or device is refused before it is opened (opening one can
  // block or have effects), and again after, in case the name changed.
  struct stat st;
  // A failed stat is not reported here, since the file may be about to be created; the open below
  // gives the real error.
  if (::stat(path.c_str(), &st) == 0) {
    if (disp == Disposition::CreateNew) {
      ec = std::make_error_code(std::errc::file_exists);
      return f;
    }
    if (!S_ISREG(st.st_mode)) {
      ec = notRegular(kindOf(st.st_mode));
      return f;
    }
  }
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the stat. O_CLOEXEC
  // matters for locks too: a program started with the descriptor would share its description and
  // keep the locks and the mark alive.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (access == Access::Read ? O_RDONLY : O_RDWR);
  if (disp == Disposition::OpenOrCreate) flags |= O_CREAT;
  // O_EXCL settles a race for the name: if it appears after the stat, the open fails with EEXIST,
  // which createUnique answers by trying another name.
  if (disp == Disposition::CreateNew) flags |= O_CREAT | O_EXCL;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, vis == Visibility::OwnerOnly ? 0600 : 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    ec = lastError();
    return f;
  }
  if (fstat(fd, &st) != 0) {
    ec = lastError();
    ::close(fd);
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    ec = notRegular(kindOf(st.st_mode));
    ::close(fd);
    return f;
  }
  // Reads and writes of a regular file block as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.h_ = fd;
  return f;
}

File File::createUnique(const std::filesystem::path& folder, const std::string& prefix,
                        const std::filesystem::path& like, std::filesystem::path& made, std::error_code& ec) {
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    std::filesystem::path p = folder / pathFromUtf8(prefix + uniqueSuffix());
    // Created as 0600, so other users cannot open the file before its final rights are set below.
    File f = open(p, Access::ReadWrite, Disposition::CreateNew, ec, Visibility::OwnerOnly);
    if (ec == std::errc::file_exists) continue;
    if (ec) return f;
    struct stat st;
    // lstat, so a link given as the model is not followed; its file then gets the default rights.
    if (!like.empty() && ::lstat(like.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ::fchmod(fd(f), st.st_mode & 07777);
      if (::fchown(fd(f), st.st_uid, st.st_gid) != 0) {
        // Only root and the owner's own processes may: the file then
        // belongs to whoever makes it, as a new file would.
      }
    } else {
      // The umask can only be read by setting it, so it is put straight back. With 022, 0666
      // becomes 0644.
      mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd(f), 0666 & ~mask);
    }
    made = p;
    return f;
  }
  ec = std::make_error_code(std::errc::file_exists);
  return File();
}

void File::close() {
  if (h_ != kNone) ::close(fd(*this));
  h_ = kNone;
}

uint64_t File::size(std::error_code& ec) const {
  ec.clear();
  struct stat st;
  if (fstat(fd(*this), &st) != 0) {
    ec = lastError();
    return 0;
  }
  return static_cast<uint64_t>(st.st_size);
}

// A short count with ec clear means the end of the file: 8 bytes asked at offset 4 of a 10-byte
// file give 6, then 0, and 6 is returned. After an error the count still covers the bytes read
// before it.
size_t File::readAt(uint64_t off, void* buf, size_t n, std::error_code& ec) const {
  ec.clear();
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd(*this), p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      ec = lastError();
      break;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

// On failure, the leading part of buf may already be in the file.
bool File::writeAt(uint64_t off, const void* buf, size_t n, std::error_code& ec) {
  ec.clear();
  beforeWrite();
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd(*this), p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      ec = lastError();
      return false;
    }
    // Without this, a write that makes no progress would loop forever.
    if (r == 0) {
      ec = std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

bool File::truncate(uint64_t len, std::error_code& ec) {
  ec.clear();
  beforeWrite();
  if (ftruncate(fd(*this), static_cast<off_t>(len)) == 0) return true;
  ec = lastError();
  return false;
}

void File::sync() { ::fdatasync(fd(*this)); }

bool File::syncAll(std::error_code& ec) {
  ec.clear();
  if (::fsync(fd(*this)) == 0) return true;
  ec = lastError();
  return false;
}

// False with ec clear means another holder; false with ec set means the lock call itself failed,
// as an exclusive lock does on a file opened only for reading.
bool File::tryLock(uint64_t off, uint64_t len, LockMode mode, std::error_code& ec) {
  ec.clear();
  if (rangeLock(fd(*this), mode == LockMode::Shared ? F_RDLCK : F_WRLCK, off, len)) return true;
  if (errno != EAGAIN && errno != EACCES) ec = lastError();
  return false;
}

// The range need not match one that was locked: freeing bytes 40 to 59 of a lock on 0 to 99 leaves
// both ends held.
void File::unlock(uint64_t off, uint64_t len) { rangeLock(fd(*this), F_UNLCK, off, len); }

// Asks whether a write lock would be refused, without taking it, so shared and exclusive holders
// both count, but this description's own locks do not. A failed query also answers false.
bool File::lockedByOther(uint64_t off, uint64_t len) const {
  struct flock fl = range(F_WRLCK, off, len);
  if (fcntl(fd(*this), F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Unlike tryLock, changing the mode is not atomic: flock drops the old mark first, so a refused
// change can lose it.
bool File::tryMark(LockMode mode, std::error_code& ec) {
  ec.clear();
  for (;;) {
    if (::flock(fd(*this), (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) ec = lastError();
    return false;
  }
}

void File::unmark() { ::flock(fd(*this), LOCK_UN); }

bool File::marksAreRangeLocks() const {
  struct statfs s;
  if (fstatfs(fd(*this), &s) != 0) return false;
  // Going through unsigned long stops a negative 32-bit f_type from being sign-extended to 64
  // bits.
  return fileSystemType(static_cast<uint64_t>(static_cast<unsigned long>(s.f_type))).marksAreRangeLocks;
}

std::string readHead(const std::filesystem::path& path, size_t n, std::error_code& ec) {
  ec.clear();
  // What is not a regular file is refused before it is opened, and again
  // after, in case the name changed; a link is never followed.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ec = S_ISLNK(st.st_mode) ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                             : notRegular(kindOf(st.st_mode));
    return {};
  }
  int h;
  do {
    // O_NOFOLLOW covers the last name only; links among the parent folders are still followed.
    h = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (h < 0 && errno == EINTR);
  if (h < 0) {
    ec = lastError();
    return {};
  }
  File f = Native::adopt(h);
  if (fstat(h, &st) != 0) {
    ec = lastError();
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    ec = notRegular(kindOf(st.st_mode));
    return {};
  }
  std::string head(n, '\0');
  // Cut to what was read: 16 bytes asked of a 5-byte file give a string of 5.
  head.resize(f.readAt(0, head.data(), n, ec));
  return head;
}

// Flushing a file does not ensure that its name in the folder survives a crash; flushing the
// folder does.
bool syncFolder(const std::filesystem::path& folder, std::error_code& ec) {
  ec.clear();
  int h = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (h < 0) {
    ec = lastError();
    return false;
  }
  bool synced = ::fsync(h) == 0;
  if (!synced) ec = lastError();
  ::close(h);
  return synced;
}

// ---- Mapping ------------------------------------------------------------

Mapping Mapping::map(const File& f, uint64_t len) {
  Mapping m;
  if (len == 0 || !f.isOpen()) return m;
  // The view outlives the descriptor, but touching a page wholly past the end of the file raises
  // SIGBUS, so the file must not be cut beneath it.
  void* p = mmap(nullptr, len, PROT_READ, MAP_SHARED, fd(f), 0);
  if (p == MAP_FAILED) return m;
  m.data_ = static_cast<const uint8_t*>(p);
  m.size_ = len;
  return m;
}

void Mapping::reset() {
  if (data_) munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace port
