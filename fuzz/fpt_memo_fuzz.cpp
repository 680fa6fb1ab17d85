// Arbitrary memo files and pointers: reading a memo never strays outside the
// file and fails only with xbase::Error; a value written into such a file
// reads back whole.
//
// Input: byte 0 picks the kind (bit 0: DBT instead of FPT), bytes 1-4 are the
// block number (little-endian), the rest is the memo file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "xbase/error.h"
#include "xbase/memo.h"

using namespace xbase;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  bool dbt = data[0] & 1;
  uint32_t block = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                   (static_cast<uint32_t>(data[3]) << 16) | (static_cast<uint32_t>(data[4]) << 24);
  const uint8_t* file = data + 5;
  size_t fileSize = size - 5;
  static const std::filesystem::path path = fuzz::scratchDir("fpt-memo") / "fuzz.fpt";
  fuzz::writeFile(path, file, fileSize);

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

    // Store a value and read it back; the value already there stays as it
    // was, whatever the header's free-block pointer says.
    std::string fresh(reinterpret_cast<const char*>(file), std::min<size_t>(fileSize, 300));
    fresh += "#end";
    uint32_t at;
    try {
      at = m.write(fresh, MemoFile::kText);
    } catch (const Error&) {
      return 0;  // a file that cannot grow further
    }
    if (readOk && m.read(block) != value) {
      std::fprintf(stderr, "writing at block %u changed the value at block %u\n", at, block);
      std::abort();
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
