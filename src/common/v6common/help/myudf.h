// Stored raw content (a picture kept in a memo field) written to a file of
// the working folder's JPGTEMP, for controls that show files only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace v6common {

// The JPGTEMP folder of `workingFolder`.
std::filesystem::path jpgTemp(const std::filesystem::path& workingFolder);

// Writes `lpmemobinfld` to JPGTEMP/`lpfilename` under `workingFolder`
// (making the folder when missing, replacing a file of that name) and
// returns the file's path. `lpfilename` must be a plain file name: one with
// a folder part, a drive, "." or ".." raises xbase::Error 202 and writes
// nothing, so no caller can write outside JPGTEMP. A failed write raises
// 1105 and leaves no partial file.
std::filesystem::path MYUDF(const std::filesystem::path& workingFolder, const std::string& lpfilename,
                            std::string_view lpmemobinfld);

}  // namespace v6common
