// What the fuzz targets share: a scratch folder for the files each input is
// written to, and the writing itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "port/system.h"

namespace fuzz {

namespace fs = std::filesystem;

// $TMPDIR when set (scripts/fuzz.sh points it at a folder it removes),
// else memory-backed storage, since every input is written to a file.
inline fs::path scratchBase() {
  std::error_code ec;
  if (std::getenv("TMPDIR") || !fs::is_directory("/dev/shm", ec)) return fs::temp_directory_path();
  return "/dev/shm";
}

// This run's own folder, kr619-TAG-fuzz-PID, removed at exit. The first call
// names it. Kept on the heap for the whole run: the exit handler runs after
// static objects are gone.
inline const fs::path& scratchDir(const char* tag) {
  static const fs::path* dir = [tag] {
    auto* d = new fs::path(scratchBase() / ("kr619-" + std::string(tag) + "-fuzz-" + std::to_string(port::processId())));
    fs::create_directories(*d);
    std::atexit([] {
      std::error_code e;
      fs::remove_all(*dir, e);
    });
    return d;
  }();
  return *dir;
}

inline void writeFile(const fs::path& p, const uint8_t* data, size_t n) {
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) std::abort();
  if (n && std::fwrite(data, 1, n, f) != n) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
