// What both platforms share: the fault category, the write hook, the
// names of file kinds and unique names.
#include <random>

#include "port/file.h"
#include "port/internal.h"
#include "port/system.h"

namespace port {

namespace {

// A category of its own keeps a Fault apart from a system error that has the same number.
class FaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "port"; }
  std::string message(int v) const override {
    return v == static_cast<int>(Fault::NotRegularFile) ? "not a regular file" : "unknown fault";
  }
};

WriteHook writeHook = nullptr;

}  // namespace

const std::error_category& faultCategory() {
  // Made once, on the first call: error codes compare categories by address, so there must be a
  // single object.
  static const FaultCategory c;
  return c;
}

void setWriteHook(WriteHook hook) { writeHook = hook; }

void beforeWrite() {
  if (writeHook) writeHook();
}

const char* describe(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a file";
    case FileKind::Directory: return "a folder";
    case FileKind::Fifo: return "a FIFO";
    case FileKind::Device: return "a device";
    case FileKind::Socket: return "a socket";
    default: return "not a regular file";
  }
}

// Does not check for Regular, which would also give NotRegularFile; ask only once the kind is
// known to be another.
std::error_code notRegular(FileKind k) {
  return k == FileKind::Directory ? std::make_error_code(std::errc::is_a_directory) : make_error_code(Fault::NotRegularFile);
}

// Each thread has its own generator, so no lock is needed. The name is only likely to be unique:
// whoever creates the file must still refuse one already taken, as Disposition::CreateNew does.
std::string uniqueSuffix() {
  static thread_local std::mt19937 rnd{std::random_device{}()};
  const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 8; ++i) s += letters[rnd() % 36];
  return s;
}

}  // namespace port
