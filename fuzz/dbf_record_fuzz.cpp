// Arbitrary record bytes under fixed, valid layouts holding every field type:
// every field decodes without fault, and a decoded value of the exact types
// stores back to the same value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

struct Layout {
  std::unique_ptr<Table> table;
  std::string prototype;  // a record with a value in every field
};

// Fills a record with typical values, writing its memos, and stores it.
std::string prototypeOf(Table& t) {
  std::string rec = t.blankRecord();
  for (int i = 0; i < static_cast<int>(t.fields().size()); ++i) {
    const FieldDef& f = t.field(i);
    Value v;
    switch (f.type) {
      case 'C': v = f.binary() ? Value::binary("\x01\x02\xFF") : Value::text("Café"); break;
      case 'V': v = Value::text("ab"); break;
      case 'Q': v = Value::binary("\x00\x7F"); break;
      case 'N': case 'F': v = Value::number(12.5); break;
      case 'L': v = Value::logical(true); break;
      case 'D': v = Value::date(julianDay(2001, 2, 3)); break;
      case 'T': v = Value::dateTime(julianDay(1999, 12, 31), 86399999); break;
      case 'I': v = Value::number(-7); break;
      case 'B': v = Value::number(0.25); break;
      case 'Y': v = Value::number(-3.1416); break;
      case 'M': v = Value::text("memo text ½\r\n" + std::string(100, 'm')); break;
      case 'G': case 'W': v = Value::binary(std::string(70, '\x01')); break;
      default: continue;
    }
    t.setValue(rec, i, v);
  }
  t.appendRecord(rec);
  return rec;
}

std::vector<Layout>& layouts() {
  static std::vector<Layout>* all = [] {
    auto* v = new std::vector<Layout>;
    const std::vector<FieldSpec> vfp = {
        {"NAME", 'C', 12},          {"QTY", 'N', 8, 2},          {"RATIO", 'F', 10, 3},
        {"OK", 'L'},                {"BORN", 'D'},               {"STAMP", 'T'},
        {"COUNT", 'I'},             {"REAL", 'B', 0, 4},         {"PRICE", 'Y'},
        {"NOTES", 'M'},             {"BLOB", 'W'},               {"PIC", 'G'},
        {"SHORT", 'V', 10},         {"RAW", 'Q', 6},             {"MAYBE", 'N', 5, 0, true},
        {"CODE", 'C', 4, 0, false, true}, {"NTEXT", 'C', 6, 0, true}, {"NVAR", 'V', 8, 0, true},
        {"NMEMO", 'M', 0, 0, true}, {"BIG", 'N', 20, 4},
    };
    const std::vector<FieldSpec> fox2 = {
        {"NAME", 'C', 20}, {"QTY", 'N', 10, 3}, {"RATIO", 'F', 12, 5}, {"OK", 'L'}, {"BORN", 'D'}, {"NOTES", 'M'},
    };
    struct Kind {
      const char* name;
      const std::vector<FieldSpec>* fields;
      uint8_t type;
      uint8_t codepage;
    };
    for (Kind k : {Kind{"vfp", &vfp, kVfp, 0x03}, Kind{"fox2", &fox2, kFoxPro2Memo, 0x01},
                   Kind{"cp1251", &vfp, kVfp, 0xC9}}) {
      CreateOptions opts;
      opts.type = k.type;
      opts.codepageMark = k.codepage;
      opts.memoBlockSize = 32;
      Layout l;
      l.table = Table::create(fuzz::scratchDir("dbf-record") / (std::string(k.name) + ".dbf"), *k.fields, opts);
      l.prototype = prototypeOf(*l.table);
      // A second memo, so that pointers near the first land on real blocks too.
      prototypeOf(*l.table);
      v->push_back(std::move(l));
    }
    // Registered after the scratch folder's removal, so it runs before it:
    // the tables close before their files go.
    std::atexit([] { layouts().clear(); });
    return v;
  }();
  return *all;
}

// Types whose decoded value is exactly what storing it writes back.
bool roundTrips(const FieldDef& f, const Value& v) {
  switch (f.type) {
    case 'C': case 'V': case 'Q': case 'L': case 'D': case 'T': case 'I': return true;
    case 'B': return std::isfinite(v.num());
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<Layout>& all = layouts();
  Layout& l = all[data[0] % all.size()];
  Table& t = *l.table;
  // The input overlays the prototype: short inputs change the first fields,
  // long ones every byte.
  std::string rec = l.prototype;
  for (size_t i = 1; i < size && i - 1 < rec.size(); ++i) rec[i - 1] = static_cast<char>(data[i]);

  for (int i = 0; i < static_cast<int>(t.fields().size()); ++i) {
    const FieldDef& f = t.field(i);
    if (t.rawField(rec, i).size() != f.width) std::abort();
    Value v;
    try {
      v = t.getValue(rec, i);
    } catch (const Error&) {
      if (!f.isMemo()) std::abort();  // only a memo pointer can be wrong
      continue;
    }
    (void)v.debugString();
    if (v.isNull() != t.isNull(rec, i)) std::abort();
    if (v.isNull() || f.isMemo() || !roundTrips(f, v)) continue;
    std::string copy = rec;
    t.setValue(copy, i, v);
    Value again = t.getValue(copy, i);
    if (!(again == v)) {
      std::fprintf(stderr, "field %s: %s stored back as %s\n", f.name.c_str(), v.debugString().c_str(),
                   again.debugString().c_str());
      std::abort();
    }
  }
  return 0;
}
