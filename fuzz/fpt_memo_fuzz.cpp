// Arbitrary memo files and pointers: reading a memo never strays outside the
// file and fails only with xbase::Error; a value written into such a file
// reads back whole.
//
// Input: byte 0 picks the kind (bit 0: DBT instead of FPT), bytes 1-4 are the
// block number (little-endian), the rest is the memo file.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "xbase/error.h"
#include "xbase/memo.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

// $TMPDIR when set (scripts/fuzz.sh points it at a folder it removes),
// else memory-backed storage, since every input is written to a file.
fs::path scratchBase() {
  std::error_code ec;
  if (std::getenv("TMPDIR") || !fs::is_directory("/dev/shm", ec)) return fs::temp_directory_path();
  return "/dev/shm";
}

// Kept on the heap for the whole run: the exit handler that removes it runs
// after static objects are gone.
const fs::path& scratchFile() {
  static const fs::path* file = [] {
    fs::path base = scratchBase();
    auto* p = new fs::path(base / ("kr619-fpt-memo-fuzz-" + std::to_string(::getpid()) + ".fpt"));
    std::atexit([] {
      std::error_code e;
      fs::remove(scratchFile(), e);
    });
    return p;
  }();
  return *file;
}

void writeFile(const fs::path& p, const uint8_t* data, size_t n) {
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) std::abort();
  if (n && std::fwrite(data, 1, n, f) != n) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  bool dbt = data[0] & 1;
  uint32_t block = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                   (static_cast<uint32_t>(data[3]) << 16) | (static_cast<uint32_t>(data[4]) << 24);
  const uint8_t* file = data + 5;
  size_t fileSize = size - 5;
  const fs::path& path = scratchFile();
  writeFile(path, file, fileSize);

  MemoFile::Kind kind = dbt ? MemoFile::Kind::Dbt : MemoFile::Kind::Fpt;
  try {
    MemoFile m = MemoFile::open(path, kind, !dbt);
    uint32_t type = 0xFFFFFFFF;
    std::string value;
    bool readOk = true;
    try {
      value = m.read(block, &type);
    } catch (const Error&) {
      readOk = false;
    }
    if (readOk && value.size() > fileSize) std::abort();  // more than the file holds
    if (dbt) return 0;

    // Store a value over the pointer (in place when the old one leaves room)
    // and read it back.
    std::string fresh(reinterpret_cast<const char*>(file), std::min<size_t>(fileSize, 300));
    fresh += "#end";
    uint32_t at;
    try {
      at = m.write(block, fresh, MemoFile::kText);
    } catch (const Error&) {
      return 0;  // a header whose free-block pointer leaves no room
    }
    uint32_t backType = 0;
    std::string back;
    try {
      back = m.read(at, &backType);
    } catch (const Error& e) {
      std::fprintf(stderr, "value written at block %u does not read back: %s\n", at, e.what());
      std::abort();
    }
    if (back != fresh || backType != MemoFile::kText) {
      std::fprintf(stderr, "value written at block %u reads back as %zu bytes of type %u\n", at, back.size(), backType);
      std::abort();
    }
  } catch (const Error&) {
  }
  return 0;
}
