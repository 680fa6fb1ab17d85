// Errors raised by the table engine. Each carries the run-time error number
// that the program's error trap explains to the user.
// FORMAT.md, "The engine's headers".
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace xbase {

// The run-time error numbers of the whole program, as the suite's error
// tables know them: the one table, each number with one meaning. The
// engine raises most of them; the layers above raise the rest and
// translate the platform's other failures onto them (ui/exceptionnumber.h,
// common/krprocs/errormap.h).
enum ErrorCode : int {
  kFileNotFound = 1,
  kFileInUse = 3,
  kRecordOutOfRange = 5,
  kDataTypeMismatch = 9,
  kSyntaxError = 10,
  kFieldNotFound = 12,
  kAliasNotFound = 13,
  kAliasInUse = 24,  // an alias that is already open
  kNotATable = 15,
  kIndexMismatch = 19,
  kNotOrdered = 26,
  kNumericOverflow = 39,
  kMemoInvalid = 41,
  kOutOfMemory = 43,
  kTagNotFound = 1683,  // an index tag that does not exist
  kFunctionUnknown = 1999,  // a function the expression evaluator does not have
  kFileLocked = 108,     // file is in use by another (lock refused)
  kRecordLocked = 109,   // record is in use by another (lock refused)
  kReadOnlyMedia = 111,
  kIndexCorrupt = 114,
  kInvalidPath = 202,
  kDeviceNotReady = 1002,
  kErrorReading = 1104,
  kErrorWriting = 1105,
  kAccessDenied = 1705,
  kCdxNotFound = 1707,
  kValueTooLong = 1732,  // a text longer than its field
  kUniqueViolated = 1884,
  kStringTooLong = 1903,  // an expression's text or work past its bound
  kNotSupported = 1943,

  // Raised above the engine.
  kVariableNotFound = kFieldNotFound,  // 12 names fields and variables alike
  kInvalidSubscript = 31,              // an array element outside the array
  kPrinterNotReady = 125,
  kNotAnArray = 232,                   // an array operation on a plain variable
  kUnexpected = 1098,                  // a failure of the program's own that no other number names
  kEmailNotSent = 1429,
  kHyperlinkError = 1881,
};

class Error : public std::runtime_error {
 public:
  Error(int code, std::string message, std::string file = {});
  int code() const noexcept { return code_; }
  const std::string& file() const noexcept { return file_; }
  // The message without the file name appended.
  const std::string& detail() const noexcept { return detail_; }

 private:
  int code_;
  std::string file_;
  std::string detail_;
};

// Maps an errno value from a failed system call onto the numbers above.
int codeFromErrno(int err, bool writing);
// The same for a failure reported as a std::error_code (its errno value).
int codeFromErrno(const std::error_code& ec, bool writing);

[[noreturn]] void throwErrno(int err, const std::string& what, const std::string& file, bool writing);
[[noreturn]] void throwErrno(const std::error_code& ec, const std::string& what, const std::string& file,
                             bool writing);

}  // namespace xbase
