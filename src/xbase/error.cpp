// Engine errors and their run-time numbers. FORMAT.md, "The engine's headers".
#include "xbase/error.h"

#include <cerrno>
#include <cstring>

#include "port/system.h"

namespace xbase {

namespace {
// Turns system failures into Error objects carrying the program's own run-time numbers. Both
// throwErrno forms end in the errno version, which picks the number through codeFromErrno and adds
// the system's description to the message.
std::string compose(const std::string& message, const std::string& file) {
  if (file.empty()) return message;
  return message + ": " + file;
}
}  // namespace

// The base class is initialised first, so compose reads both strings before they are moved into
// the members.
Error::Error(int code, std::string message, std::string file)
    : std::runtime_error(compose(message, file)), code_(code), file_(std::move(file)), detail_(std::move(message)) {}

int codeFromErrno(int err, bool writing) {
  if (err == port::kErrnoNoMedium) return kDeviceNotReady;
  if (err == port::kErrnoQuota) return kErrorWriting;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR: return kFileNotFound;  // a folder where the file should be
    case EACCES:
    case EPERM: return kAccessDenied;
    case EROFS: return kReadOnlyMedia;
    case EBUSY:
    case ETXTBSY: return kFileInUse;
    case EAGAIN: return kFileLocked;
    case ENXIO:
    case ENODEV: return kDeviceNotReady;
    case ENAMETOOLONG:
    case EINVAL: return kInvalidPath;
    case ENOSPC:
    case EFBIG: return kErrorWriting;
    // Only here does the direction count: EIO gives 1105 when writing and 1104 when reading.
    default: return writing ? kErrorWriting : kErrorReading;
  }
}

void throwErrno(int err, const std::string& what, const std::string& file, bool writing) {
  throw Error(codeFromErrno(err, writing), what + " (" + std::strerror(err) + ")", file);
}

int codeFromErrno(const std::error_code& ec, bool writing) {
  // The default condition turns a platform's own code into its errno equivalent where one exists,
  // which the switch needs.
  return codeFromErrno(ec.default_error_condition().value(), writing);
}

void throwErrno(const std::error_code& ec, const std::string& what, const std::string& file, bool writing) {
  throwErrno(ec.default_error_condition().value(), what, file, writing);
}

}  // namespace xbase
