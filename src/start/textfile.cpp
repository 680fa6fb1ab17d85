#include "start/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace start {

namespace {

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool readTextFile(const std::string& path, const std::string& what, std::string& text, std::string& problem,
                  size_t maxBytes) {
  const std::string named = "the " + what + " " + path;
  // Without waiting: a FIFO would block the open until a writer came.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (f.fd < 0) {
    problem = "cannot read " + named + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) {
    problem = "cannot read " + named + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    problem = named + " is a folder, not a file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = named + " is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    problem = named + " is too large (" + std::to_string(st.st_size) + " bytes; at most " +
              std::to_string(maxBytes) + ")";
    return false;
  }
  text.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      problem = "cannot read " + named + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read stays within the bound.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      problem = named + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace start
