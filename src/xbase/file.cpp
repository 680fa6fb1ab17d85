#include "xbase/file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

File::~File() { close(); }

File::File(File&& o) noexcept { *this = std::move(o); }

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    writable_ = o.writable_;
    name_ = std::move(o.name_);
    map_ = o.map_;
    mapLen_ = o.mapLen_;
    o.fd_ = -1;
    o.map_ = nullptr;
    o.mapLen_ = 0;
  }
  return *this;
}

File File::open(const std::filesystem::path& path, Mode mode) {
  File f;
  f.name_ = path.string();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd = ::open(f.name_.c_str(), flags, 0666);
  if (fd < 0) throwErrno(errno, "cannot open file", f.name_, mode == Mode::Create);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw Error(kFileNotFound, "is a folder, not a file", f.name_);
  }
  f.fd_ = fd;
  f.writable_ = mode != Mode::ReadOnly;
  return f;
}

void File::close() {
  unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint64_t File::size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) throwErrno(errno, "cannot read file size", name_, false);
  return static_cast<uint64_t>(st.st_size);
}

size_t File::readSome(uint64_t off, void* buf, size_t n) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "read failed", name_, false);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

void File::readAt(uint64_t off, void* buf, size_t n) const {
  if (readSome(off, buf, n) != n)
    throw Error(kNotATable, "file ends before offset " + std::to_string(off + n), name_);
}

void File::writeAt(uint64_t off, const void* buf, size_t n) {
  if (!writable_) throw Error(kReadOnlyMedia, "file is open read-only", name_);
  size_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, "write failed", name_, true);
    }
    done += static_cast<size_t>(r);
  }
}

void File::truncate(uint64_t len) {
  if (ftruncate(fd_, static_cast<off_t>(len)) != 0) throwErrno(errno, "cannot set file size", name_, true);
}

void File::sync() { ::fdatasync(fd_); }

namespace {
bool ofdLock(int fd, short type, uint64_t off, uint64_t len, int cmd) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(off);
  fl.l_len = static_cast<off_t>(len);
  fl.l_pid = 0;
  for (;;) {
    if (fcntl(fd, cmd, &fl) == 0) return true;
    if (errno == EINTR) continue;
    return false;
  }
}
}  // namespace

bool File::tryLock(uint64_t off, uint64_t len) {
  if (ofdLock(fd_, F_WRLCK, off, len, F_OFD_SETLK)) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  if (errno == EBADF) {
    // A descriptor opened read-only cannot hold a write lock; a read lock
    // still excludes the writers.
    if (ofdLock(fd_, F_RDLCK, off, len, F_OFD_SETLK)) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
  }
  throwErrno(errno, "lock failed", name_, false);
}

bool File::tryLockShared(uint64_t off, uint64_t len) {
  if (ofdLock(fd_, F_RDLCK, off, len, F_OFD_SETLK)) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throwErrno(errno, "lock failed", name_, false);
}

bool File::lock(uint64_t off, uint64_t len, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int pause = 1;
  for (;;) {
    if (tryLock(off, len)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 20);
  }
}

void File::unlock(uint64_t off, uint64_t len) { ofdLock(fd_, F_UNLCK, off, len, F_OFD_SETLK); }

bool File::lockedByOther(uint64_t off, uint64_t len) const {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(off);
  fl.l_len = static_cast<off_t>(len);
  fl.l_pid = 0;
  if (fcntl(fd_, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void File::unmap() {
  if (map_) munmap(const_cast<uint8_t*>(map_), mapLen_);
  map_ = nullptr;
  mapLen_ = 0;
}

void File::remap(uint64_t len) {
  unmap();
  if (len == 0 || fd_ < 0) return;
  void* p = mmap(nullptr, len, PROT_READ, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) return;  // callers fall back to reads
  map_ = static_cast<const uint8_t*>(p);
  mapLen_ = len;
}

std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& stem, const std::string& ext) {
  std::error_code ec;
  std::filesystem::path exact = dir / (stem + ext);
  if (std::filesystem::exists(exact, ec)) return exact;
  std::string want = upper(stem + ext);
  std::filesystem::path d = dir.empty() ? std::filesystem::path(".") : dir;
  for (auto it = std::filesystem::directory_iterator(d, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (upper(it->path().filename().string()) == want) return dir.empty() ? it->path().filename() : it->path();
  }
  return {};
}

std::filesystem::path resolveCase(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  std::string name = path.filename().string();
  std::string stem = name, ext;
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  return findFile(path.parent_path(), stem, ext);
}

}  // namespace xbase
