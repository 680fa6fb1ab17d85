// Helpers shared by the engine tests: scratch folders and file surgery.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testutil {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> seq{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kr619-test-" + std::to_string(::getpid()) + "-" + std::to_string(seq++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies a fixture table (all its files) into `dir`.
inline void copyFixture(const std::string& table, const std::filesystem::path& dir) {
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    std::filesystem::path src = std::filesystem::path(FIXTURES_DIR) / "foreign" / (table + ext);
    if (std::filesystem::exists(src)) {
      std::filesystem::path dst = dir / (table + ext);
      std::filesystem::copy_file(src, dst, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(dst, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
  }
}

}  // namespace testutil
