// A scratch folder under the system's temporary folder, removed at the end.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "port/system.h"

namespace testsupport {

class TempDir {
 public:
  // Named kr619-TAG-PID-N. Made at once unless `create` is false, for tests
  // of code that must make the folder itself.
  explicit TempDir(const std::string& tag, bool create = true) {
    static std::atomic<int> seq{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kr619-" + tag + "-" + std::to_string(port::processId()) + "-" + std::to_string(seq++));
    std::filesystem::remove_all(path_);
    if (create) std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
