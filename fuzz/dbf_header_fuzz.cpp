// Arbitrary bytes as a .dbf file: the header parser, then the table opened on
// them, its first and last records decoded and a record appended. Malformed
// input may only raise xbase::Error.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "xbase/error.h"
#include "xbase/header.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace xbase;
using fuzz::writeFile;

namespace {

// A memo file whose blocks are the input itself, so that memo pointers in
// the records land on fuzzed bytes.
void writeMemo(const fs::path& p, const uint8_t* data, size_t n) {
  std::vector<uint8_t> m(512, 0);
  uint32_t next = static_cast<uint32_t>((512 + n + 63) / 64);
  m[0] = static_cast<uint8_t>(next >> 24);
  m[1] = static_cast<uint8_t>(next >> 16);
  m[2] = static_cast<uint8_t>(next >> 8);
  m[3] = static_cast<uint8_t>(next);
  m[7] = 64;
  m.insert(m.end(), data, data + n);
  writeFile(p, m.data(), m.size());
}

void decodeRecord(Table& t, uint32_t recno) {
  std::string rec;
  t.readRecord(recno, rec);
  for (int i = 0; i < static_cast<int>(t.fields().size()); ++i) {
    (void)t.rawField(rec, i);
    (void)t.isNull(rec, i);
    try {
      Value v = t.getValue(rec, i);
      (void)v.debugString();
    } catch (const Error&) {
      // A bad memo pointer or a damaged memo block.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TableHeader h;
  try {
    h = parseHeader(data, size, size, "fuzz.dbf");
  } catch (const Error&) {
    return 0;
  }
  if (h.headerLength > size || h.recordLength == 0) std::abort();  // the parser promised otherwise
  for (const FieldDef& f : h.allFields)
    if (f.offset + f.width > h.recordLength) std::abort();

  const fs::path& dir = fuzz::scratchDir("dbf-header");
  fs::path dbf = dir / "fuzz.dbf";
  fs::path fpt = dir / "fuzz.fpt";
  writeFile(dbf, data, size);
  writeMemo(fpt, data, size);
  try {
    auto t = Table::open(dbf, {.readOnly = true});
    uint32_t count = t->recordCount();
    for (uint32_t r = 1; r <= std::min<uint32_t>(count, 3); ++r) decodeRecord(*t, r);
    if (count > 3) decodeRecord(*t, count);
  } catch (const Error&) {
    return 0;
  }
  // The writing side on the same odd layout: a blank record appended must
  // read back as written.
  try {
    auto t = Table::open(dbf, {.exclusive = true});
    std::string blank = t->blankRecord();
    uint32_t recno = t->appendRecord(blank);
    std::string back;
    t->readRecord(recno, back);
    if (back != blank) std::abort();
    decodeRecord(*t, recno);
  } catch (const Error&) {
  }
  return 0;
}
