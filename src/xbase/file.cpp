// Files of the database through src/port. FORMAT.md, "Locks" and "Errors on
// reading".
#include "xbase/file.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "port/system.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace xbase {

File::~File() { close(); }

File::File(File&& o) noexcept { *this = std::move(o); }

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    file_ = std::move(o.file_);
    map_ = std::move(o.map_);
    writable_ = o.writable_;
    marked_ = o.marked_;
    name_ = std::move(o.name_);
    o.marked_ = false;
  }
  return *this;
}

void File::fail(const std::error_code& ec, const std::string& what, bool writing) const {
  if (ec == port::Fault::NotRegularFile)
    throw Error(kAccessDenied, std::string("is ") + port::describe(port::fileKind(name_)) + ", not a regular file",
                name_);
  if (ec == std::errc::is_a_directory) throw Error(kFileNotFound, "is a folder, not a file", name_);
  // A sharing violation (Windows): another open's share mode excludes ours.
  if (ec == std::errc::device_or_resource_busy) throw Error(kFileInUse, "file is in use by another user", name_);
  throwErrno(ec, what, name_, writing);
}

File File::open(const std::filesystem::path& path, Mode mode, port::Share share, port::Visibility vis) {
  File f;
  f.name_ = path.string();
  std::error_code ec;
  port::Access access = mode == Mode::ReadOnly ? port::Access::Read : port::Access::ReadWrite;
  port::Disposition disp = mode == Mode::OpenOrCreate ? port::Disposition::OpenOrCreate : port::Disposition::OpenExisting;
  f.file_ = port::File::open(path, access, disp, ec, vis, share);
  if (ec) f.fail(ec, "cannot open file", mode == Mode::OpenOrCreate);
  f.writable_ = mode != Mode::ReadOnly;
  return f;
}

void File::close() {
  map_.reset();
  if (marked_) unmarkOpen();
  file_.close();
}

uint64_t File::size() const {
  std::error_code ec;
  uint64_t n = file_.size(ec);
  if (ec) fail(ec, "cannot read file size", false);
  return n;
}

size_t File::readSome(uint64_t off, void* buf, size_t n) const {
  std::error_code ec;
  size_t got = file_.readAt(off, buf, n, ec);
  if (ec) fail(ec, "read failed", false);
  return got;
}

void File::readAt(uint64_t off, void* buf, size_t n) const {
  if (readSome(off, buf, n) != n)
    throw Error(kNotATable, "file ends before offset " + std::to_string(off + n), name_);
}

void File::writeAt(uint64_t off, const void* buf, size_t n) {
  if (!writable_) throw Error(kReadOnlyMedia, "file is open read-only", name_);
  std::error_code ec;
  if (!file_.writeAt(off, buf, n, ec)) fail(ec, "write failed", true);
}

void File::truncate(uint64_t len) {
  // Nothing of the mapping may lie past the end: reading there would fault.
  if (map_.size() > len) map_.reset();
  std::error_code ec;
  if (!file_.truncate(len, ec)) fail(ec, "cannot set file size", true);
}

void File::sync() { file_.sync(); }

bool File::tryLock(uint64_t off, uint64_t len) {
  std::error_code ec;
  if (file_.tryLock(off, len, port::LockMode::Exclusive, ec)) return true;
  if (!ec) return false;
  if (ec == std::errc::bad_file_descriptor) {
    // A descriptor opened read-only cannot hold a write lock; a read lock
    // still excludes the writers.
    if (file_.tryLock(off, len, port::LockMode::Shared, ec)) return true;
    if (!ec) return false;
  }
  fail(ec, "lock failed", false);
}

bool File::tryLockShared(uint64_t off, uint64_t len) {
  std::error_code ec;
  if (file_.tryLock(off, len, port::LockMode::Shared, ec)) return true;
  if (ec) fail(ec, "lock failed", false);
  return false;
}

namespace {
template <class F>
bool retryFor(int timeoutMs, F&& attempt) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int pause = 1;
  for (;;) {
    if (attempt()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pause = std::min(pause * 2, 20);
  }
}
}  // namespace

bool File::lock(uint64_t off, uint64_t len, int timeoutMs) {
  return retryFor(timeoutMs, [&] { return tryLock(off, len); });
}

bool File::lockShared(uint64_t off, uint64_t len, int timeoutMs) {
  return retryFor(timeoutMs, [&] { return tryLockShared(off, len); });
}

void File::unlock(uint64_t off, uint64_t len) { file_.unlock(off, len); }

bool File::lockedByOther(uint64_t off, uint64_t len) const { return file_.lockedByOther(off, len); }

bool File::markOpen(bool exclusive) {
  if (file_.marksAreRangeLocks()) return true;
  std::error_code ec;
  if (file_.tryMark(exclusive ? port::LockMode::Exclusive : port::LockMode::Shared, ec)) {
    marked_ = true;
    return true;
  }
  if (ec) fail(ec, "cannot mark the file open", false);
  return false;
}

void File::unmarkOpen() {
  if (!marked_) return;
  file_.unmark();
  marked_ = false;
}

void File::unmapPastEnd() {
  if (map_.size() > 0 && size() < map_.size()) map_.reset();
}

void File::remap(uint64_t len) {
  map_.reset();
  if (len == 0 || !file_.isOpen()) return;
  map_ = port::Mapping::map(file_, len);  // empty on failure: callers fall back to reads
}

std::filesystem::path findFile(const std::filesystem::path& dir, const std::string& stem, const std::string& ext) {
  std::error_code ec;
  std::filesystem::path exact = dir / port::pathFromUtf8(stem + ext);
  if (std::filesystem::exists(exact, ec)) return exact;
  std::string want = upper(stem + ext);
  std::filesystem::path d = dir.empty() ? std::filesystem::path(".") : dir;
  for (auto it = std::filesystem::directory_iterator(d, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (upper(port::utf8(it->path().filename())) == want) return dir.empty() ? it->path().filename() : it->path();
  }
  return {};
}

std::filesystem::path resolveCase(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  std::string name = port::utf8(path.filename());
  std::string stem = name, ext;
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  return findFile(path.parent_path(), stem, ext);
}

}  // namespace xbase
