// Files the program writes for the user: a report's PDF, and any later
// report or export. An output never replaces a file of the garden database
// or the program folder, nor an existing file of another kind, nor what is
// not a plain file (a folder, a symbolic link planted at the name, a
// device). It is written into a temporary file in the same folder and
// renamed into place only when every byte is on the disk, so a failed write
// leaves the old file whole and no partial file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "port/file.h"

namespace data {

// What kind of file an output is: a name for messages and the bytes every
// such file starts with.
struct OutputKind {
  const char* name;
  std::string_view signature;
};

inline constexpr OutputKind kPdfOutput{"PDF", "%PDF-"};

// Raises xbase::Error 1705 when `path` may not be written as an output of
// `kind`: it is a folder, a symbolic link or anything but a regular file; or
// an existing file in one of `guarded` (the garden database and program
// folders), or one that is not empty and does not start as `kind` does.
// An error finding out raises 1105, as every failure to make or write the
// output does.
void checkOutputTarget(const std::filesystem::path& path, const OutputKind& kind,
                       const std::vector<std::filesystem::path>& guarded);

class OutputFile {
 public:
  // Checks the target (as checkOutputTarget) and makes the temporary file
  // beside it; a folder that is missing or cannot be written to raises 1105.
  OutputFile(std::filesystem::path path, const OutputKind& kind, const std::vector<std::filesystem::path>& guarded);
  // Without commit() the temporary file is removed and the target untouched.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends bytes; a failed or short write (full device, file-size limit)
  // raises xbase::Error 1105.
  void write(std::string_view bytes);
  // Flushes the file to the disk and renames it into place; raises 1105
  // when either fails.
  void commit();

  const std::filesystem::path& path() const { return path_; }

 private:
  void discard() noexcept;

  std::filesystem::path path_;
  std::filesystem::path temp_;
  port::File file_;
  uint64_t written_ = 0;
  bool committed_ = false;
};

// An output file written whole from `bytes`.
void writeOutputFile(const std::filesystem::path& path, const OutputKind& kind,
                     const std::vector<std::filesystem::path>& guarded, std::string_view bytes);

}  // namespace data
