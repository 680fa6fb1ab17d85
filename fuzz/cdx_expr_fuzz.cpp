// Key and FOR expressions as a .cdx stores them: the input is the key
// expression, a NUL and the FOR clause, written into a tag header of an
// index over a small table, which is then opened, walked, sought, checked
// and appended to. The expressions are also evaluated directly for every
// record.
//
// The oracle is the evaluator's bound: no text it builds is longer than
// Expression::kMaxText, and nothing but xbase::Error may come out of it
// (std::bad_alloc least of all). scripts/fuzz.sh runs this target with a
// per-allocation limit and a time limit (fuzz/cdx_expr_fuzz.options), so an
// input that makes the engine allocate or compute without bound is a crash.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "xbase/cdx.h"
#include "xbase/cdx_page.h"
#include "xbase/error.h"
#include "xbase/expr.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

// Reads a record of the scratch table, text as its stored bytes (the
// table's text is ASCII).
class Record : public ExprContext {
 public:
  Record(const Table& t, uint32_t recno, std::string rec) : t_(t), recno_(recno), rec_(std::move(rec)) {}
  Value field(std::string_view alias, std::string_view name) const override {
    if (!alias.empty() && alias != "FZ" && alias != "fz") throw Error(kAliasNotFound, "no alias");
    int i = t_.fieldIndex(name);
    if (i < 0) throw Error(kFieldNotFound, "no field");
    Value v = t_.getValue(rec_, i);
    return v.isNull() ? Value::text({}) : v;
  }
  bool deleted() const override { return Table::isDeleted(rec_); }
  uint32_t recno() const override { return recno_; }
  const Codepage& codepage() const override { return t_.codepage(); }

 private:
  const Table& t_;
  uint32_t recno_;
  std::string rec_;
};

struct Scratch {
  fs::path dir = fuzz::scratchDir("cdx-expr");
  std::string cdxTemplate;
  uint32_t tagHeader = 0;
  std::unique_ptr<Table> table;

  Scratch() {
    {
      auto t = Table::create(dir / "fz.dbf", {{"NAME", 'C', 20},
                                              {"WIDE", 'C', 254},
                                              {"N", 'N', 8, 2},
                                              {"BORN", 'D'},
                                              {"OK", 'L'},
                                              {"NOTE", 'M'}});
      auto ix = StructuralIndex::create(dir / "fz.cdx", *t);
      std::string rec = t->blankRecord();
      for (int i = 0; i < 6; ++i) {
        t->setValue(rec, 0, Value::text("name " + std::to_string(i * 7 % 5)));
        t->setValue(rec, 1, Value::text(std::string(size_t(i * 50), char('a' + i))));
        t->setValue(rec, 2, Value::number(i * 12.25 - 20));
        t->setValue(rec, 3, Value::date(i ? julianDay(2000 + i, i, i * 4) : 0));
        t->setValue(rec, 4, Value::logical(i % 2));
        t->setValue(rec, 5, Value::text(std::string(size_t(i * 2000), ' ') + "x"));
        t->appendRecord(rec);
      }
      ix->createTag("NM", "NAME", "", {});
    }
    FILE* f = std::fopen((dir / "fz.cdx").c_str(), "rb");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) cdxTemplate.append(buf, n);
    std::fclose(f);
    const auto* d = reinterpret_cast<const uint8_t*>(cdxTemplate.data());
    cdx::Node dirNode;
    cdx::decodeNode(d + cdx::getLe32(d), cdx::getLe32(d), 10, ' ', dirNode);
    tagHeader = dirNode.recnos.at(0);
    table = Table::open(dir / "fz.dbf");
  }
};

// Evaluates `e` for every record; the key type and length it gives on the
// first record (0 when none).
int keyLengthOf(const Expression& e, Table& t) {
  int length = 0;
  for (uint32_t r = 1; r <= t.recordCount(); ++r) {
    std::string rec;
    t.readRecord(r, rec);
    Record c(t, r, rec);
    Value v;
    try {
      v = e.evaluate(c);
    } catch (const Error&) {
      continue;
    }
    // Field values come in as they are; every text the expression builds
    // keeps the bound, and the table's longest field value is under it.
    if (v.isText() && v.str().size() > Expression::kMaxText) __builtin_trap();
    if (r == 1) {
      if (v.isText()) length = static_cast<int>(v.str().size());
      else if (v.isNumber() || v.isDate() || v.isDateTime()) length = 8;
      else if (v.isLogical()) length = 1;
    }
    std::string out;
    try {
      if (e.textOnly()) e.appendText(c, out);
    } catch (const Error&) {
    }
    if (out.size() > Expression::kMaxText) __builtin_trap();
  }
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scratch scratch;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  size_t nul = in.find('\0');
  std::string key(in.substr(0, nul));
  std::string forClause(nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1));
  forClause = forClause.substr(0, forClause.find('\0'));
  // What a tag header's 512-byte pool holds: both with their NULs.
  if (key.size() + forClause.size() + 2 > cdx::kHeaderSize - cdx::kHdrPool) return -1;

  Table* table = scratch.table.get();
  int length = 0;
  try {
    length = keyLengthOf(Expression::parse(key), *table);
    if (!forClause.empty()) keyLengthOf(Expression::parse(forClause), *table);
  } catch (const Error&) {
  }

  // The tag as stored, with the key length the expression gives, so that
  // it can be maintained when it evaluates.
  std::string file = scratch.cdxTemplate;
  auto* header = reinterpret_cast<uint8_t*>(file.data()) + scratch.tagHeader;
  cdx::TagHeader h = cdx::parseTagHeader(header);
  h.keyExpr = key;
  h.forExpr = forClause;
  if (!forClause.empty()) h.options |= cdx::kOptFor;
  if (length >= 1 && length <= cdx::kMaxKeyLength) h.keyLength = length;
  cdx::encodeTagHeader(h, header);
  fs::path cdxPath = scratch.dir / "fz-run.cdx";
  fuzz::writeFile(cdxPath, reinterpret_cast<const uint8_t*>(file.data()), file.size());

  try {
    auto ix = StructuralIndex::open(cdxPath, *table);
    int steps = 0;
    for (IndexPosition p = ix->first(0); p.valid && steps < 100; ix->moveNext(0, p)) ++steps;
    ix->seek(0, "name 1");
    for (uint32_t r = 1; r <= table->recordCount(); ++r) {
      std::string rec;
      table->readRecord(r, rec);
      try {
        ix->keyFor(0, r, rec);
      } catch (const Error&) {
      }
    }
    std::vector<std::string> report;
    ix->check(report);
    if (ix->tagInfo(0).writable) {
      // The keys of a new record (the table itself stays as it is) and of
      // a changed one go into the tree, through the same evaluation; the
      // record itself is not written.
      std::string rec, changed;
      table->readRecord(2, rec);
      changed = rec;
      std::memcpy(changed.data() + 1, "fuzzed", 6);
      try {
        ix->recordAppended(*table, table->recordCount() + 1, rec, [] {});
        ix->recordChanged(*table, 2, rec, changed, [] {});
      } catch (const Error&) {
      }
    }
  } catch (const Error&) {
  }
  return 0;
}
