#include "data/genuslist/genuslist.h"

#include <algorithm>

#include "data/place.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data {


std::vector<GenusRow> fillgens(xbase::DataSession& data, double initno, bool hasHybridG) {
  xbase::WorkArea& stru = data.area("genstru");
  xbase::WorkArea& gen = data.area("gendata");
  KeepPlace keepStru(stru), keepGen(gen);
  struct Taken {
    std::string name;
    std::string sortKey;  // the stored bytes, for character order
    double code;
    std::string prefix;
  };
  std::vector<Taken> rows;
  stru.setOrder("gcxsonxde");
  gen.setOrder("genuscd");
  bool any = false;
  double last = 0;
  for (stru.goTop(); !stru.eof(); stru.skip()) {
    if (stru.get("dadcd").num() != 0) continue;
    double code = stru.get("genuscd").num();
    if (any && code == last) continue;
    any = true;
    last = code;
    Taken t{std::string(), std::string(), code, std::string()};
    if (gen.seek(xbase::Value::number(code)) && gen.get("genuscd").num() == code) {
      t.name = gen.get("genus").str();
      t.sortKey = std::string(gen.table().rawField(gen.record(), gen.fieldIndex("genus")));
      if (hasHybridG) {
        std::string h = gen.get("hybridG").str();
        if (!xbase::trim(h).empty()) t.prefix = h;
      }
    }
    rows.push_back(std::move(t));
  }
  std::vector<GenusRow> out;
  if (rows.empty()) {
    out.push_back({"None", initno, ""});
    return out;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Taken& a, const Taken& b) { return a.sortKey < b.sortKey; });
  for (auto& r : rows) out.push_back({r.prefix + r.name, r.code, r.prefix});
  return out;
}

GenusMatch lookUpGenus(xbase::DataSession& data, const std::string& text) {
  xbase::WorkArea& gen = data.area("gendata");
  gen.setOrder("genus");
  const xbase::Codepage& cp = gen.table().codepage();
  std::string key = cp.upperBytes(cp.fromUtf8(text));
  gen.seekKeyBytes(key);
  GenusMatch m;
  m.recno = gen.recno();
  if (gen.eof()) return m;
  std::string stored(gen.table().rawField(gen.record(), gen.fieldIndex("genus")));
  const xbase::Codepage& letters = cp.letters();
  std::string typed = letters.upperBytes(cp.fromUtf8(text));
  if (stored.size() >= typed.size() && letters.upperBytes(stored.substr(0, typed.size())) == typed) {
    m.matched = true;
    m.name = std::string(xbase::trim(gen.get("genus").str()));
  }
  return m;
}

std::string cutAtCursor(const std::string& text, size_t cursor) {
  std::string s = text.substr(0, std::min(cursor, text.size()));
  return std::string(xbase::trimLeft(s));
}

uint32_t goNearPosition(xbase::DataSession& data, const std::string& text, uint32_t currentRecno) {
  xbase::WorkArea& gen = data.area("gendata");
  if (text.empty()) return currentRecno;
  gen.setOrder("genus");
  const xbase::Codepage& cp = gen.table().codepage();
  std::string key = cp.upperBytes(cp.fromUtf8(text));
  for (size_t n = 1; n <= key.size(); ++n) {
    if (!gen.seekKeyBytes(key.substr(0, n))) break;
  }
  return gen.recno();
}

std::vector<BrowseRow> genusBrowseRows(xbase::DataSession& data) {
  xbase::WorkArea& gen = data.area("gendata");
  KeepPlace keep(gen);
  gen.setOrder("genus");
  std::vector<BrowseRow> rows;
  for (gen.goTop(); !gen.eof(); gen.skip()) rows.push_back({gen.recno(), gen.get("genus").str()});
  return rows;
}

}  // namespace data
