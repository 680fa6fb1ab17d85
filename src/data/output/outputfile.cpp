#include "data/output/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "xbase/error.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// Whatever stops the output being made or written is an error writing it
// (the system's reason in the message), as a failed record write is.
[[noreturn]] void failed(int err, const std::string& what, const fs::path& path) {
  throw xbase::Error(xbase::kErrorWriting, what + " (" + std::strerror(err) + ")", path.string());
}

[[noreturn]] void refuse(const fs::path& path, const std::string& what) {
  throw xbase::Error(xbase::kAccessDenied, "the output would replace " + what, path.string());
}

fs::path folderOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Whether the regular file `path` (whose lstat is `st`) starts as a file
// of `kind` does. Opened without following links and without waiting, in
// case something else was put at the name meanwhile.
bool startsAs(const fs::path& path, const struct stat& st, const OutputKind& kind) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failed(errno, "cannot read the existing output file", path);
  struct stat now;
  std::string head(kind.signature.size(), '\0');
  ssize_t got = -1;
  if (::fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
    got = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  return got == static_cast<ssize_t>(head.size()) && head == kind.signature;
}

// The lstat of the target; false when there is nothing at the name.
bool lookAt(const fs::path& path, struct stat& st) {
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  failed(errno, "cannot look at the output file", path);
}

}  // namespace

void checkOutputTarget(const fs::path& path, const OutputKind& kind, const std::vector<fs::path>& guarded) {
  if (path.empty() || path.filename().empty() || path.filename() == "." || path.filename() == "..")
    throw xbase::Error(xbase::kInvalidPath, "no output file named", path.string());
  struct stat st;
  if (!lookAt(path, st)) return;
  if (S_ISLNK(st.st_mode)) refuse(path, "a symbolic link");
  if (S_ISDIR(st.st_mode)) refuse(path, "a folder");
  if (!S_ISREG(st.st_mode)) refuse(path, "something that is not a regular file");
  for (const fs::path& g : guarded)
    if (!g.empty() && sameFolder(folderOf(path), g)) refuse(path, "a file of the garden database or the program folder");
  // An empty file holds nothing to lose.
  if (st.st_size > 0 && !startsAs(path, st, kind))
    refuse(path, "a file that is not a " + std::string(kind.name) + " file");
}

OutputFile::OutputFile(fs::path path, const OutputKind& kind, const std::vector<fs::path>& guarded)
    : path_(std::move(path)) {
  checkOutputTarget(path_, kind, guarded);
  // Hidden beside the target, so the rename stays on one file system; the
  // name is cut so that the suffix always fits.
  std::string name = "." + path_.filename().string().substr(0, 200) + ".XXXXXX";
  std::string temp = (folderOf(path_) / name).string();
  fd_ = ::mkstemp(temp.data());
  if (fd_ < 0) failed(errno, "cannot create the output file", path_);
  temp_ = temp;
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  // The file keeps the mode of the one it replaces; a new one gets the
  // usual mode, not mkstemp's private one.
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ::fchmod(fd_, st.st_mode & 07777);
    if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Only the owner's own processes and root may: the file then
      // belongs to whoever writes it, as a new file would.
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
}

OutputFile::~OutputFile() {
  if (!committed_) discard();
}

void OutputFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void OutputFile::write(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed(errno, "cannot write the output file", path_);
    }
    // A short write is followed by another, which then reports the reason.
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void OutputFile::commit() {
  if (::fsync(fd_) != 0) failed(errno, "cannot write the output file", path_);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) failed(errno, "cannot write the output file", path_);
  if (::rename(temp_.c_str(), path_.c_str()) != 0)
    failed(errno, "cannot put the output file in place", path_);
  temp_.clear();
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void writeOutputFile(const fs::path& path, const OutputKind& kind, const std::vector<fs::path>& guarded,
                     std::string_view bytes) {
  OutputFile out(path, kind, guarded);
  out.write(bytes);
  out.commit();
}

}  // namespace data
