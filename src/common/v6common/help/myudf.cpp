#include "common/v6common/help/myudf.h"

#include <fstream>
#include <system_error>

#include "port/system.h"
#include "xbase/error.h"

namespace fs = std::filesystem;

namespace v6common {

namespace {

// A name that stays inside the folder it is joined to, whichever system
// wrote it: no separator of either kind, no drive, not "." or "..".
bool plainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

}  // namespace

fs::path jpgTemp(const fs::path& workingFolder) { return workingFolder / "JPGTEMP"; }

fs::path MYUDF(const fs::path& workingFolder, const std::string& lpfilename, std::string_view lpmemobinfld) {
  if (!plainFileName(lpfilename))
    throw xbase::Error(xbase::kInvalidPath, "Invalid path or file name: a plain file name is needed, not '" +
                                                lpfilename + "'");
  fs::path folder = jpgTemp(workingFolder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw xbase::Error(xbase::kErrorWriting, "cannot make the folder: " + ec.message(), folder.string());
  fs::path target = folder / port::pathFromUtf8(lpfilename);
  // Written beside the target and renamed over it: a reader never sees half
  // a picture, and a link planted at the name is replaced, not followed.
  fs::path temp = folder / port::pathFromUtf8("." + lpfilename + "." + std::to_string(port::processId()) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(lpmemobinfld.data(), static_cast<std::streamsize>(lpmemobinfld.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      throw xbase::Error(xbase::kErrorWriting, "Error writing to file", target.string());
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw xbase::Error(xbase::kErrorWriting, "Error writing to file: " + ec.message(), target.string());
  }
  return target;
}

}  // namespace v6common
