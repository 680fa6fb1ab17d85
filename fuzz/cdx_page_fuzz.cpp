// Feeds arbitrary bytes to the .cdx readers: the node and header decoders
// directly, then as a whole index file opened, walked and checked against
// a small table. Anything but xbase::Error (or the decoders' CorruptPage)
// escaping, a crash or a read outside a buffer is a bug.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "xbase/cdx.h"
#include "xbase/cdx_page.h"
#include "port/system.h"
#include "xbase/error.h"

namespace {

struct Scratch {
  std::filesystem::path dir;
  std::unique_ptr<xbase::Table> table;

  Scratch() {
    dir = std::filesystem::temp_directory_path() / ("kr619-cdx-fuzz-" + std::to_string(port::processId()));
    std::filesystem::create_directories(dir);
    {
      auto t = xbase::Table::create(dir / "fz.dbf", {{"NAME", 'C', 10}, {"N", 'N', 6}});
      std::string rec = t->blankRecord();
      for (int i = 0; i < 40; ++i) {
        t->setValue(rec, 0, xbase::Value::text("name" + std::to_string(i % 17)));
        t->setValue(rec, 1, xbase::Value::number(i));
        t->appendRecord(rec);
      }
    }
    table = xbase::Table::open(dir / "fz.dbf");
  }
  ~Scratch() {
    table.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void decoders(const uint8_t* data, size_t size) {
  using namespace xbase::cdx;
  if (size < 2) return;
  int keyLength = 1 + data[0] % kMaxKeyLength;
  uint8_t pad = data[1] & 1 ? ' ' : 0;
  uint8_t page[kPageSize] = {};
  std::memcpy(page, data + 2, std::min<size_t>(size - 2, kPageSize));
  try {
    Node n;
    decodeNode(page, kHeaderSize, keyLength, pad, n);
    // What decodes must encode again to the same entries.
    uint8_t again[kPageSize];
    encodeNode(n, pad, again);
    Node m;
    decodeNode(again, kHeaderSize, keyLength, pad, m);
    if (m.keys != n.keys || m.recnos != n.recnos || m.children != n.children) __builtin_trap();
  } catch (const CorruptPage&) {
  }
  uint8_t header[kHeaderSize] = {};
  std::memcpy(header, data, std::min<size_t>(size, kHeaderSize));
  try {
    parseTagHeader(header);
  } catch (const CorruptPage&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decoders(data, size);
  static Scratch scratch;
  std::filesystem::path cdx = scratch.dir / "fz.cdx";
  {
    std::ofstream out(cdx, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    auto ix = xbase::StructuralIndex::open(cdx, *scratch.table);
    for (int t = 0; t < ix->tagCount() && t < 8; ++t) {
      int steps = 0;
      for (xbase::IndexPosition p = ix->first(t); p.valid && steps < 2000; ix->moveNext(t, p)) ++steps;
      xbase::IndexPosition q = ix->last(t);
      for (steps = 0; q.valid && steps < 200; ix->movePrev(t, q)) ++steps;
      ix->seek(t, "name1");
      ix->keyCount(t);
    }
    std::vector<std::string> report;
    ix->check(report);
  } catch (const xbase::Error&) {
  }
  return 0;
}
