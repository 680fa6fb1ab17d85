// Helpers shared by the engine tests: scratch folders, file surgery and
// the engine's error codes.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/tempdir.h"
#include "xbase/error.h"

namespace testutil {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir : public testsupport::TempDir {
 public:
  TempDir() : testsupport::TempDir("test") {}
};

// The code of the xbase::Error that `f` raises; 0 when it raises none.
inline int errorCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const xbase::Error& e) {
    return e.code();
  }
  return 0;
}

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
