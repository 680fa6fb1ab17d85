#include "start/workfolders.h"

#include <cctype>

#include "port/system.h"
#include "xbase/datasession.h"

namespace start {

namespace fs = std::filesystem;

std::optional<int> workFolderProcess(const std::string& name) {
  const std::string prefix = xbase::DataSession::kWorkFolderPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  size_t at = prefix.size(), digits = 0;
  long long pid = 0;
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && digits < 10) {
    pid = pid * 10 + (name[at++] - '0');
    ++digits;
  }
  // PID, a dash and the six letters the folder was made unique with.
  if (digits == 0 || pid <= 0 || pid > 0x7fffffff || at >= name.size() || name[at] != '-') return std::nullopt;
  const std::string rest = name.substr(at + 1);
  if (rest.size() != 6) return std::nullopt;
  for (char c : rest)
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  return static_cast<int>(pid);
}

int removeStaleWorkFolders(const fs::path& temp) {
  int removed = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(temp, ec)) {
    std::optional<int> pid = workFolderProcess(port::utf8(e.path().filename()));
    if (!pid || *pid == port::processId() || port::processAlive(*pid)) continue;
    std::error_code kind;
    if (!e.is_directory(kind) || e.is_symlink(kind)) continue;
    std::error_code gone;
    if (fs::remove_all(e.path(), gone) != static_cast<std::uintmax_t>(-1) && !gone) ++removed;
  }
  return removed;
}

}  // namespace start
