#include "start/textfile.h"

#include <system_error>

#include "port/file.h"
#include "port/system.h"

namespace start {

bool readTextFile(const std::string& path, const std::string& what, std::string& text, std::string& problem,
                  size_t maxBytes) {
  const std::string named = "the " + what + " " + path;
  std::error_code ec;
  // Regular files only, opened without waiting (a FIFO would block the open
  // until a writer came).
  port::File f = port::File::open(port::pathFromUtf8(path), port::Access::Read, port::Disposition::OpenExisting, ec);
  if (ec == std::errc::is_a_directory) {
    problem = named + " is a folder, not a file";
    return false;
  }
  if (ec == port::Fault::NotRegularFile) {
    problem = named + " is not a regular file";
    return false;
  }
  uint64_t size = ec ? 0 : f.size(ec);
  if (ec) {
    problem = "cannot read " + named + ": " + ec.message();
    return false;
  }
  if (size > maxBytes) {
    problem = named + " is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + ")";
    return false;
  }
  text.clear();
  char buf[65536];
  for (uint64_t off = 0;;) {
    size_t n = f.readAt(off, buf, sizeof buf, ec);
    if (ec) {
      problem = "cannot read " + named + ": " + ec.message();
      return false;
    }
    if (n == 0) break;
    // A file that grows while it is read stays within the bound.
    if (text.size() + n > maxBytes) {
      problem = named + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
      return false;
    }
    text.append(buf, n);
    off += n;
  }
  return true;
}

}  // namespace start
